/*
 * Checks how each game's board is drawn, pixel by pixel. The grid lines are colour 7 every 40
 * pixels. Squares are colour 6, and on boards with light squares the squares alternate with colour
 * 3. Xiangqi adds palace bars in colour 13 and a river band in colour 9. Outside the board, the
 * page must match the file letters and rank digits drawn on their own at their listed origins.
 * Further tests check the cell origin left after drawing, that drawing twice gives the same page,
 * and the Xiangqi palaces and river in detail.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "pictures/pictures.h"
#include "shared_state.h"
#include "support/page_checks.h"

namespace quordel {
namespace {

using testing::fresh_start_page;
using testing::PageCopy;
using testing::Rect;

using Picture = void (*)();

// One board: its grid rectangle, whether squares alternate, and where each file letter and rank
// digit is placed.
struct BoardCase {
  std::string name;
  Picture draw;
  Rect board;
  bool light_squares;
  // Label origins: the letter row, then its x for file 1, 2, ...; the digit column, then its y
  // from the top rank down to rank 1.
  int letter_y;
  std::vector<int> letter_x;
  int digit_x;
  std::vector<int> digit_y;
};

// Index f draws the letter of file f + 1.
const std::array<Picture, 10> letters = {
    draw_small_letter_a, draw_small_letter_b, draw_small_letter_c, draw_small_letter_d,
    draw_small_letter_e, draw_small_letter_f, draw_small_letter_g, draw_small_letter_h,
    draw_small_letter_i, draw_small_letter_j};
// Index r draws the digit of rank r + 1, so rank 10 is labelled with 0.
const std::array<Picture, 10> digits_by_rank = {
    draw_small_digit_1, draw_small_digit_2, draw_small_digit_3, draw_small_digit_4,
    draw_small_digit_5, draw_small_digit_6, draw_small_digit_7, draw_small_digit_8,
    draw_small_digit_9, draw_small_digit_0};

// clang-format off
const std::vector<BoardCase> boards = {
    {"Chess", draw_chess_board, {160, 80, 480, 400}, true,
     405, {175, 215, 255, 295, 335, 375, 415, 455},
     145, {95, 135, 175, 215, 255, 295, 335, 375}},
    {"Makruk", draw_makruk_board, {160, 80, 480, 400}, false,
     405, {175, 215, 255, 295, 335, 375, 415, 455},
     145, {95, 135, 175, 215, 255, 295, 335, 375}},
    {"Xiangqi", draw_xiangqi_board, {140, 40, 500, 440}, false,
     445, {155, 195, 235, 275, 315, 355, 395, 435, 475},
     125, {55, 95, 135, 175, 215, 255, 295, 335, 375, 415}},
    {"Shogi", draw_shogi_board, {140, 60, 500, 420}, false,
     425, {155, 195, 235, 275, 315, 355, 395, 435, 475},
     125, {75, 115, 155, 195, 235, 275, 315, 355, 395}},
    {"Draughts", draw_draughts_board, {120, 40, 520, 440}, true,
     445, {135, 175, 215, 255, 295, 335, 375, 415, 455, 495},
     105, {55, 95, 135, 175, 215, 255, 295, 335, 375, 415}},
};

// The palace bars and the river band paint over the Xiangqi grid.
const std::vector<Rect> xiangqi_palace = {
    {259, 159, 381, 161}, {259, 41, 261, 159}, {379, 41, 381, 159},
    {259, 319, 381, 321}, {259, 319, 261, 439}, {379, 319, 381, 439}};
// Five rows, y 238 to 242, both inclusive, as the colour checks at 237 and 243 show.
const Rect xiangqi_river = {141, 238, 499, 242};
// clang-format on

bool under_xiangqi_extras(const BoardCase& board, int x, int y) {
  if (board.name != "Xiangqi") return false;
  if (xiangqi_river.contains(x, y)) return true;
  for (const Rect& bar : xiangqi_palace)
    if (bar.contains(x, y)) return true;
  return false;
}

// Chess example: x = 200 gives (200 - 160) % 40 == 0, a vertical line; the right and bottom edges
// also land on multiples of 40.
bool on_grid_line(const Rect& b, int x, int y) {
  return b.contains(x, y) && ((x - b.left) % 40 == 0 || (y - b.top) % 40 == 0);
}

// The labels alone, each glyph at the origin the board must give it.
void draw_labels(const BoardCase& board) {
  for (std::size_t f = 0; f < board.letter_x.size(); ++f) {
    cell_x = static_cast<std::int16_t>(board.letter_x[f]);
    cell_y = static_cast<std::int16_t>(board.letter_y);
    letters[f]();
  }
  const std::size_t ranks = board.digit_y.size();
  // digit_y runs from the top rank down, so i = 0 is the top rank; on Xiangqi that is index 9, the
  // digit 0. Rank 1 is drawn last.
  for (std::size_t i = 0; i < ranks; ++i) {
    cell_x = static_cast<std::int16_t>(board.digit_x);
    cell_y = static_cast<std::int16_t>(board.digit_y[i]);
    digits_by_rank[ranks - 1 - i]();
  }
}

void PrintTo(const BoardCase& board, std::ostream* out) { *out << board.name; }

class Boards : public ::testing::TestWithParam<BoardCase> {};

TEST_P(Boards, GridAndSquares) {
  const BoardCase& board = GetParam();
  const PageCopy page = testing::drawn_alone(board.draw);
  const Rect& b = board.board;
  const int ranks = static_cast<int>(board.digit_y.size());

  EXPECT_TRUE(testing::pixels_are(page, b, [&](int x, int y) {
    // The palace and river pixels get -1 here and are checked in XiangqiPalacesAndRiver.
    if (under_xiangqi_extras(board, x, y)) return -1;
    if (on_grid_line(b, x, y)) return 7;
    const int file = (x - b.left) / 40 + 1;
    // Chess pixel (170, 370): file 10 / 40 + 1 = 1, rank 8 - 290 / 40 = 1, and the sum 2 is even,
    // so colour 6, the dark corner.
    const int rank = ranks - (y - b.top) / 40;
    return board.light_squares && (file + rank) % 2 == 1 ? 3 : 6;
  }));
}

TEST_P(Boards, NothingOutsideTheBoardButItsLabels) {
  const BoardCase& board = GetParam();
  const PageCopy labels = testing::drawn_alone([&] { draw_labels(board); });
  const PageCopy page = testing::drawn_alone(board.draw);
  // Each pixel of the board stays colour 0 when only the labels are drawn, so no label pixel falls
  // inside the board.
  EXPECT_EQ(labels.count(0, board.board), board.board.area()) << "a label inside the board";
  EXPECT_TRUE(testing::pixels_are(page, testing::whole_page, [&](int x, int y) {
    // Outside the board, the drawing must equal the labels drawn on their own.
    return board.board.contains(x, y) ? -1 : labels.at(x, y);
  }));
}

// The last label drawn is the digit of rank 1, and its origin stays behind.
TEST_P(Boards, LeaveTheOriginOfRankOnesDigit) {
  const BoardCase& board = GetParam();
  fresh_start_page();
  board.draw();
  EXPECT_EQ(cell_x, board.digit_x);
  EXPECT_EQ(cell_y, board.digit_y.back());
}

TEST_P(Boards, DrawnTwiceIsDrawnOnce) {
  const BoardCase& board = GetParam();
  const PageCopy once = testing::drawn_alone(board.draw);
  const PageCopy twice = testing::drawn_alone([&] {
    board.draw();
    board.draw();
  });
  // Drawing twice gives the same page as drawing once, so nothing builds up.
  EXPECT_TRUE(testing::same_pixels(twice, once));
}

INSTANTIATE_TEST_SUITE_P(AllGames, Boards, ::testing::ValuesIn(boards),
                         [](const auto& board_info) { return board_info.param.name; });

TEST(Boards, LightSquaresStartTopLeft) {
  const PageCopy chess = testing::drawn_alone(draw_chess_board);
  // Half of the 64 squares are light, and each has 39 × 39 pixels inside its one-pixel grid lines;
  // draughts has 50 of its 100.
  EXPECT_EQ(chess.count(3), 32 * 39 * 39);
  EXPECT_TRUE(testing::all_of_colour(chess, {161, 361, 199, 399}, 6));  // (1,1)
  EXPECT_TRUE(testing::all_of_colour(chess, {441, 361, 479, 399}, 3));  // (8,1)
  EXPECT_TRUE(testing::all_of_colour(chess, {161, 81, 199, 119}, 3));   // (1,8)
  EXPECT_TRUE(testing::all_of_colour(chess, {441, 81, 479, 119}, 6));   // (8,8)

  const PageCopy draughts = testing::drawn_alone(draw_draughts_board);
  EXPECT_EQ(draughts.count(3), 50 * 39 * 39);
  EXPECT_TRUE(testing::all_of_colour(draughts, {121, 401, 159, 439}, 6));  // (1,1)
  EXPECT_TRUE(testing::all_of_colour(draughts, {481, 401, 519, 439}, 3));  // (10,1)
  EXPECT_TRUE(testing::all_of_colour(draughts, {121, 41, 159, 79}, 3));    // (1,10)
  EXPECT_TRUE(testing::all_of_colour(draughts, {481, 41, 519, 79}, 6));    // (10,10)

  EXPECT_EQ(testing::drawn_alone(draw_makruk_board).count(3), 0);
  EXPECT_EQ(testing::drawn_alone(draw_shogi_board).count(3), 0);
}

TEST(Boards, XiangqiPalacesAndRiver) {
  const PageCopy page = testing::drawn_alone(draw_xiangqi_board);
  struct Expected {
    int x, y, colour;
  };
  // The bars start one pixel inside the outer border, so (260, 40) keeps grid colour 7 and (260,
  // 41) is 13. The river spans x 141 to 499, which leaves the border columns 140 and 500 at 7.
  const Expected pixels[] = {
      {260, 40, 7},  {260, 41, 13}, {260, 440, 7}, {260, 439, 13}, {259, 160, 13}, {381, 160, 13},
      {382, 160, 7}, {140, 240, 7}, {500, 240, 7}, {180, 240, 9},  {141, 238, 9},  {499, 242, 9},
      {141, 237, 6}, {141, 243, 6}, {258, 100, 6}, {382, 100, 6},  {320, 158, 6},  {320, 162, 6}};
  for (const Expected& e : pixels)
    EXPECT_EQ(page.at(e.x, e.y), e.colour) << "at (" << e.x << "," << e.y << ")";

  // Every palace pixel, and the lower palace mirrors the upper one about y = 240.
  EXPECT_TRUE(testing::pixels_are(page, {140, 40, 500, 440}, [&](int x, int y) {
    for (const Rect& bar : xiangqi_palace)
      if (bar.contains(x, y)) return 13;
    if (xiangqi_river.contains(x, y)) return 9;
    return -1;
  }));
  EXPECT_EQ(page.count(13, {140, 40, 500, 200}), page.count(13, {140, 280, 500, 440}));
  EXPECT_TRUE(testing::pixels_are(page, {140, 280, 500, 440}, [&](int x, int y) {
    // Mirroring about y = 240 maps y to 480 - y; for example, row 320 pairs with row 160. Only
    // pixels where either side is 13 are compared.
    const int mirrored = page.at(x, 480 - y);
    return mirrored == 13 || page.at(x, y) == 13 ? mirrored : -1;
  }));
}

}  // namespace
}  // namespace quordel
