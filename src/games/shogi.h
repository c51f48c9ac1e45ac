// Shogi's placement rules: the Kings' test, the terms of every rolled kind, the Lance's file and
// the big-piece limiter of pairs 3 and 4.
#pragma once

#include <cstdint>

#include "games/frame.h"
#include "pair_display/pair_display.h"

namespace quordel {

// Kings closer than 11 by square number are rolled again: the same square, every neighbour and
// the whole of the other King's rank.
constexpr bool shogi_kings_accepted(const KingsContext& kings) {
  const int difference = kings.white_square - kings.black_square;
  return difference > 10 || difference < -10;
}

// Square-number differences along the diagonal on which file and rank grow together; the other
// diagonal (multiples of 8) is not barred.
inline constexpr std::int16_t shogi_diagonal_distances[] = {10, 20, 30, 40, 50, 60, 70, 80};
inline constexpr std::int16_t shogi_far_diagonal_distances[] = {20, 30, 40, 50, 60, 70, 80};
inline constexpr std::int16_t shogi_knight_distances[] = {7, 11, 17, 19};

constexpr bool shogi_near_king(const RuleContext& c) { return c.king_distance <= 10; }

// Gold, Silver, Pawn and Tokin.
constexpr bool shogi_near_rejects(const RuleContext& c) { return shogi_near_king(c); }
constexpr bool shogi_bishop_rejects(const RuleContext& c) {
  return is_one_of(c.king_distance, shogi_diagonal_distances);
}
constexpr bool shogi_knight_rejects(const RuleContext& c) {
  return is_one_of(c.king_distance, shogi_knight_distances);
}
// The Rook, the Lance and the Dragon read the slot copy that this pass wrote.
constexpr bool shogi_rook_rejects(const RuleContext& c) {
  return c.slot_file == c.king_file || c.slot_rank == c.king_rank;
}
constexpr bool shogi_lance_rejects(const RuleContext& c) { return c.slot_file == c.king_file; }
constexpr bool shogi_horse_rejects(const RuleContext& c) {
  return shogi_near_king(c) || is_one_of(c.king_distance, shogi_far_diagonal_distances);
}
constexpr bool shogi_dragon_rejects(const RuleContext& c) {
  return shogi_rook_rejects(c) || shogi_near_king(c);
}

// The two files a Lance may stand on, picked by choice_roll 1 or 2.
inline constexpr std::int16_t shogi_lance_files[2] = {1, 9};

// The Lance's file, chosen once before its loop. On the enemy King's file no roll of the Lance
// could pass, so the pair would run into the attempt limit and keep untested squares (possibly
// the King's own); the Lance takes the other Lance file instead, with no further draw.
constexpr std::int16_t shogi_lance_file(std::int16_t lance_choice, std::int16_t enemy_king_file) {
  const std::int16_t chosen = shogi_lance_files[lance_choice == 1 ? 0 : 1];
  if (chosen != enemy_king_file) return chosen;
  return shogi_lance_files[lance_choice == 1 ? 1 : 0];
}

// The big-piece limiter's counts, one per big kind and side, for one run of the Shogi screen.
// Black's kind rolls are not counted, so black's counts stay 0 and never change black's kind.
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
    {.slot_copy = SlotCopy::file_and_rank, .rejects = shogi_rook_rejects},      // 6 Rook
    {.roll = PassRoll::rank_only, .slot_copy = SlotCopy::file_only,             // 7 Lance
     .rejects = shogi_lance_rejects, .before_loop = choose_shogi_lance_file},
    {.rejects = shogi_near_rejects},                                            // 8 Pawn
    {.rejects = shogi_horse_rejects},                                           // 9 Horse
    {.slot_copy = SlotCopy::file_and_rank, .rejects = shogi_dragon_rejects},    // 10 Dragon
    {.rejects = shogi_near_rejects},                                            // 11 Tokin
};
// clang-format on

inline constexpr KingsRules shogi_kings{
    .white_file = {1, 9},
    .white_rank = {1, 9},
    .black_file = {1, 9},
    .black_rank = {1, 9},
    .accepts = shogi_kings_accepted,
};

// The limiter acts in pairs 3 and 4 only.
void run_shogi_limiter(int pair);

inline constexpr GameRules shogi_rules{
    .game = GameKind::shogi,
    .files = 9,
    .ranks = 9,
    .square_number = shogi_square,
    .file_die = {1, 9},
    .rank_die = {1, 9},
    .kind_die = {2, 10},
    .kings = &shogi_kings,
    .kinds = shogi_kinds,
    .draw_pair = draw_shogi_pair,
    .show_notation = show_shogi_notation,
    .on_entry = reset_shogi_big_piece_counts,
    .before_white_placement = run_shogi_limiter,
};

}  // namespace quordel
