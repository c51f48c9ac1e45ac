// Xiangqi's placement rules: the Generals' test, the fixed points of the Advisor and the
// Elephant, and the terms that keep the rolled pieces clear of the enemy General.
#pragma once

#include <cstdint>
#include <iterator>

#include "games/frame.h"
#include "games/rule_terms.h"
#include "pair_display/pair_display.h"

namespace quordel {

// White's points and black's, which are white's mirrored across the river: entry n of a side's
// list is taken when choice_roll is n.
template <std::size_t n>
constexpr std::array<std::array<Point, n>, 2> xiangqi_points(const std::array<Point, n>& white) {
  std::array<Point, n> black{};
  for (std::size_t i = 0; i < n; ++i)
    black[i] = {white[i].file,
                static_cast<std::int16_t>(xiangqi_board_size.ranks + 1 - white[i].rank)};
  return {white, black};
}
inline constexpr auto xiangqi_advisor_points =
    xiangqi_points<5>({{{4, 1}, {6, 1}, {5, 2}, {4, 3}, {6, 3}}});
inline constexpr auto xiangqi_elephant_points =
    xiangqi_points<7>({{{3, 1}, {7, 1}, {1, 3}, {5, 3}, {9, 3}, {3, 5}, {7, 5}}});
static_assert(xiangqi_advisor_points[1] ==
              std::array<Point, 5>{{{4, 10}, {6, 10}, {5, 9}, {4, 8}, {6, 8}}});
static_assert(xiangqi_elephant_points[1] ==
              std::array<Point, 7>{{{3, 10}, {7, 10}, {1, 8}, {5, 8}, {9, 8}, {3, 6}, {7, 6}}});

// The dice keep each General in its own palace, so the only test left is the file.
constexpr bool xiangqi_generals_accepted(const KingsContext& kings) {
  return kings.white_file != kings.black_file;
}

inline constexpr auto xiangqi_horse_distances = knight_distances(xiangqi_board_size);
static_assert(xiangqi_horse_distances == std::array<std::int16_t, 4>{7, 11, 17, 19});

constexpr bool xiangqi_horse_rejects(const RuleContext& c) {
  return is_one_of(c.king_distance, xiangqi_horse_distances);
}

// Meant: the nearness term counts square numbers, so it reaches round the board's edge.
constexpr bool xiangqi_soldier_rejects(const RuleContext& c) {
  return c.rank <= 3 || c.rank > 7 || c.king_distance <= largest_step(xiangqi_board_size);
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
    {.slot_copy = SlotCopy::file_and_rank, .rejects = on_kings_line},              // 5 Chariot
    {.slot_copy = SlotCopy::file_and_rank, .rejects = on_kings_line},              // 6 Cannon
    {.rejects = xiangqi_soldier_rejects},                                          // 7 Soldier
};
inline constexpr KindLook xiangqi_looks[] = {
    {},
    {"General",  'K', draw_figure_king},
    {"Advisor",  'A', draw_figure_queen},
    {"Elephant", 'E', draw_figure_bishop},
    {"Horse",    'H', draw_figure_knight},
    {"Chariot",  'R', draw_figure_rook},
    {"Cannon",   'C', draw_figure_cannon},
    {"Soldier",  'P', draw_figure_pawn},
};
// clang-format on
static_assert(std::size(xiangqi_kinds) == kind_table_size<XiangqiPieceKind>);
static_assert(std::size(xiangqi_looks) == kind_table_size<XiangqiPieceKind>);

// White's General in the lower palace, black's in the upper.
inline constexpr KingsRules xiangqi_generals{
    .white_file = {4, 3},
    .white_rank = {1, 3},
    .black_file = {4, 3},
    .black_rank = {8, 3},
    .accepts = xiangqi_generals_accepted,
};

inline constexpr GameRules xiangqi_rules{
    .square_number = xiangqi_square,
    .file_die = every_file(xiangqi_board_size),
    .rank_die = every_rank(xiangqi_board_size),
    .kind_die = kinds_after_king<XiangqiPieceKind>(),
    .kings = &xiangqi_generals,
    .kinds = xiangqi_kinds,
};
static_assert(xiangqi_rules.kind_die == Die{2, 6} && xiangqi_rules.rank_die == Die{1, 10});

}  // namespace quordel
