// Where each game's board lies on the page and how its empty board is drawn. The board picture
// and the pair display both place squares from these tables.
#pragma once

#include <cstdint>

#include "pictures/pictures.h"
#include "shared_state.h"

namespace quordel {

inline constexpr std::int16_t square_size = 40;

// The board rectangle on the page: `size` squares of 40 by 40 pixels from the top-left corner
// (left, top), files counted from 1 at the left and ranks from 1 at the bottom.
struct BoardGeometry {
  BoardSize size;
  std::int16_t left, top;

  constexpr int right() const { return left + square_size * size.files; }
  constexpr int bottom() const { return top + square_size * size.ranks; }
  // The top-left pixel of the square (file, rank), for any file and rank, on the board or not.
  constexpr int square_x(int file) const { return left + square_size * (file - 1); }
  constexpr int square_y(int rank) const { return bottom() - square_size * rank; }
};

inline constexpr BoardGeometry chess_board_geometry{chess_board_size, 160, 80};  // Makruk's too
inline constexpr BoardGeometry xiangqi_board_geometry{xiangqi_board_size, 140, 40};
inline constexpr BoardGeometry shogi_board_geometry{shogi_board_size, 140, 60};
inline constexpr BoardGeometry draughts_board_geometry{draughts_board_size, 120, 40};

static_assert(chess_board_geometry.right() == 480 && chess_board_geometry.bottom() == 400);
static_assert(xiangqi_board_geometry.right() == 500 && xiangqi_board_geometry.bottom() == 440);
static_assert(shogi_board_geometry.right() == 500 && shogi_board_geometry.bottom() == 420);
static_assert(draughts_board_geometry.right() == 520 && draughts_board_geometry.bottom() == 440);
// The square of file 1, rank 1 of each board.
static_assert(chess_board_geometry.square_x(1) == 160 && chess_board_geometry.square_y(1) == 360);
static_assert(xiangqi_board_geometry.square_x(1) == 140 &&
              xiangqi_board_geometry.square_y(1) == 400);
static_assert(shogi_board_geometry.square_x(1) == 140 && shogi_board_geometry.square_y(1) == 380);
static_assert(draughts_board_geometry.square_x(1) == 120 &&
              draughts_board_geometry.square_y(1) == 400);

enum class BoardExtras : std::uint8_t { none, light_squares, palaces_and_river };

// A game's empty board: where it lies, what it adds to the grid, and the routine that draws it.
struct BoardPicture {
  const BoardGeometry& geometry;
  BoardExtras extras;
  PictureRoutine draw;
};

inline constexpr BoardPicture chess_board{chess_board_geometry, BoardExtras::light_squares,
                                          draw_chess_board};
inline constexpr BoardPicture makruk_board{chess_board_geometry, BoardExtras::none,
                                           draw_makruk_board};
inline constexpr BoardPicture xiangqi_board{xiangqi_board_geometry, BoardExtras::palaces_and_river,
                                            draw_xiangqi_board};
inline constexpr BoardPicture shogi_board{shogi_board_geometry, BoardExtras::none,
                                          draw_shogi_board};
inline constexpr BoardPicture draughts_board{draughts_board_geometry, BoardExtras::light_squares,
                                             draw_draughts_board};

}  // namespace quordel
