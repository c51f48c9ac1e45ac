// Chess: the kings keep more than 9 square numbers apart, and each rolled kind keeps off the
// squares near or in line with the enemy king that its terms refuse. The terms test square
// numbers (100 + 8 x (rank - 1) + file), not the board, so one difference covers squares in
// more than one place.
#pragma once

#include <iterator>

#include "games/frame.h"
#include "games/rule_terms.h"
#include "pair_display/pair_display.h"

namespace quordel {

// The diagonal where file and rank grow together, from two steps on.
inline constexpr auto chess_diagonal_distances = rising_diagonal_distances<chess_board_size, 2>();
inline constexpr auto chess_knight_distances = knight_distances(chess_board_size);
inline constexpr auto chess_pawn_distances = diagonal_step_distances(chess_board_size);
static_assert(chess_diagonal_distances == std::array<std::int16_t, 6>{18, 27, 36, 45, 54, 63});
static_assert(chess_knight_distances == std::array<std::int16_t, 4>{6, 10, 15, 17});
static_assert(chess_pawn_distances == std::array<std::int16_t, 2>{7, 9});

// Meant: square numbers, not the board, so h1 and a2 (108 and 109) are refused like neighbours.
inline constexpr KingsTest chess_kings_apart = kings_apart<largest_step(chess_board_size)>;
static_assert(largest_step(chess_board_size) == 9);

// Meant: a Queen or Bishop is refused within 8 numbers of the king and 2 to 7 steps along the
// diagonal where file and rank grow together (18 to 63), and by no other difference; the Queen
// also keeps off the king's file and rank. So both may stand on the king's two neighbours along
// that diagonal (9) and on the other diagonal beyond the neighbours (14, 21, ...).
constexpr bool chess_near_king(const RuleContext& c) { return c.king_distance <= 8; }
constexpr bool chess_bishop_rejects(const RuleContext& c) {
  return chess_near_king(c) || is_one_of(c.king_distance, chess_diagonal_distances);
}
constexpr bool chess_queen_rejects(const RuleContext& c) {
  return chess_bishop_rejects(c) || on_kings_line(c);
}
constexpr bool chess_knight_rejects(const RuleContext& c) {
  return is_one_of(c.king_distance, chess_knight_distances);
}
constexpr bool chess_pawn_rejects(const RuleContext& c) {
  return c.rank == 1 || c.rank == chess_board_size.ranks ||
         is_one_of(c.king_distance, chess_pawn_distances);
}

// clang-format off
inline constexpr KindPlacement chess_kinds[] = {
    {},                                                                      // (no kind 0)
    {},                                                                      // 1 King: kings' loop
    {.slot_copy = SlotCopy::file_and_rank, .rejects = chess_queen_rejects}, // 2 Queen
    {.rejects = chess_bishop_rejects},                                       // 3 Bishop
    {.rejects = chess_knight_rejects},                                       // 4 Knight
    {.slot_copy = SlotCopy::file_and_rank, .rejects = on_kings_line},       // 5 Rook
    {.rejects = chess_pawn_rejects},                                         // 6 Pawn
};
inline constexpr KindLook chess_looks[] = {
    {},
    {"King",   'K', draw_figure_king},
    {"Queen",  'Q', draw_figure_queen},
    {"Bishop", 'B', draw_figure_bishop},
    {"Knight", 'N', draw_figure_knight},
    {"Rook",   'R', draw_figure_rook},
    {"Pawn",   'P', draw_figure_pawn},
};
// clang-format on
static_assert(std::size(chess_kinds) == kind_table_size<ChessPieceKind>);
static_assert(std::size(chess_looks) == kind_table_size<ChessPieceKind>);

inline constexpr KingsRules chess_kings = kings_anywhere(chess_board_size, chess_kings_apart);

inline constexpr GameRules chess_rules{
    .square_number = chess_square,
    .file_die = every_file(chess_board_size),
    .rank_die = every_rank(chess_board_size),
    .kind_die = kinds_after_king<ChessPieceKind>(),
    .kings = &chess_kings,
    .kinds = chess_kinds,
};
static_assert(chess_rules.kind_die == Die{2, 5} && chess_rules.file_die == Die{1, 8});

}  // namespace quordel
