#include <gtest/gtest.h>

#include "games/games.h"
#include "shared_state.h"

namespace quordel {
namespace {

struct CellCase {
  const char* game;
  void (*draw_pair)();
  std::int16_t file, rank;
  std::int16_t cell_x, cell_y;
};

// The top-left pixel of the board square (file, rank), corners and far files of every board.
// clang-format off
const CellCase cell_cases[] = {
    {"chess",    draw_chess_pair,    1,  1,  160, 360},
    {"chess",    draw_chess_pair,    8,  8,  440, 80},
    {"makruk",   draw_makruk_pair,   1,  1,  160, 360},
    {"makruk",   draw_makruk_pair,   8,  8,  440, 80},
    {"xiangqi",  draw_xiangqi_pair,  1,  1,  140, 400},
    {"xiangqi",  draw_xiangqi_pair,  9,  10, 460, 40},
    {"shogi",    draw_shogi_pair,    1,  1,  140, 380},
    {"shogi",    draw_shogi_pair,    9,  9,  460, 60},
    {"draughts", draw_draughts_pair, 1,  1,  120, 400},
    {"draughts", draw_draughts_pair, 10, 10, 480, 40},
};
// clang-format on

// The pair display leaves black's board cell as the cell origin and black's colour in force.
TEST(PairDisplay, LeavesBlacksBoardCellAndColourZero) {
  for (const CellCase& c : cell_cases) {
    reset_shared_state();
    piece_colour = 1;
    current_roll = {{1, 3, 2}, {1, c.file, c.rank}};
    c.draw_pair();
    EXPECT_EQ(cell_x, c.cell_x) << c.game << " file " << c.file << " rank " << c.rank;
    EXPECT_EQ(cell_y, c.cell_y) << c.game << " file " << c.file << " rank " << c.rank;
    EXPECT_EQ(piece_colour, 0) << c.game;
  }
}

// Nothing outside the board's range stops the steps: the cell still follows the formula.
TEST(PairDisplay, EmptyPairStillEndsOnTheFormulasCell) {
  reset_shared_state();
  piece_colour = 1;
  draw_chess_pair();
  EXPECT_EQ(cell_x, 120);
  EXPECT_EQ(cell_y, 400);
  EXPECT_EQ(piece_colour, 0);
  // The roll is only read.
  EXPECT_EQ(white_kind, 0);
  EXPECT_EQ(black_rank, 0);
}

}  // namespace
}  // namespace quordel
