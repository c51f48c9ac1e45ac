// The five empty boards with their file letters and rank digits. The boards use the cell
// origin as the counter of their grid and light-square loops and as the origin of each label,
// and leave it at the digit of rank 1.
#include <array>

#include "pictures/boards.h"
#include "pictures/pictures.h"
#include "pictures/primitive.h"
#include "platform/platform.h"
#include "shared_state.h"

namespace quordel {
namespace {

// Three-pixel bars centred on the palace lines; the sides stop a pixel short of the board's
// top and bottom lines so that those keep the line colour.
// clang-format off
constexpr std::array<Primitive, 6> xiangqi_palaces = {{
    {Op::filled_box, 259, 161, 381, 159},  // upper palace, edge towards the river
    {Op::filled_box, 259, 41, 261, 159},   // upper palace, left side
    {Op::filled_box, 379, 41, 381, 159},   // upper palace, right side
    {Op::filled_box, 259, 321, 381, 319},  // lower palace, edge towards the river
    {Op::filled_box, 259, 439, 261, 319},  // lower palace, left side
    {Op::filled_box, 379, 439, 381, 319},  // lower palace, right side
}};
// Over the line between ranks 5 and 6, leaving the two outer vertical lines.
constexpr std::array<Primitive, 1> xiangqi_river = {{
    {Op::filled_box, 141, 238, 499, 242},
}};
// clang-format on

void fill_box(int x1, int y1, int x2, int y2, std::int16_t colour) {
  draw_line_box(static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2),
                static_cast<float>(y2), colour, Shape::filled_box);
}

void draw_line(int x1, int y1, int x2, int y2, std::int16_t colour) {
  draw_line_box(static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2),
                static_cast<float>(y2), colour, Shape::line);
}

// The insides of the top-left and bottom-right squares of every 80 by 80 block, so that the
// top-left square of the board is light and the grid lines are left alone.
void draw_light_squares(const BoardGeometry& board) {
  constexpr std::int16_t block = 2 * square_size;
  for (cell_y = board.bottom() - block; cell_y >= board.top; cell_y -= block) {
    for (cell_x = board.right() - block; cell_x >= board.left; cell_x -= block) {
      fill_box(cell_x + 1, cell_y + 1, cell_x + 39, cell_y + 39, light_square_colour);
      fill_box(cell_x + 41, cell_y + 41, cell_x + 79, cell_y + 79, light_square_colour);
    }
  }
}

void draw_board(const BoardPicture& picture) {
  const BoardGeometry& board = picture.geometry;
  fill_box(board.left, board.top, board.right(), board.bottom(), board_colour);
  for (cell_x = board.left; cell_x <= board.right(); cell_x += square_size) {
    draw_line(cell_x, board.top, cell_x, board.bottom(), line_colour);
  }
  for (cell_y = board.top; cell_y <= board.bottom(); cell_y += square_size) {
    draw_line(board.left, cell_y, board.right(), cell_y, line_colour);
  }

  switch (picture.extras) {
    case BoardExtras::none:
      break;
    case BoardExtras::light_squares:
      draw_light_squares(board);
      break;
    case BoardExtras::palaces_and_river:
      draw_primitives_on_page(xiangqi_palaces, palace_colour);
      draw_primitives_on_page(xiangqi_river, river_colour);
      break;
  }

  // Letters centred below the files, digits centred left of the ranks, from the top rank down.
  cell_y = static_cast<std::int16_t>(board.bottom() + 5);
  for (int file = 1; file <= board.size.files; ++file) {
    cell_x = static_cast<std::int16_t>(board.square_x(file) + 15);
    small_letters[file]();
  }
  cell_x = static_cast<std::int16_t>(board.left - 15);
  for (int rank = board.size.ranks; rank >= 1; --rank) {
    cell_y = static_cast<std::int16_t>(board.square_y(rank) + 15);
    small_digits[rank]();
  }
}

}  // namespace

void draw_chess_board() { draw_board(chess_board); }
void draw_makruk_board() { draw_board(makruk_board); }
void draw_xiangqi_board() { draw_board(xiangqi_board); }
void draw_shogi_board() { draw_board(shogi_board); }
void draw_draughts_board() { draw_board(draughts_board); }

}  // namespace quordel
