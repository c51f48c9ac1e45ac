// Makruk: the Lords keep more than 9 square numbers apart; the Seed and the Noble keep more than
// 9 numbers from the enemy Lord, the Horse off a jump's difference, the Boat off the Lord's file
// and rank, and the Shell to its side's third to fifth rank and off a diagonal step's difference.
// Makruk plays on the chess board and, like Chess, its terms test square numbers, not the board.
#pragma once

#include <iterator>

#include "games/chess.h"
#include "games/frame.h"
#include "games/rule_terms.h"
#include "pair_display/pair_display.h"

namespace quordel {

inline constexpr auto makruk_horse_distances = knight_distances(chess_board_size);
inline constexpr auto makruk_shell_distances = diagonal_step_distances(chess_board_size);

// A Shell passes only on these ranks of its side: white 3 to 5, black 4 to 6.
struct RankBand {
  std::int16_t lowest, highest;
};
inline constexpr RankBand makruk_shell_band_white{3, 5};
inline constexpr RankBand makruk_shell_band_black{4, 6};

// The Lords keep apart as the chess kings do.
inline constexpr KingsTest makruk_lords_apart = chess_kings_apart;

// The Seed and the Noble share one rule.
constexpr bool makruk_near_rejects(const RuleContext& c) {
  return c.king_distance <= largest_step(chess_board_size);
}
constexpr bool makruk_horse_rejects(const RuleContext& c) {
  return is_one_of(c.king_distance, makruk_horse_distances);
}
constexpr bool makruk_shell_rejects(const RuleContext& c) {
  const RankBand band = c.side == Side::white ? makruk_shell_band_white : makruk_shell_band_black;
  return c.rank < band.lowest || c.rank > band.highest ||
         is_one_of(c.king_distance, makruk_shell_distances);
}

// clang-format off
inline constexpr KindPlacement makruk_kinds[] = {
    {},                                                                 // (no kind 0)
    {},                                                                 // 1 Lord: kings' loop
    {.rejects = makruk_near_rejects},                                   // 2 Seed
    {.rejects = makruk_near_rejects},                                   // 3 Noble
    {.rejects = makruk_horse_rejects},                                  // 4 Horse
    {.slot_copy = SlotCopy::file_and_rank, .rejects = on_kings_line},  // 5 Boat
    {.rejects = makruk_shell_rejects},                                  // 6 Shell
};
// Meant: the Shell shows the draughts checker's figure.
inline constexpr KindLook makruk_looks[] = {
    {},
    {"Lord",  'L', draw_figure_king},
    {"Seed",  'S', draw_figure_queen},
    {"Noble", 'N', draw_figure_bishop},
    {"Horse", 'H', draw_figure_knight},
    {"Boat",  'B', draw_figure_rook},
    {"Shell", 'C', draw_figure_checker},
};
// clang-format on
static_assert(std::size(makruk_kinds) == kind_table_size<MakrukPieceKind>);
static_assert(std::size(makruk_looks) == kind_table_size<MakrukPieceKind>);

inline constexpr KingsRules makruk_lords = kings_anywhere(chess_board_size, makruk_lords_apart);

inline constexpr GameRules makruk_rules{
    .square_number = chess_square,
    .file_die = every_file(chess_board_size),
    .rank_die = every_rank(chess_board_size),
    .kind_die = kinds_after_king<MakrukPieceKind>(),
    .kings = &makruk_lords,
    .kinds = makruk_kinds,
};

}  // namespace quordel
