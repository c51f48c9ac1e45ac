/*
 * Checks the framed box and the side panels. A framed box fills the 41 by 41 cell at cell_x,
 * cell_y in box_colour and rings it one pixel outside in line_colour. The side panels draw twelve
 * such boxes at fixed places, in two columns of six. framed_box_pixel gives the expected colour of
 * any pixel for one box, and the tests compare whole pages against it, so a pixel drawn anywhere
 * else fails.
 */
#include <gtest/gtest.h>

#include <array>

#include "pictures/pictures.h"
#include "shared_state.h"
#include "support/page_checks.h"

namespace quordel {
namespace {

using testing::fresh_start_page;
using testing::PageCopy;
using testing::Rect;

// A box at x 580 ends at 620, with its ring at 621, which is the right edge checked below.
constexpr std::array<int, 2> panel_x = {20, 580};
constexpr std::array<int, 6> panel_y = {60, 120, 180, 260, 320, 380};

// 2 inside the 41 by 41 box at (x, y), 7 on the ring one pixel outside, `outside` elsewhere.
int framed_box_pixel(int x, int y, int box_x, int box_y, int outside) {
  if (Rect{box_x, box_y, box_x + 40, box_y + 40}.contains(x, y)) return 2;
  if (Rect{box_x - 1, box_y - 1, box_x + 41, box_y + 41}.contains(x, y)) return 7;
  return outside;
}

TEST(FramedBox, FillsTheCellAndRingsIt) {
  fresh_start_page();
  cell_x = 10;
  cell_y = 50;
  draw_framed_box();
  const PageCopy page = PageCopy{};

  EXPECT_TRUE(testing::pixels_are(page, testing::whole_page,
                                  [](int x, int y) { return framed_box_pixel(x, y, 10, 50, 0); }));
  // The ring is 43 by 43 minus the 41 by 41 fill: 1849 - 1681 = 168.
  EXPECT_EQ(page.count(7), 168);
  // The art starts two pixels above and left of the cell, so it shows the ring's corner at (9, 49)
  // and the fill from (10, 50).
  EXPECT_TRUE(testing::matches_art(page, 8, 48,
                                   {
                                       ".....",
                                       ".7777",
                                       ".7222",
                                       ".7222",
                                   }));
  EXPECT_EQ(cell_x, 10);
  EXPECT_EQ(cell_y, 50);
}

TEST(FramedBox, ReadsItsColoursFromTheSettings) {
  fresh_start_page();
  box_colour = 4;
  line_colour = 12;
  cell_x = 100;
  cell_y = 100;
  draw_framed_box();
  const PageCopy page = PageCopy{};
  EXPECT_EQ(page.count(4), 41 * 41);
  EXPECT_EQ(page.count(12), 168);
}

TEST(SidePanels, AreTwelveFramedBoxes) {
  const PageCopy framed = testing::drawn_alone([] {
    for (int x : panel_x)
      for (int y : panel_y) {
        cell_x = static_cast<std::int16_t>(x);
        cell_y = static_cast<std::int16_t>(y);
        draw_framed_box();
      }
  });
  const PageCopy panels = testing::drawn_alone([] {
    cell_x = -7;  // the panels stand at fixed places and leave the origin alone
    cell_y = 9;
    draw_side_panels();
    EXPECT_EQ(cell_x, -7);
    EXPECT_EQ(cell_y, 9);
  });
  // Twelve boxes drawn one by one at the panel places must match the panel routine's page exactly.
  EXPECT_TRUE(testing::same_pixels(panels, framed));
  // 12 boxes of 1681 fill pixels each; no ring overlaps another box.
  EXPECT_EQ(panels.count(2), 12 * 41 * 41);
  EXPECT_EQ(panels.count(7), 12 * 168);
  const auto frame_bounds = panels.bounds(7);
  ASSERT_TRUE(frame_bounds);
  EXPECT_EQ(frame_bounds->left, 19);
  EXPECT_EQ(frame_bounds->right, 621);
  EXPECT_EQ(frame_bounds->top, 59);
  EXPECT_EQ(frame_bounds->bottom, 421);
}

// Whatever a game drew into the panels goes; everything around them stays.
TEST(SidePanels, RepaintTheBoxesOverWhatIsThereAndNothingElse) {
  fresh_start_page();
  // A page in colour 5 with a line crossing the panels and a colour-1 block over the whole of the
  // first panel's ring, so both the fill and the ring must be repainted.
  draw_line_box(0, 0, 639, 479, 5, Shape::filled_box);
  draw_line_box(25, 65, 600, 400, 1, Shape::line);
  draw_line_box(18, 58, 62, 102, 1, Shape::filled_box);
  const PageCopy before = PageCopy{};
  draw_side_panels();
  const PageCopy once = PageCopy{};
  draw_side_panels();
  const PageCopy twice = PageCopy{};

  EXPECT_TRUE(testing::pixels_are(once, testing::whole_page, [&](int x, int y) {
    for (int bx : panel_x)
      for (int by : panel_y)
        if (Rect{bx - 1, by - 1, bx + 41, by + 41}.contains(x, y))
          return framed_box_pixel(x, y, bx, by, -1);
    return before.at(x, y);
  }));
  // A second pass changes nothing.
  EXPECT_TRUE(testing::same_pixels(twice, once));
}

}  // namespace
}  // namespace quordel
