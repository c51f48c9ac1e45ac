// The program's shared variables. What changes while a game runs (the rolls, the stored pairs
// and their squares, the counters, the colours, the cell origin) lives only here, and the
// routines meet through it. An argument carries only what a call keeps fixed: a game's record,
// rules or display settings (run_game_screen, place_pair, draw_pair), a picture's table and
// colour slot, or the side and pair being placed. Every whole number here is 16-bit signed and
// starts at 0; reset_shared_state() puts them back there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/platform.h"

namespace quordel {

// ---- Vocabulary ----------------------------------------------------------------------------

enum class GameKind : std::int16_t { chess = 1, makruk, xiangqi, shogi, draughts };
inline constexpr int game_count = 5;

enum class ChessPieceKind : std::int16_t { king = 1, queen, bishop, knight, rook, pawn };
enum class MakrukPieceKind : std::int16_t { lord = 1, seed, noble, horse, boat, shell };
enum class XiangqiPieceKind : std::int16_t {
  general = 1,
  advisor,
  elephant,
  horse,
  chariot,
  cannon,
  soldier
};
enum class ShogiPieceKind : std::int16_t {
  king = 1,
  gold,
  silver,
  bishop,
  knight,
  rook,
  lance,
  pawn,
  horse,
  dragon,
  tokin
};
enum class DraughtsPieceKind : std::int16_t { dame = 1, checker };

// The highest code of each game's kinds. A table indexed by kind code has one entry more: entry 0
// stands for no kind.
template <class Kind>
inline constexpr Kind last_kind = Kind{};
template <>
inline constexpr ChessPieceKind last_kind<ChessPieceKind> = ChessPieceKind::pawn;
template <>
inline constexpr MakrukPieceKind last_kind<MakrukPieceKind> = MakrukPieceKind::shell;
template <>
inline constexpr XiangqiPieceKind last_kind<XiangqiPieceKind> = XiangqiPieceKind::soldier;
template <>
inline constexpr ShogiPieceKind last_kind<ShogiPieceKind> = ShogiPieceKind::tokin;
template <>
inline constexpr DraughtsPieceKind last_kind<DraughtsPieceKind> = DraughtsPieceKind::checker;
template <class Kind>
inline constexpr std::size_t kind_table_size = static_cast<std::size_t>(last_kind<Kind>) + 1;

// A board's files and ranks: the one place each board's size is written. Makruk plays on the
// chess board.
struct BoardSize {
  std::int16_t files, ranks;
};
inline constexpr BoardSize chess_board_size{8, 8};
inline constexpr BoardSize xiangqi_board_size{9, 10};
inline constexpr BoardSize shogi_board_size{9, 9};
inline constexpr BoardSize draughts_board_size{10, 10};

struct PieceRoll {
  std::int16_t kind = 0, file = 0, rank = 0;
  constexpr bool operator==(const PieceRoll&) const = default;
};
struct Pair {
  PieceRoll white, black;
  constexpr bool operator==(const Pair&) const = default;
};

inline constexpr int pair_count = 4;

// A square-number table indexed (rank, file) from 0; an index outside 0..ranks or 0..files
// raises error 9 and reads as 0 (a write to it is lost).
template <int ranks, int files>
class SquareTable {
 public:
  static constexpr int rank_count = ranks, file_count = files;
  std::int16_t& operator()(std::int16_t rank, std::int16_t file,
                           std::source_location where = std::source_location::current()) {
    if (rank < 0 || rank > ranks || file < 0 || file > files) {
      raise_error(error_subscript_out_of_range, where);
      out_of_range_ = 0;
      return out_of_range_;
    }
    return entries_[rank][file];
  }
  void clear() { *this = SquareTable{}; }

 private:
  std::int16_t entries_[ranks + 1][files + 1] = {};
  std::int16_t out_of_range_ = 0;
};

// ---- Cell origin ---------------------------------------------------------------------------

inline std::int16_t cell_x = 0, cell_y = 0;

// ---- ColourSettings ------------------------------------------------------------------------

inline std::int16_t box_colour = 0, pip_colour = 0, label_colour = 0, large_glyph_colour = 0,
                    piece_colour = 0, line_colour = 0, board_colour = 0, light_square_colour = 0,
                    palace_colour = 0, river_colour = 0;

// ---- current_roll --------------------------------------------------------------------------

inline Pair current_roll;
inline std::int16_t &white_kind = current_roll.white.kind, &white_file = current_roll.white.file,
                    &white_rank = current_roll.white.rank;
inline std::int16_t &black_kind = current_roll.black.kind, &black_file = current_roll.black.file,
                    &black_rank = current_roll.black.rank;

// ---- stored_pairs and the squares of the placed pieces --------------------------------------

// Index 1 to 4 is the pair; index 0 is unused so that the numbers read as they are named.
inline Pair stored_pairs[pair_count + 1];
struct PairSquares {
  std::int16_t white = 0, black = 0;
};
inline PairSquares pair_squares[pair_count + 1];

#define QUORDEL_PAIR_NAMES(n)                                            \
  inline std::int16_t &pair_white_kind_##n = stored_pairs[n].white.kind, \
                      &pair_white_file_##n = stored_pairs[n].white.file, \
                      &pair_white_rank_##n = stored_pairs[n].white.rank, \
                      &pair_black_kind_##n = stored_pairs[n].black.kind, \
                      &pair_black_file_##n = stored_pairs[n].black.file, \
                      &pair_black_rank_##n = stored_pairs[n].black.rank, \
                      &pair_white_square_##n = pair_squares[n].white,    \
                      &pair_black_square_##n = pair_squares[n].black;
QUORDEL_PAIR_NAMES(1)
QUORDEL_PAIR_NAMES(2)
QUORDEL_PAIR_NAMES(3)
QUORDEL_PAIR_NAMES(4)
#undef QUORDEL_PAIR_NAMES

// ---- Counters and strings ------------------------------------------------------------------

inline std::int16_t choice_roll = 0, tries = 0;
inline std::int16_t loop_i = 0, loop_j = 0;
inline std::string notation_text;
inline std::string menu_key;

// ---- Square-number tables ------------------------------------------------------------------

inline SquareTable<chess_board_size.ranks, chess_board_size.files> chess_square_numbers;
inline SquareTable<xiangqi_board_size.ranks, xiangqi_board_size.files> xiangqi_square_numbers;
inline SquareTable<shogi_board_size.ranks, shogi_board_size.files> shogi_square_numbers;
inline SquareTable<draughts_board_size.ranks, draughts_board_size.files> draughts_square_numbers;

// Every shared variable back to its start value (0, empty); for tests.
void reset_shared_state();

}  // namespace quordel
