/*
 * Checks the start menu pixel by pixel against pieces drawn alone on fresh pages: the five game
 * frames with their header strips and titles, the two prompts, the legend boxes with figures and
 * names, the box layout per column, and the text state and cell origin the menu leaves behind.
 * Each expected piece comes from drawn_alone, so a comparison covers only the cells or box that
 * piece occupies. The last test also checks that a game screen cleared away leaves an identical
 * menu.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "pictures/pictures.h"
#include "platform/host.h"
#include "shared_state.h"
#include "shell/shell.h"
#include "support/page_checks.h"

namespace quordel {
namespace {

using testing::PageCopy;
using testing::Rect;

// One game frame: outer and strip are inclusive pixel rectangles, pixels_filled is the strip's
// area, and the title is printed at title_row, title_column over title_extent.
struct FrameCase {
  std::string title;
  Rect outer, strip;
  int pixels_filled;
  int title_row, title_column;
  Rect title_extent;
};

// clang-format off
const std::array<FrameCase, 5> frames = {{
    {"1 - Chess",    {2, 2, 122, 338},   {5, 5, 119, 41},     4255, 2, 4,  {24, 16, 95, 31}},
    {"2 - Makruk",   {128, 2, 248, 338}, {131, 5, 245, 41},   4255, 2, 19, {144, 16, 223, 31}},
    {"3 - Xiangqi",  {254, 2, 394, 386}, {257, 5, 391, 41},   4995, 2, 36, {280, 16, 367, 31}},
    {"4 - Shogi",    {400, 2, 637, 338}, {403, 5, 634, 41},   8584, 2, 61, {480, 16, 551, 31}},
    {"5 - Draughts", {2, 344, 248, 432}, {5, 347, 245, 375},  6989, 23, 10, {72, 352, 167, 367}},
}};
// clang-format on

using Picture = void (*)();
// A legend entry: the top-left pixel of its box, the figure drawn over it, and the text cell of
// its name.
struct LegendBox {
  int cell_x, cell_y;
  Picture figure;
  std::string name;
  int row, column;
};

// clang-format off
const std::vector<LegendBox> legend = {
    {10, 50, draw_figure_king, "King", 5, 9},       {10, 98, draw_figure_queen, "Queen", 8, 9},
    {10, 146, draw_figure_bishop, "Bishop", 11, 9}, {10, 194, draw_figure_knight, "Knight", 14, 9},
    {10, 242, draw_figure_rook, "Rook", 17, 9},     {10, 290, draw_figure_pawn, "Pawn", 20, 9},
    {136, 50, draw_figure_king, "Lord", 5, 25},     {136, 98, draw_figure_queen, "Seed", 8, 25},
    {136, 146, draw_figure_bishop, "Noble", 11, 25}, {136, 194, draw_figure_knight, "Horse", 14, 25},
    {136, 242, draw_figure_rook, "Boat", 17, 25},   {136, 290, draw_figure_checker, "Shell", 20, 25},
    {262, 50, draw_figure_king, "General", 5, 41},  {262, 98, draw_figure_queen, "Advisor", 8, 41},
    {262, 146, draw_figure_bishop, "Elephant", 11, 41}, {262, 194, draw_figure_knight, "Horse", 14, 41},
    {262, 242, draw_figure_rook, "Chariot", 17, 41}, {262, 290, draw_figure_cannon, "Cannon", 20, 41},
    {262, 338, draw_figure_pawn, "Soldier", 23, 41},
    {408, 50, draw_figure_king, "King", 5, 59},     {408, 98, draw_figure_queen, "Gold", 8, 59},
    {408, 146, draw_figure_silver, "Silver", 11, 59}, {408, 194, draw_figure_bishop, "Bishop", 14, 59},
    {408, 242, draw_figure_knight, "Knight", 17, 59}, {408, 290, draw_figure_rook, "Rook", 20, 59},
    {528, 50, draw_figure_lance, "Lance", 5, 74},   {528, 98, draw_figure_pawn, "Pawn", 8, 74},
    {528, 146, draw_figure_shogi_horse, "Horse", 11, 74}, {528, 194, draw_figure_dragon, "Dragon", 14, 74},
    {528, 242, draw_figure_tokin, "Tokin", 17, 74},
    {10, 384, draw_figure_checker, "Checker", 26, 9}, {136, 384, draw_figure_dame, "Dame", 26, 25},
};
// clang-format on

Rect text_cells(int row, int column, std::size_t length) {
  // Row r, column c start at x 8(c-1), y 16(r-1); for "1 - Chess" at row 2, column 4 that is x 24
  // to 24 + 9 * 8 - 1 = 95 and y 16 to 31.
  return {8 * (column - 1), 16 * (row - 1), 8 * (column - 1) + 8 * static_cast<int>(length) - 1,
          16 * row - 1};
}

// Prints the text with a line end on a fresh page, colours set before the position.
PageCopy text_alone(const std::string& text, int row, int column, int fg, int bg) {
  return testing::drawn_alone([&] {
    set_text_colour(static_cast<std::int16_t>(fg), static_cast<std::int16_t>(bg));
    set_text_position(static_cast<std::int16_t>(row), static_cast<std::int16_t>(column));
    print_text(text);
  });
}

PageCopy menu_alone() { return testing::drawn_alone(draw_start_menu); }

TEST(StartMenu, FramesWithFilledHeaderStripsAndTitles) {
  const PageCopy menu = menu_alone();
  int strip_pixels = 0;
  for (const FrameCase& frame : frames) {
    SCOPED_TRACE(frame.title);
    const Rect& s = frame.strip;
    const Rect& o = frame.outer;
    // The strip rectangle must have the listed area; Chess gives 115 * 37 = 4255.
    EXPECT_EQ(s.area(), frame.pixels_filled);
    // Three-pixel yellow bars all round the outer extent and under the strip; the strip grey
    // with its title; the page black just outside the frame.
    EXPECT_TRUE(testing::pixels_are(
        menu, {o.left - 1, o.top - 1, o.right + 1, o.bottom + 1}, [&](int x, int y) {
          // The one-pixel ring just outside the frame must be black.
          if (!o.contains(x, y)) return 0;
          // Title cells inside the strip are left to the later text comparison (-1); the rest of
          // the strip must be grey 8.
          if (s.contains(x, y)) return frame.title_extent.contains(x, y) ? -1 : 8;
          // Yellow bars: the margins left, right and above the strip, the three rows under it, and
          // the bottom three rows; everything else inside the frame goes unchecked.
          if (x < s.left || x > s.right || y < s.top || y <= s.bottom + 3 || y > o.bottom - 3)
            return 14;
          return -1;
        }));
    // The strip holds only grey and the title's yellow glyphs.
    EXPECT_EQ(menu.count(8, s) + menu.count(14, s), s.area());
    strip_pixels += menu.count(8, s);

    const Rect cells = text_cells(frame.title_row, frame.title_column, frame.title.size());
    EXPECT_EQ(cells.left, frame.title_extent.left);
    EXPECT_EQ(cells.right, frame.title_extent.right);
    EXPECT_EQ(cells.top, frame.title_extent.top);
    // The title printed alone in 14 on 8 must match the menu within its cells.
    const PageCopy title = text_alone(frame.title, frame.title_row, frame.title_column, 14, 8);
    EXPECT_TRUE(testing::same_pixels(menu, title, cells));
  }
  // Every grey pixel on the page lies in one of the five strips.
  EXPECT_EQ(menu.count(8), strip_pixels) << "grey outside the strips";
}

TEST(StartMenu, Prompts) {
  const PageCopy menu = menu_alone();
  struct Prompt {
    std::string text;
    int row, column;
    Rect extent;
  };
  for (const Prompt& prompt : {Prompt{"Press number to select game", 23, 52, {408, 352, 623, 367}},
                               Prompt{"or Esc to exit", 24, 59, {464, 368, 575, 383}}}) {
    // "Press number to select game" is 27 characters, so row 23, column 52 spans x 408 to 408 + 27
    // * 8 - 1 = 623.
    const Rect cells = text_cells(prompt.row, prompt.column, prompt.text.size());
    EXPECT_EQ(cells.right, prompt.extent.right);
    EXPECT_EQ(cells.left, prompt.extent.left);
    const PageCopy alone = text_alone(prompt.text, prompt.row, prompt.column, 12, 0);
    EXPECT_TRUE(testing::same_pixels(menu, alone, cells)) << prompt.text;
  }
  // Colour 12 appears nowhere left of x 408 or below y 383, so only in the prompts' area.
  EXPECT_EQ(menu.count(12, {0, 0, 407, 479}), 0);
  EXPECT_EQ(menu.count(12, {0, 384, 639, 479}), 0);
}

// Each figure over a framed box at the same origin, its name to the right in 11 on 0.
TEST(StartMenu, LegendBoxesFiguresAndNames) {
  const PageCopy menu = menu_alone();
  for (const LegendBox& box : legend) {
    SCOPED_TRACE(box.name + " at " + std::to_string(box.cell_x) + "," + std::to_string(box.cell_y));
    // cell_x and cell_y set the origin that both draw_framed_box and the figure read.
    const PageCopy alone = testing::drawn_alone([&] {
      cell_x = static_cast<std::int16_t>(box.cell_x);
      cell_y = static_cast<std::int16_t>(box.cell_y);
      draw_framed_box();
      box.figure();
    });
    EXPECT_TRUE(testing::same_pixels(
        menu, alone, {box.cell_x - 1, box.cell_y - 1, box.cell_x + 41, box.cell_y + 41}));
    const PageCopy name = text_alone(box.name, box.row, box.column, 11, 0);
    EXPECT_TRUE(testing::same_pixels(menu, name, text_cells(box.row, box.column, box.name.size())));
  }
}

// A box's top-left corner: green with light grey to its left and above.
std::vector<int> box_tops_in_column(const PageCopy& page, int x) {
  std::vector<int> tops;
  // y starts at 1 so that y - 1 stays on the page; every x passed in is at least 1 for the same
  // reason.
  for (int y = 1; y < page_height; ++y)
    if (page.at(x, y) == 2 && page.at(x - 1, y) == 7 && page.at(x, y - 1) == 7) tops.push_back(y);
  return tops;
}

TEST(StartMenu, BoxesPerColumn) {
  const PageCopy menu = menu_alone();
  const std::vector<int> six = {50, 98, 146, 194, 242, 290};
  // Columns 10 and 136 have a seventh box at y 384, the Checker and Dame entries.
  EXPECT_EQ(box_tops_in_column(menu, 10), (std::vector<int>{50, 98, 146, 194, 242, 290, 384}));
  EXPECT_EQ(box_tops_in_column(menu, 136), (std::vector<int>{50, 98, 146, 194, 242, 290, 384}));
  EXPECT_EQ(box_tops_in_column(menu, 262), (std::vector<int>{50, 98, 146, 194, 242, 290, 338}));
  EXPECT_EQ(box_tops_in_column(menu, 408), six);
  EXPECT_EQ(box_tops_in_column(menu, 528), (std::vector<int>{50, 98, 146, 194, 242}));
  // Green and colour 1 together must cover exactly 32 boxes of 41 by 41 pixels, one per legend
  // entry.
  EXPECT_EQ(menu.count(2), 32 * 41 * 41 - menu.count(1)) << "boxes other than the legend's";
}

// Program end prints in what the menu leaves; the next cell picture starts from its origin.
TEST(StartMenu, LeavesElevenOnZeroAndTheDamesOrigin) {
  testing::fresh_start_page();
  draw_start_menu();
  // The menu leaves cell_x, cell_y at the origin of its last legend box, the Dame's.
  EXPECT_EQ(cell_x, 136);
  EXPECT_EQ(cell_y, 384);
  const TextState text = text_state();
  EXPECT_EQ(text.row, 27);
  EXPECT_EQ(text.column, 1);
  EXPECT_EQ(text.foreground, 11);
  EXPECT_EQ(text.background, 0);
  print_text("X", false);  // lands at row 27, column 1
  const PageCopy page = PageCopy{};
  const Rect x_cell = text_cells(27, 1, 1);
  EXPECT_GT(page.count(11, x_cell), 0);
  // The cell holds only the foreground 11 and background 0 the menu left.
  EXPECT_EQ(page.count(11, x_cell) + page.count(0, x_cell), x_cell.area());
}

// After a game the page is cleared in the background the game left, and the menu is the same.
TEST(StartMenu, DrawnAgainAfterAGameIsTheSame) {
  const PageCopy first = menu_alone();
  testing::fresh_start_page();
  draw_start_menu();
  // The menu is cleared before the game screen, as when a game starts.
  clear_screen();
  draw_key_help_line();
  draw_xiangqi_board();
  draw_side_panels();
  piece_colour = 0;
  cell_x = 580;
  cell_y = 260;
  draw_figure_king();
  piece_colour = 1;  // as every game screen leaves it
  // This clear must remove everything the game screen painted before the menu is drawn again.
  clear_screen();
  draw_start_menu();
  // Compared over the whole page.
  EXPECT_TRUE(testing::same_pixels(PageCopy{}, first));
}

}  // namespace
}  // namespace quordel
