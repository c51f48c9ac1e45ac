#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "pictures/pictures.h"
#include "platform/platform.h"
#include "shared_state.h"
#include "support/page.h"

namespace quordel {
namespace {

struct Figure {
  const char* name;
  void (*draw)();
  int pixels;       // pixels the figure covers
  int left, right;  // its leftmost and rightmost columns; every figure spans rows 4 to 36
  bool mirrored;    // the same when reflected about column 20
  bool fourfold;    // also the same when reflected about row 20 and about the diagonal
};

void PrintTo(const Figure& figure, std::ostream* out) { *out << figure.name; }

constexpr std::array<Figure, 14> figures = {{
    {"king", draw_figure_king, 639, 4, 36, true, false},
    {"queen", draw_figure_queen, 651, 4, 36, true, false},
    {"bishop", draw_figure_bishop, 367, 8, 32, true, false},
    {"knight", draw_figure_knight, 642, 4, 36, false, false},
    {"rook", draw_figure_rook, 723, 4, 36, true, false},
    {"pawn", draw_figure_pawn, 487, 8, 32, true, false},
    {"cannon", draw_figure_cannon, 585, 4, 36, false, false},
    {"silver", draw_figure_silver, 591, 4, 36, true, false},
    {"tokin", draw_figure_tokin, 721, 4, 36, true, true},
    {"lance", draw_figure_lance, 399, 8, 32, true, false},
    {"dragon", draw_figure_dragon, 613, 4, 36, true, false},
    {"shogi_horse", draw_figure_shogi_horse, 683, 4, 36, true, false},
    {"dame", draw_figure_dame, 704, 4, 36, true, true},
    {"checker", draw_figure_checker, 592, 4, 36, true, true},
}};

constexpr int cell_size = 41;
constexpr std::int16_t background = 2;  // the box colour under a legend or panel figure

using testing::PageCopy;

// A fresh page painted in one colour, so that the figure is the only thing of its colour.
void page_in(std::int16_t colour) {
  testing::fresh_page();
  reset_shared_state();
  draw_line_box(0, 0, page_width - 1, page_height - 1, colour, Shape::filled_box);
}

// The cell at (x, y) as text: a failing figure shows itself instead of a list of pixels.
std::string picture(const PageCopy& page, int x, int y) {
  return "\n" + page.art({x, y, x + cell_size - 1, y + cell_size - 1});
}

// Draws the figure with the given origin and colour on a fresh page and returns the page.
PageCopy drawn(const Figure& figure, int x, int y, std::int16_t colour) {
  page_in(background);
  cell_x = static_cast<std::int16_t>(x);
  cell_y = static_cast<std::int16_t>(y);
  piece_colour = colour;
  figure.draw();
  return PageCopy{};
}

class FigureTest : public ::testing::TestWithParam<Figure> {};

INSTANTIATE_TEST_SUITE_P(AllFourteen, FigureTest, ::testing::ValuesIn(figures),
                         [](const ::testing::TestParamInfo<Figure>& param) {
                           return std::string(param.param.name);
                         });

// Its pixel count and extent, wherever the cell lies; everything else keeps the background.
TEST_P(FigureTest, CoversItsPixelsWithinItsExtentOnly) {
  const Figure& figure = GetParam();
  for (auto [x, y] : {std::pair{0, 0}, std::pair{100, 100}, std::pair{580, 260},
                      std::pair{page_width - cell_size, page_height - cell_size}}) {
    const PageCopy page = drawn(figure, x, y, 15);
    int count = 0, left = cell_size, right = -1, top = cell_size, bottom = -1, stray = 0;
    for (int py = 0; py < page_height; ++py)
      for (int px = 0; px < page_width; ++px) {
        const std::uint8_t colour = page.at(px, py);
        if (colour == background) continue;
        const int dx = px - x, dy = py - y;
        if (colour != 15 || dx < 0 || dy < 0 || dx >= cell_size || dy >= cell_size) {
          ++stray;
          continue;
        }
        ++count;
        left = std::min(left, dx), right = std::max(right, dx);
        top = std::min(top, dy), bottom = std::max(bottom, dy);
      }
    SCOPED_TRACE(::testing::Message()
                 << "origin (" << x << ", " << y << ")" << picture(page, x, y));
    EXPECT_EQ(stray, 0);
    EXPECT_EQ(count, figure.pixels);
    EXPECT_EQ(left, figure.left);
    EXPECT_EQ(right, figure.right);
    EXPECT_EQ(top, 4);
    EXPECT_EQ(bottom, 36);
  }
}

// White and black pieces are the same figure: drawn over itself in the other colour, it
// recolours exactly its own pixels. The cell origin and every colour setting stay as they were.
TEST_P(FigureTest, RedrawnInTheOtherColourRecoloursExactlyItsPixels) {
  const Figure& figure = GetParam();
  const PageCopy white = drawn(figure, 20, 260, 15);
  box_colour = 2, pip_colour = 1, label_colour = 7, large_glyph_colour = 1, line_colour = 7;
  board_colour = 6, light_square_colour = 3, palace_colour = 13, river_colour = 9;
  piece_colour = 0;
  figure.draw();
  const PageCopy black = PageCopy{};
  EXPECT_EQ(cell_x, 20);
  EXPECT_EQ(cell_y, 260);
  EXPECT_EQ(piece_colour, 0);
  EXPECT_EQ((std::array{box_colour, pip_colour, label_colour, large_glyph_colour, line_colour,
                        board_colour, light_square_colour, palace_colour, river_colour}),
            (std::array<std::int16_t, 9>{2, 1, 7, 1, 7, 6, 3, 13, 9}));
  int differences = 0;
  for (std::size_t i = 0; i < white.pixels().size(); ++i) {
    const int w = white.pixels()[i], b = black.pixels()[i];
    differences += (w == 15) != (b == 0) || (w != 15 && b != w);
  }
  EXPECT_EQ(differences, 0) << picture(white, 20, 260) << picture(black, 20, 260);
}

// On a board square, the grid lines at offsets 0 and 40 and the four rows and columns inside
// them keep what was there.
TEST_P(FigureTest, LeavesTheSquaresGridLinesAndMarginAlone) {
  const Figure& figure = GetParam();
  page_in(6);
  constexpr int left = 200, top = 120;  // chess square (2, 7)
  draw_line_box(left, top, left + 40, top + 40, 7, Shape::outline);
  cell_x = left, cell_y = top, piece_colour = 15;
  figure.draw();
  const PageCopy page = PageCopy{};
  int touched = 0;
  for (int d = 0; d < cell_size; ++d)
    for (int edge : {0, 1, 2, 3, 37, 38, 39, 40}) {
      const std::uint8_t expected_row = (edge == 0 || edge == 40) ? 7 : 6;
      touched += page.at(left + d, top + edge) != ((d == 0 || d == 40) ? 7 : expected_row);
      touched += page.at(left + edge, top + d) != ((d == 0 || d == 40) ? 7 : expected_row);
    }
  EXPECT_EQ(touched, 0) << picture(page, left, top);
}

TEST_P(FigureTest, SymmetryAsDrawn) {
  const Figure& figure = GetParam();
  constexpr int x = 300, y = 200;
  const PageCopy page = drawn(figure, x, y, 0);
  auto set = [&](int dx, int dy) { return page.at(x + dx, y + dy) == 0; };
  int mirror = 0, flip = 0, diagonal = 0;
  for (int dy = 0; dy < cell_size; ++dy)
    for (int dx = 0; dx < cell_size; ++dx) {
      mirror += set(dx, dy) != set(40 - dx, dy);
      flip += set(dx, dy) != set(dx, 40 - dy);
      diagonal += set(dx, dy) != set(dy, dx);
    }
  SCOPED_TRACE(picture(page, x, y));
  if (figure.mirrored) {
    EXPECT_EQ(mirror, 0);
  } else {
    EXPECT_GT(mirror, 0);
  }
  if (figure.fourfold) {
    EXPECT_EQ(flip, 0);
    EXPECT_EQ(diagonal, 0);
  }
}

// Openings inside the outlines, which a filled shape in the wrong place would close.
TEST(Figures, GapsInsideTheOutlinesShowTheBackground) {
  struct Gaps {
    void (*draw)();
    std::vector<std::pair<int, int>> empty, set;
  };
  const std::vector<Gaps> cases = {
      {draw_figure_king, {{15, 10}, {15, 11}, {25, 10}, {25, 11}}, {{14, 10}, {16, 11}, {26, 11}}},
      {draw_figure_queen, {{16, 10}}, {{20, 4}}},
      {draw_figure_rook, {{20, 8}, {10, 8}, {30, 8}}, {{11, 18}, {11, 29}, {29, 29}}},
      {draw_figure_knight, {{4, 18}, {11, 31}}, {{4, 17}, {12, 31}}},
      {draw_figure_cannon, {{4, 9}, {4, 12}, {36, 8}}, {{4, 10}, {4, 11}, {36, 12}}},
      {draw_figure_silver, {{16, 12}, {12, 22}, {28, 25}}, {{4, 23}, {36, 24}}},
      {draw_figure_tokin, {{12, 5}}, {{4, 4}, {36, 36}, {20, 4}}},
      {draw_figure_dragon, {{11, 18}, {10, 22}}, {{4, 24}, {36, 17}}},
      {draw_figure_shogi_horse, {{20, 28}, {14, 6}}, {{10, 4}, {30, 4}}},
      {draw_figure_dame, {{20, 20}, {13, 18}, {18, 13}}, {{12, 20}, {20, 12}}},
      {draw_figure_checker, {{20, 20}, {10, 20}, {19, 17}}, {{8, 20}, {12, 20}, {16, 20}}},
  };
  for (const Gaps& gaps : cases) {
    page_in(background);
    cell_x = 100, cell_y = 100, piece_colour = 15;
    gaps.draw();
    const PageCopy page = PageCopy{};
    SCOPED_TRACE(picture(page, 100, 100));
    for (auto [dx, dy] : gaps.empty)
      EXPECT_EQ(page.at(100 + dx, 100 + dy), background) << "(" << dx << ", " << dy << ")";
    for (auto [dx, dy] : gaps.set)
      EXPECT_EQ(page.at(100 + dx, 100 + dy), 15) << "(" << dx << ", " << dy << ")";
  }
}

}  // namespace
}  // namespace quordel
