// The drawing rules, pixel by pixel.
#include <gtest/gtest.h>

#include "support/headless.h"

namespace quordel {
namespace {

using testing::PageCopy;

class Page : public ::testing::Test {
 protected:
  void SetUp() override { testing::fresh_page(); }
};

// The region of a small drawing near the origin, offset so that nothing is clipped.
constexpr int ox = 100, oy = 100;
std::string region(int width, int height) {
  return PageCopy{}.art({ox, oy, ox + width - 1, oy + height - 1});
}
void line(float x1, float y1, float x2, float y2, std::int16_t colour = 1) {
  draw_line_box(ox + x1, oy + y1, ox + x2, oy + y2, colour, Shape::line);
}

struct LineCase {
  const char* name;
  float x1, y1, x2, y2;
  const char* expected;
};

// From the centre of a 9x9 square into each octant: the other coordinate moves by half a pixel
// per step, so every other pixel is a tie that rounds away from zero.
// clang-format off
const LineCase line_cases[] = {
  {"east-south-east", 4, 4, 8, 6,
   ".........\n.........\n.........\n.........\n....1....\n.....11..\n.......11\n.........\n.........\n"},
  {"south-south-east", 4, 4, 6, 8,
   ".........\n.........\n.........\n.........\n....1....\n.....1...\n.....1...\n......1..\n......1..\n"},
  {"south-south-west", 4, 4, 2, 8,
   ".........\n.........\n.........\n.........\n....1....\n....1....\n...1.....\n...1.....\n..1......\n"},
  {"west-south-west", 4, 4, 0, 6,
   ".........\n.........\n.........\n.........\n....1....\n..11.....\n11.......\n.........\n.........\n"},
  {"west-north-west", 4, 4, 0, 2,
   ".........\n.........\n1........\n.11......\n...11....\n.........\n.........\n.........\n.........\n"},
  {"north-north-west", 4, 4, 2, 0,
   "..1......\n...1.....\n...1.....\n....1....\n....1....\n.........\n.........\n.........\n.........\n"},
  {"north-north-east", 4, 4, 6, 0,
   "......1..\n......1..\n.....1...\n.....1...\n....1....\n.........\n.........\n.........\n.........\n"},
  {"east-north-east", 4, 4, 8, 2,
   ".........\n.........\n........1\n......11.\n....11...\n.........\n.........\n.........\n.........\n"},
  {"diagonal", 8, 8, 0, 0,
   "1........\n.1.......\n..1......\n...1.....\n....1....\n.....1...\n......1..\n.......1.\n........1\n"},
  {"horizontal, right to left", 7, 1, 2, 1,
   ".........\n..111111.\n.........\n.........\n.........\n.........\n.........\n.........\n.........\n"},
  {"vertical", 3, 2, 3, 5,
   ".........\n.........\n...1.....\n...1.....\n...1.....\n...1.....\n.........\n.........\n.........\n"},
  {"single point", 5, 6, 5, 6,
   ".........\n.........\n.........\n.........\n.........\n.........\n.....1...\n.........\n.........\n"},
  {"coordinates round to nearest, ties to even", 0.5f, 0.5f, 4.5f, 1.4f,
   "11.......\n..111....\n.........\n.........\n.........\n.........\n.........\n.........\n.........\n"},
};
// clang-format on

TEST_F(Page, LinesInEveryOctant) {
  for (const auto& c : line_cases) {
    testing::fresh_page();
    line(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(region(9, 9), c.expected) << c.name;
  }
}

// The step is summed in single precision: after nine additions of 1/6 the sum is just below
// 1.5, so x = 9 stays on row 1 where 9 x (1/6) would have rounded to row 2.
TEST_F(Page, LineSumsTheSlopeInSinglePrecision) {
  draw_line_box(0, 0, 12, 2, 1, Shape::line);
  EXPECT_EQ(PageCopy{}.art({0, 0, 12, 2}),
            "111..........\n"
            "...1111111...\n"
            "..........111\n");
}

TEST_F(Page, OnlyTheLowFourBitsOfTheColourCount) {
  line(0, 0, 2, 0, 16 + 12);
  line(0, 1, 2, 1, -1);
  EXPECT_EQ(region(3, 2), "ccc\nfff\n");
}

TEST_F(Page, OutlineIsFourLines) {
  draw_line_box(ox + 1, oy + 1, ox + 5, oy + 3, 4, Shape::outline);
  EXPECT_EQ(region(7, 5),
            ".......\n"
            ".44444.\n"
            ".4...4.\n"
            ".44444.\n"
            ".......\n");
}

TEST_F(Page, FilledBoxInEveryCornerOrder) {
  const char* expected =
      "......\n"
      ".2222.\n"
      ".2222.\n"
      ".2222.\n"
      "......\n";
  const float corners[4][4] = {{1, 1, 4, 3}, {4, 3, 1, 1}, {4, 1, 1, 3}, {1, 3, 4, 1}};
  for (const auto& c : corners) {
    testing::fresh_page();
    draw_line_box(ox + c[0], oy + c[1], ox + c[2], oy + c[3], 2, Shape::filled_box);
    EXPECT_EQ(region(6, 5), expected) << c[0] << "," << c[1] << " " << c[2] << "," << c[3];
  }
}

TEST_F(Page, FilledBoxCoversWordBoundaries) {
  // x from 3 to 17 crosses the eight-pixel words at 8 and 16.
  draw_line_box(3, 0, 17, 0, 9, Shape::filled_box);
  draw_line_box(9, 1, 12, 1, 9, Shape::filled_box);
  EXPECT_EQ(PageCopy{}.art({0, 0, 19, 1}),
            "...999999999999999..\n"
            ".........9999.......\n");
}

TEST_F(Page, FullPageBoxAndClearScreen) {
  draw_line_box(-10, -10, 1000, 1000, 5, Shape::filled_box);
  EXPECT_EQ(PageCopy{}.count(5), page_width * page_height);
  set_text_colour(std::nullopt, 3);
  set_text_position(10, 10);
  clear_screen();
  EXPECT_EQ(PageCopy{}.count(3), page_width * page_height);
  EXPECT_EQ(text_state().row, 1);
  EXPECT_EQ(text_state().column, 1);
}

TEST_F(Page, LastPointIsTheSecondPointOfTheCallBefore) {
  draw_line_box(ox + 1, oy + 1, ox + 3, oy + 1, 1, Shape::line);
  draw_line_box_from_last(ox + 3, oy + 3, 2, Shape::line);
  draw_line_box_from_last(ox + 5, oy + 4, 3, Shape::filled_box);
  draw_line_box_from_last(ox + 6, oy + 4, 4, Shape::line);
  EXPECT_EQ(region(7, 5),
            ".......\n"
            ".112...\n"
            "...2...\n"
            "...333.\n"
            "...3344\n");
}

TEST_F(Page, LastPointStartsAtTheCentre) {
  draw_line_box_from_last(322, 240, 7, Shape::line);
  EXPECT_EQ(PageCopy{}.art({319, 239, 323, 241}), ".....\n.777.\n.....\n");
}

TEST_F(Page, SetPixelRoundsAndClips) {
  set_pixel(ox + 2.5f, oy + 1.5f, 6);  // ties to even: (102, 102)
  set_pixel(-0.5f, 0, 7);              // -0.5 rounds to 0: on the page
  set_pixel(-0.6f, 1, 7);              // off the page
  set_pixel(640, 479, 7);
  EXPECT_EQ(region(4, 3), "....\n....\n..6.\n");
  EXPECT_EQ(PageCopy{}.art({0, 0, 1, 1}), "7.\n..\n");
  EXPECT_EQ(PageCopy{}.count(7), 1);
}

TEST_F(Page, ClippedLineKeepsThePixelsOfTheWholeLine) {
  // From x = -3 the sum reaches x = 0 at 1.5, which rounds up: the on-page part is what the
  // whole line would draw there.
  draw_line_box(-3, 0, 7, 5, 1, Shape::line);
  EXPECT_EQ(PageCopy{}.art({0, 0, 8, 5}),
            ".........\n"
            ".........\n"
            "11.......\n"
            "..11.....\n"
            "....11...\n"
            "......11.\n");
  EXPECT_EQ(PageCopy{}.count(1), 8);
}

TEST_F(Page, ClippingAtEveryEdge) {
  draw_line_box(630, 470, 650, 490, 1, Shape::line);         // leaves at the bottom right
  draw_line_box(-32768, 5, 32767, 5, 2, Shape::line);        // far off both sides
  draw_line_box(5, -32768, 5, 32767, 3, Shape::line);        // far off top and bottom
  draw_line_box(-500, -500, -10, -20, 4, Shape::line);       // wholly off
  draw_line_box(700, 10, 800, 20, 4, Shape::outline);        // wholly off
  draw_line_box(-1e30f, 100, 1e30f, 100, 6, Shape::line);    // absurdly far
  draw_line_box(636, 476, 700, 500, 9, Shape::filled_box);   // partly off
  draw_line_box(-40, -40, 1e9f, -1, 10, Shape::filled_box);  // wholly off
  const PageCopy page;
  EXPECT_EQ(page.count(1), 6);  // (630,470) .. (635,475); (636..639) are under the box
  EXPECT_EQ(page.count(2), page_width - 1);
  EXPECT_EQ(page.count(3), page_height - 1);
  EXPECT_EQ(page.count(4), 0);
  EXPECT_EQ(page.count(6), page_width);
  EXPECT_EQ(page.count(9), 16);
  EXPECT_EQ(page.count(10), 0);
  EXPECT_EQ(page.at(639, 479), 9);
}

TEST_F(Page, ClippedOutlineDrawsItsVisibleSides) {
  draw_line_box(-5, 2, 3, 4, 1, Shape::outline);
  EXPECT_EQ(PageCopy{}.art({0, 1, 4, 5}),
            ".....\n"
            "1111.\n"
            "...1.\n"
            "1111.\n"
            ".....\n");
}

TEST_F(Page, ScreenModeOnlyOnce) {
  draw_line_box(0, 0, 9, 9, 4, Shape::filled_box);
  set_text_colour(11, 1);
  set_text_position(5, 6);
  draw_line_box(1, 1, 2, 2, 4, Shape::line);
  set_screen_mode(12);
  EXPECT_EQ(PageCopy{}.count(4), 100);
  const TextState text = text_state();
  EXPECT_EQ(text.row, 5);
  EXPECT_EQ(text.column, 6);
  EXPECT_EQ(text.foreground, 11);
  EXPECT_EQ(text.background, 1);
  draw_line_box_from_last(4, 2, 5, Shape::line);
  EXPECT_EQ(PageCopy{}.art({2, 2, 4, 2}), "555\n");
}

TEST_F(Page, FirstScreenModeClearsThePage) {
  reset_platform();
  draw_line_box(0, 0, 9, 9, 4, Shape::filled_box);  // before any mode: drawn, then cleared
  set_text_colour(3, 2);
  set_screen_mode(12);
  EXPECT_EQ(PageCopy{}.count(0), page_width * page_height);
  const TextState text = text_state();
  EXPECT_EQ(text.foreground, 15);
  EXPECT_EQ(text.background, 0);
}

TEST_F(Page, VersionMovesWhenPainting) {
  const auto before = page_version();
  set_pixel(1, 1, 1);
  const auto after_pixel = page_version();
  EXPECT_GT(after_pixel, before);
  print_text("x");
  EXPECT_GT(page_version(), after_pixel);
}

TEST_F(Page, RgbaUsesThePalette) {
  set_pixel(0, 0, 6);
  set_pixel(1, 0, 9);
  std::vector<std::uint8_t> rgba(page_width * page_height * 4);
  copy_page_rgba(rgba.data());
  const std::vector<std::uint8_t> first(rgba.begin(), rgba.begin() + 12);
  EXPECT_EQ(first, (std::vector<std::uint8_t>{0xAA, 0x55, 0x00, 0xFF, 0x55, 0x55, 0xFF, 0xFF, 0, 0,
                                              0, 0xFF}));
}

// ---- Flood fill ---------------------------------------------------------------------------

TEST_F(Page, FloodFillsAClosedShape) {
  draw_line_box(10, 10, 20, 20, 14, Shape::outline);
  flood_fill(15, 15, 8, 14);
  EXPECT_EQ(PageCopy{}.count(8), 9 * 9);
  EXPECT_EQ(PageCopy{}.count(8, {11, 11, 19, 19}), 9 * 9);
  EXPECT_EQ(PageCopy{}.count(14), 40);
}

TEST_F(Page, FloodFillFromTheBorderOrOffThePageDoesNothing) {
  draw_line_box(10, 10, 20, 20, 14, Shape::outline);
  const PageCopy before;
  flood_fill(10, 15, 8, 14);
  flood_fill(-1, 15, 8, 14);
  flood_fill(15, 480, 8, 14);
  EXPECT_TRUE(PageCopy{} == before);
}

TEST_F(Page, FloodFillLeaksThroughAGap) {
  draw_line_box(10, 10, 20, 20, 14, Shape::outline);
  set_pixel(20, 15, 0);
  flood_fill(15, 15, 8, 14);
  EXPECT_EQ(PageCopy{}.count(8), page_width * page_height - 39);
}

TEST_F(Page, FloodFillStopsOnlyAtTheBorderColour) {
  // Concentric outlines in the border colour with other colours between them: the ring between
  // the two is painted over whatever it holds, the inner square is not reached.
  draw_line_box(10, 10, 30, 30, 14, Shape::outline);
  draw_line_box(15, 15, 25, 25, 14, Shape::outline);
  draw_line_box(12, 12, 13, 28, 3, Shape::filled_box);
  draw_line_box(17, 17, 23, 23, 5, Shape::filled_box);
  flood_fill(11, 11, 8, 14);
  EXPECT_EQ(PageCopy{}.count(8), 19 * 19 - 11 * 11);
  EXPECT_EQ(PageCopy{}.count(3), 0);
  EXPECT_EQ(PageCopy{}.count(5), 7 * 7);
}

TEST_F(Page, FloodFillEndsWhenPixelsAlreadyHoldTheFillColour) {
  draw_line_box(10, 10, 40, 30, 14, Shape::outline);
  draw_line_box(11, 11, 25, 29, 8, Shape::filled_box);
  draw_line_box(30, 15, 35, 20, 8, Shape::outline);
  flood_fill(20, 20, 8, 14);
  EXPECT_EQ(PageCopy{}.count(8), 29 * 19);
  // The fill in the border colour itself.
  testing::fresh_page();
  draw_line_box(10, 10, 40, 30, 14, Shape::outline);
  flood_fill(20, 20, 14, 14);
  EXPECT_EQ(PageCopy{}.count(14), 31 * 21);
}

TEST_F(Page, FloodFillOfAnEmptyPageAndAMaze) {
  flood_fill(320, 240, 2, 15);
  EXPECT_EQ(PageCopy{}.count(2), page_width * page_height);
  // A comb: the fill must find its way down every tooth and back up.
  testing::fresh_page();
  for (int x = 0; x < page_width; x += 4) {
    draw_line_box(static_cast<float>(x), 1, static_cast<float>(x), 478, 15, Shape::line);
    draw_line_box(static_cast<float>(x + 2), 0, static_cast<float>(x + 2), 477, 15, Shape::line);
  }
  flood_fill(1, 0, 2, 15);
  EXPECT_EQ(PageCopy{}.count(2), page_width * page_height - PageCopy{}.count(15));
}

}  // namespace
}  // namespace quordel
