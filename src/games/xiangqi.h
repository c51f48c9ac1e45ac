// Xiangqi's placement rules: the Generals' test, the fixed points of the Advisor and the
// Elephant, and the terms that keep the rolled pieces clear of the enemy General.
#pragma once

#include <cstdint>

#include "games/frame.h"
#include "pair_display/pair_display.h"

namespace quordel {

// Entry n of a side's list is taken when choice_roll is n; black's points are white's mirrored
// across the river.
// clang-format off
inline constexpr Point xiangqi_advisor_points[2][5] = {
    /* white */ {{4,  1}, {6,  1}, {5, 2}, {4, 3}, {6, 3}},
    /* black */ {{4, 10}, {6, 10}, {5, 9}, {4, 8}, {6, 8}},
};
inline constexpr Point xiangqi_elephant_points[2][7] = {
    /* white */ {{3,  1}, {7,  1}, {1, 3}, {5, 3}, {9, 3}, {3, 5}, {7, 5}},
    /* black */ {{3, 10}, {7, 10}, {1, 8}, {5, 8}, {9, 8}, {3, 6}, {7, 6}},
};
// clang-format on

// The dice keep each General in its own palace, so the only test left is the file.
constexpr bool xiangqi_generals_accepted(const KingsContext& kings) {
  return kings.white_file != kings.black_file;
}

// Square-number differences of a horse's step on a board nine files wide.
inline constexpr std::int16_t xiangqi_horse_distances[] = {7, 11, 17, 19};

constexpr bool xiangqi_horse_rejects(const RuleContext& c) {
  return is_one_of(c.king_distance, xiangqi_horse_distances);
}

// The Chariot's and the Cannon's whole lines through the enemy General, whatever stands between;
// they read the slot copy that this pass wrote.
constexpr bool xiangqi_line_rejects(const RuleContext& c) {
  return c.slot_file == c.king_file || c.slot_rank == c.king_rank;
}

constexpr bool xiangqi_soldier_rejects(const RuleContext& c) {
  return c.rank <= 3 || c.rank > 7 || c.king_distance <= 10;
}

// clang-format off
inline constexpr KindPlacement xiangqi_kinds[] = {
    {},  // (no kind 0)
    {},  // 1 General: kings' loop
    {.roll = PassRoll::point_choice,                                               // 2 Advisor
     .white_points = xiangqi_advisor_points[0], .black_points = xiangqi_advisor_points[1]},
    {.roll = PassRoll::point_choice,                                               // 3 Elephant
     .white_points = xiangqi_elephant_points[0], .black_points = xiangqi_elephant_points[1]},
    {.rejects = xiangqi_horse_rejects},                                            // 4 Horse
    {.slot_copy = SlotCopy::file_and_rank, .rejects = xiangqi_line_rejects},       // 5 Chariot
    {.slot_copy = SlotCopy::file_and_rank, .rejects = xiangqi_line_rejects},       // 6 Cannon
    {.rejects = xiangqi_soldier_rejects},                                          // 7 Soldier
};
// clang-format on

// White's General in the lower palace, black's in the upper.
inline constexpr KingsRules xiangqi_generals{
    .white_file = {4, 3},
    .white_rank = {1, 3},
    .black_file = {4, 3},
    .black_rank = {8, 3},
    .accepts = xiangqi_generals_accepted,
};

inline constexpr GameRules xiangqi_rules{
    .game = GameKind::xiangqi,
    .files = 9,
    .ranks = 10,
    .square_number = xiangqi_square,
    .file_die = {1, 9},
    .rank_die = {1, 10},
    .kind_die = {2, 6},
    .kings = &xiangqi_generals,
    .kinds = xiangqi_kinds,
    .draw_pair = draw_xiangqi_pair,
    .show_notation = show_xiangqi_notation,
};

}  // namespace quordel
