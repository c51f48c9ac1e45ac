// Draughts' placement: pieces stand on dark squares only, reached by a loop of two stages.
#pragma once

#include <cstdint>

#include "games/frame.h"
#include "pair_display/pair_display.h"

namespace quordel {

// The numbering skips one number after each rank, so the dark squares (file + rank even) are
// exactly the odd square numbers.
constexpr bool draughts_square_is_dark(std::int16_t square) { return square % 2 != 0; }

// The Draughts piece loop: rolls until the square is dark, counts one more attempt, and goes
// back to rolling while the dark square is taken.
void place_draughts_piece(const GameRules& game, Side side, int pair);

// Dame and Checker are placed alike.
inline constexpr KindPlacement draughts_kinds[] = {
    {},                              // (no kind 0)
    {.loop = place_draughts_piece},  // 1 Dame
    {.loop = place_draughts_piece},  // 2 Checker
};

inline constexpr GameRules draughts_rules{
    .game = GameKind::draughts,
    .files = 10,
    .ranks = 10,
    .square_number = draughts_square,
    .file_die = {1, 10},
    .rank_die = {1, 10},
    .kind_die = {1, 2},
    .kings = nullptr,
    .kinds = draughts_kinds,
    .draw_pair = draw_draughts_pair,
    .show_notation = show_draughts_notation,
};

}  // namespace quordel
