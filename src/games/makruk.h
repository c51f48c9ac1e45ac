// Makruk: the Lords keep more than 9 square numbers apart; the Seed and the Noble keep more than
// 9 numbers from the enemy Lord, the Horse off a jump's difference, the Boat off the Lord's file
// and rank, and the Shell to its side's third to fifth rank and off a diagonal step's difference.
// Like Chess, the terms test square numbers, not the board.
#pragma once

#include <cstdlib>

#include "games/frame.h"
#include "pair_display/pair_display.h"

namespace quordel {

inline constexpr std::int16_t makruk_horse_distances[] = {6, 10, 15, 17};
inline constexpr std::int16_t makruk_shell_distances[] = {7, 9};

// A Shell passes only on these ranks of its side: white 3 to 5, black 4 to 6.
struct RankBand {
  std::int16_t lowest, highest;
};
inline constexpr RankBand makruk_shell_band_white{3, 5};
inline constexpr RankBand makruk_shell_band_black{4, 6};

constexpr bool makruk_lords_apart(const KingsContext& c) {
  return std::abs(c.white_square - c.black_square) > 9;
}

// The Seed and the Noble share one rule.
constexpr bool makruk_near_rejects(const RuleContext& c) { return c.king_distance <= 9; }
constexpr bool makruk_horse_rejects(const RuleContext& c) {
  return is_one_of(c.king_distance, makruk_horse_distances);
}
constexpr bool makruk_boat_rejects(const RuleContext& c) {
  return c.slot_file == c.king_file || c.slot_rank == c.king_rank;
}
constexpr bool makruk_shell_rejects(const RuleContext& c) {
  const RankBand band = c.side == Side::white ? makruk_shell_band_white : makruk_shell_band_black;
  return c.rank < band.lowest || c.rank > band.highest ||
         is_one_of(c.king_distance, makruk_shell_distances);
}

// clang-format off
inline constexpr KindPlacement makruk_kinds[] = {
    {},                                                                      // (no kind 0)
    {},                                                                      // 1 Lord: kings' loop
    {.rejects = makruk_near_rejects},                                        // 2 Seed
    {.rejects = makruk_near_rejects},                                        // 3 Noble
    {.rejects = makruk_horse_rejects},                                       // 4 Horse
    {.slot_copy = SlotCopy::file_and_rank, .rejects = makruk_boat_rejects}, // 5 Boat
    {.rejects = makruk_shell_rejects},                                       // 6 Shell
};
// clang-format on

inline constexpr KingsRules makruk_lords{
    .white_file = {1, 8},
    .white_rank = {1, 8},
    .black_file = {1, 8},
    .black_rank = {1, 8},
    .accepts = makruk_lords_apart,
};

inline constexpr GameRules makruk_rules{
    .game = GameKind::makruk,
    .files = 8,
    .ranks = 8,
    .square_number = chess_square,
    .file_die = {1, 8},
    .rank_die = {1, 8},
    .kind_die = {2, 5},
    .kings = &makruk_lords,
    .kinds = makruk_kinds,
    .draw_pair = draw_makruk_pair,
    .show_notation = show_makruk_notation,
};

}  // namespace quordel
