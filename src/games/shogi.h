// Shogi's placement rules: the Kings' test, the terms of every rolled kind, the Lance's file and
// the big-piece limiter of pairs 3 and 4.
#pragma once

#include <cstdint>
#include <iterator>

#include "games/frame.h"
#include "games/rule_terms.h"
#include "pair_display/pair_display.h"

namespace quordel {

// Kings closer than 11 by square number are rolled again: the same square, every neighbour and
// the whole of the other King's rank.
inline constexpr KingsTest shogi_kings_accepted = kings_apart<largest_step(shogi_board_size)>;
static_assert(largest_step(shogi_board_size) == 10);

// Meant: one diagonal only; the other (multiples of 8) is not barred.
inline constexpr auto shogi_diagonal_distances = rising_diagonal_distances<shogi_board_size, 1>();
inline constexpr auto shogi_far_diagonal_distances =
    rising_diagonal_distances<shogi_board_size, 2>();
inline constexpr auto shogi_knight_distances = knight_distances(shogi_board_size);
static_assert(shogi_diagonal_distances ==
              std::array<std::int16_t, 8>{10, 20, 30, 40, 50, 60, 70, 80});
static_assert(shogi_far_diagonal_distances ==
              std::array<std::int16_t, 7>{20, 30, 40, 50, 60, 70, 80});
static_assert(shogi_knight_distances == std::array<std::int16_t, 4>{7, 11, 17, 19});

constexpr bool shogi_near_king(const RuleContext& c) {
  return c.king_distance <= largest_step(shogi_board_size);
}

// Gold, Silver, Pawn and Tokin.
constexpr bool shogi_near_rejects(const RuleContext& c) { return shogi_near_king(c); }
constexpr bool shogi_bishop_rejects(const RuleContext& c) {
  return is_one_of(c.king_distance, shogi_diagonal_distances);
}
constexpr bool shogi_knight_rejects(const RuleContext& c) {
  return is_one_of(c.king_distance, shogi_knight_distances);
}
// The Rook, the Lance and the Dragon read the slot copy that this pass wrote.
constexpr bool shogi_lance_rejects(const RuleContext& c) { return c.slot_file == c.king_file; }
constexpr bool shogi_horse_rejects(const RuleContext& c) {
  return shogi_near_king(c) || is_one_of(c.king_distance, shogi_far_diagonal_distances);
}
constexpr bool shogi_dragon_rejects(const RuleContext& c) {
  return on_kings_line(c) || shogi_near_king(c);
}

// The two files a Lance may stand on, the outer ones, picked by choice_roll 1 or 2.
inline constexpr std::int16_t shogi_lance_files[2] = {1, shogi_board_size.files};

// The Lance's file, chosen once before its loop. On the enemy King's file no roll of the Lance
// could pass, so the pair would run into the attempt limit and keep untested squares (possibly
// the King's own). Meant: the Lance takes the other Lance file instead, with no further draw.
constexpr std::int16_t shogi_lance_file(std::int16_t lance_choice, std::int16_t enemy_king_file) {
  const std::int16_t chosen = shogi_lance_files[lance_choice == 1 ? 0 : 1];
  if (chosen != enemy_king_file) return chosen;
  return shogi_lance_files[lance_choice == 1 ? 1 : 0];
}

// The big-piece limiter's counts, one per big kind and side, for one run of the Shogi screen.
// Meant: black's kind rolls are not counted, so black's counts stay 0 and never change black's
// kind.
inline std::int16_t white_bishop_count = 0, white_rook_count = 0, white_horse_count = 0,
                    white_dragon_count = 0;
inline std::int16_t black_bishop_count = 0, black_rook_count = 0, black_horse_count = 0,
                    black_dragon_count = 0;

// All eight counts to 0; at every entry of the Shogi screen.
void reset_shogi_big_piece_counts();
// White's big kind counted and a second one of a kind turned into a Pawn; the frame runs it
// before white's placement in pairs 3 and 4.
void limit_shogi_big_pieces();

// Before its loop a Lance rolls choice_roll and takes its file.
void choose_shogi_lance_file(Side side);

// clang-format off
inline constexpr KindPlacement shogi_kinds[] = {
    {},                                                                         // (no kind 0)
    {},                                                                         // 1 King: kings' loop
    {.rejects = shogi_near_rejects},                                            // 2 Gold
    {.rejects = shogi_near_rejects},                                            // 3 Silver
    {.rejects = shogi_bishop_rejects},                                          // 4 Bishop
    {.rejects = shogi_knight_rejects},                                          // 5 Knight
    {.slot_copy = SlotCopy::file_and_rank, .rejects = on_kings_line},           // 6 Rook
    {.roll = PassRoll::rank_only, .slot_copy = SlotCopy::file_only,             // 7 Lance
     .rejects = shogi_lance_rejects, .before_loop = choose_shogi_lance_file},
    {.rejects = shogi_near_rejects},                                            // 8 Pawn
    {.rejects = shogi_horse_rejects},                                           // 9 Horse
    {.slot_copy = SlotCopy::file_and_rank, .rejects = shogi_dragon_rejects},    // 10 Dragon
    {.rejects = shogi_near_rejects},                                            // 11 Tokin
};
// The Horse has a figure of its own, not the knight's.
inline constexpr KindLook shogi_looks[] = {
    {},
    {"King",   'K', draw_figure_king},
    {"Gold",   'G', draw_figure_queen},
    {"Silver", 'S', draw_figure_silver},
    {"Bishop", 'B', draw_figure_bishop},
    {"Knight", 'N', draw_figure_knight},
    {"Rook",   'R', draw_figure_rook},
    {"Lance",  'L', draw_figure_lance},
    {"Pawn",   'P', draw_figure_pawn},
    {"Horse",  'H', draw_figure_shogi_horse},
    {"Dragon", 'D', draw_figure_dragon},
    {"Tokin",  'T', draw_figure_tokin},
};
// clang-format on
static_assert(std::size(shogi_kinds) == kind_table_size<ShogiPieceKind>);
static_assert(std::size(shogi_looks) == kind_table_size<ShogiPieceKind>);

inline constexpr KingsRules shogi_kings = kings_anywhere(shogi_board_size, shogi_kings_accepted);

// The limiter acts in pairs 3 and 4 only.
void run_shogi_limiter(int pair);

inline constexpr GameRules shogi_rules{
    .square_number = shogi_square,
    .file_die = every_file(shogi_board_size),
    .rank_die = every_rank(shogi_board_size),
    .kind_die = kinds_after_king<ShogiPieceKind>(),
    .kings = &shogi_kings,
    .kinds = shogi_kinds,
    .on_entry = reset_shogi_big_piece_counts,
    .before_white_placement = run_shogi_limiter,
};
static_assert(shogi_rules.kind_die == Die{2, 10});

}  // namespace quordel
