// Draughts' placement: pieces stand on dark squares only, reached by a loop of two stages.
#pragma once

#include <cstdint>
#include <iterator>

#include "games/frame.h"
#include "games/rule_terms.h"
#include "pair_display/pair_display.h"

namespace quordel {

// The numbering skips one number after each rank, so the dark squares (file + rank even) are
// exactly the odd square numbers.
constexpr bool draughts_square_is_dark(std::int16_t square) { return square % 2 != 0; }

// The Draughts piece loop: rolls until the square is dark, counts one more attempt, and goes
// back to rolling while the dark square is taken.
void place_draughts_piece(const GameRules& game, Side side, int pair);

// Dame and Checker are placed alike.
// clang-format off
inline constexpr KindPlacement draughts_kinds[] = {
    {},                              // (no kind 0)
    {.loop = place_draughts_piece},  // 1 Dame
    {.loop = place_draughts_piece},  // 2 Checker
};
inline constexpr KindLook draughts_looks[] = {
    {},
    {"Dame",    'D', draw_figure_dame},
    {"Checker", 'C', draw_figure_checker},
};
// clang-format on
static_assert(std::size(draughts_kinds) == kind_table_size<DraughtsPieceKind>);
static_assert(std::size(draughts_looks) == kind_table_size<DraughtsPieceKind>);

inline constexpr GameRules draughts_rules{
    .square_number = draughts_square,
    .file_die = every_file(draughts_board_size),
    .rank_die = every_rank(draughts_board_size),
    .kind_die = every_kind<DraughtsPieceKind>(),
    .kings = nullptr,
    .kinds = draughts_kinds,
};
static_assert(draughts_rules.kind_die == Die{1, 2} && draughts_rules.file_die == Die{1, 10});

}  // namespace quordel
