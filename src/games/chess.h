// Chess: the kings keep more than 9 square numbers apart, and each rolled kind keeps off the
// squares near or in line with the enemy king that its terms refuse. The terms test square
// numbers (100 + 8 x (rank - 1) + file), not the board, so one difference covers squares in
// more than one place.
#pragma once

#include <cstdlib>

#include "games/frame.h"
#include "pair_display/pair_display.h"

namespace quordel {

inline constexpr std::int16_t chess_diagonal_distances[] = {18, 27, 36, 45, 54, 63};
inline constexpr std::int16_t chess_knight_distances[] = {6, 10, 15, 17};
inline constexpr std::int16_t chess_pawn_distances[] = {7, 9};

constexpr bool chess_kings_apart(const KingsContext& c) {
  return std::abs(c.white_square - c.black_square) > 9;
}

constexpr bool chess_queen_rejects(const RuleContext& c) {
  return c.king_distance <= 8 || is_one_of(c.king_distance, chess_diagonal_distances) ||
         c.slot_file == c.king_file || c.slot_rank == c.king_rank;
}
constexpr bool chess_bishop_rejects(const RuleContext& c) {
  return c.king_distance <= 8 || is_one_of(c.king_distance, chess_diagonal_distances);
}
constexpr bool chess_knight_rejects(const RuleContext& c) {
  return is_one_of(c.king_distance, chess_knight_distances);
}
constexpr bool chess_rook_rejects(const RuleContext& c) {
  return c.slot_file == c.king_file || c.slot_rank == c.king_rank;
}
constexpr bool chess_pawn_rejects(const RuleContext& c) {
  return c.rank == 1 || c.rank == 8 || is_one_of(c.king_distance, chess_pawn_distances);
}

// clang-format off
inline constexpr KindPlacement chess_kinds[] = {
    {},                                                                       // (no kind 0)
    {},                                                                       // 1 King: kings' loop
    {.slot_copy = SlotCopy::file_and_rank, .rejects = chess_queen_rejects},  // 2 Queen
    {.rejects = chess_bishop_rejects},                                        // 3 Bishop
    {.rejects = chess_knight_rejects},                                        // 4 Knight
    {.slot_copy = SlotCopy::file_and_rank, .rejects = chess_rook_rejects},   // 5 Rook
    {.rejects = chess_pawn_rejects},                                          // 6 Pawn
};
// clang-format on

inline constexpr KingsRules chess_kings{
    .white_file = {1, 8},
    .white_rank = {1, 8},
    .black_file = {1, 8},
    .black_rank = {1, 8},
    .accepts = chess_kings_apart,
};

inline constexpr GameRules chess_rules{
    .game = GameKind::chess,
    .files = 8,
    .ranks = 8,
    .square_number = chess_square,
    .file_die = {1, 8},
    .rank_die = {1, 8},
    .kind_die = {2, 5},
    .kings = &chess_kings,
    .kinds = chess_kinds,
    .draw_pair = draw_chess_pair,
    .show_notation = show_chess_notation,
};

}  // namespace quordel
