/*
 * Checks the small and large glyphs that label ranks and files. Each glyph must keep to its
 * expected extent from the cell origin, use only its colour slot, leave the cell origin and the
 * slots unchanged, and add pixels without erasing the ones under it. glyphs builds each family
 * from the digit and letter routine tables, using one shared extent plus per-name exceptions. The
 * Glyphs fixture's helpers run each check over a whole family, and the shape tests compare exact
 * pixel art. Each drawing starts on a fresh picture page.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "picture_inputs.h"
#include "pictures/pictures.h"
#include "support/page_checks.h"

namespace quordel {
namespace {

using testing::PageCopy;
using testing::Rect;

// One glyph under test: its name, used for matching exceptions and in traces, its drawing routine
// and its expected drawn bounds.
struct Glyph {
  std::string name;
  PictureRoutine draw;
  Rect extent;  // offsets from the cell origin
};

// Replaces the shared extent of every glyph whose name equals name.
struct Exception {
  const char* name;
  Rect extent;
};

// The glyphs as the boards and the panels reach them: ranks 1 to 10 and files 1 to 10. Most
// fill their whole box; the exceptions are narrower (or, the large "I", taller).
std::vector<Glyph> glyphs(const PictureRoutine (&digits)[11], const PictureRoutine (&letters)[11],
                          Rect extent, std::initializer_list<Exception> exceptions) {
  std::vector<Glyph> all;
  for (int rank = 1; rank <= 10; ++rank)
    all.push_back({std::to_string(rank % 10), digits[rank], extent});
  for (int file = 1; file <= 10; ++file)
    all.push_back({std::string(1, static_cast<char>('A' + file - 1)), letters[file], extent});
  // A name with no matching glyph changes nothing.
  for (const Exception& e : exceptions)
    for (Glyph& glyph : all)
      if (glyph.name == e.name) glyph.extent = e.extent;
  return all;
}

// The small "3" is open on the left: its bars start at column 2.
const std::vector<Glyph> small_glyphs = glyphs(small_digits, small_letters, {1, 1, 10, 10},
                                               {{"3", {2, 1, 10, 10}}, {"I", {3, 1, 8, 10}}});
// The large "I" spans columns 8 to 32 and starts at row 3, one row above the shared top.
const std::vector<Glyph> large_glyphs =
    glyphs(large_digits, large_letters, {4, 4, 36, 36}, {{"I", {8, 3, 32, 36}}});

static_assert(small_digits[0] == small_digits[10] && large_digits[0] == large_digits[10],
              "rank 10 is labelled with the digit 0");

class Glyphs : public ::testing::Test {
 protected:
  void SetUp() override { fresh_picture_page(); }

  // Draws `glyph` at (x, y) on a fresh page and returns the page.
  static PageCopy drawn_alone(const Glyph& glyph, int x, int y) {
    fresh_picture_page();
    cell_x = static_cast<std::int16_t>(x);
    cell_y = static_cast<std::int16_t>(y);
    glyph.draw();
    return PageCopy{};
  }

  // Draws each glyph at (300, 200) and checks its inputs, bounds and colour. slot refers to the
  // global colour slot itself, so its value is read after each fresh page.
  static void expect_in_box_and_slot(const std::vector<Glyph>& family, const std::int16_t& slot) {
    for (const Glyph& glyph : family) {
      SCOPED_TRACE("glyph " + glyph.name);
      fresh_picture_page();
      cell_x = 300;
      cell_y = 200;
      const PictureInputs before = PictureInputs::now();
      glyph.draw();
      EXPECT_EQ(PictureInputs::now(), before);
      const PageCopy page;
      const Rect& e = glyph.extent;
      // Comparing the whole bound catches both a pixel outside the extent and an extent the glyph
      // does not reach. The art adds a 2-pixel margin on each side.
      EXPECT_EQ(page.drawn_bounds(),
                (Rect{300 + e.left, 200 + e.top, 300 + e.right, 200 + e.bottom}))
          << page.art({300 + e.left - 2, 200 + e.top - 2, 300 + e.right + 2, 200 + e.bottom + 2});
      // The slot's page-wide count must equal every pixel that is not 0, so no pixel of any other
      // colour is drawn.
      EXPECT_EQ(page.count(slot), page_width * page_height - page.count(0))
          << "a pixel in another colour than the glyph's slot";
    }
  }

  // Over a cell already painted in another colour, drawn twice: the glyph's pixels are those
  // it draws alone, and every other pixel keeps the colour under it.
  static void expect_adds_and_erases_nothing(const std::vector<Glyph>& family,
                                             const std::int16_t& slot) {
    for (const Glyph& glyph : family) {
      SCOPED_TRACE("glyph " + glyph.name);
      // The reference has the glyph alone on a blank page, so its non-zero pixels are exactly the
      // ones the glyph draws.
      const PageCopy alone = drawn_alone(glyph, 60, 80);
      fresh_picture_page();
      // The colour-3 block runs from 55 to 106 and holds either family's extent at (60, 80), the
      // large one reaching 64 to 96.
      draw_line_box(55, 75, 106, 126, 3, Shape::filled_box);
      cell_x = 60;
      cell_y = 80;
      glyph.draw();
      // A second pass over the glyph's own pixels must leave the page unchanged.
      glyph.draw();
      const PageCopy over;
      int wrong = 0;
      // This window reaches 5 pixels past the block, so the pixels just outside the block must
      // stay 0.
      for (int y = 70; y <= 130; ++y)
        for (int x = 50; x <= 110; ++x) {
          const bool under = x >= 55 && x <= 106 && y >= 75 && y <= 126;
          // The expected pixel is the slot colour where the glyph draws alone, 3 elsewhere under
          // the block, and 0 beyond the block.
          const int expected = alone.at(x, y) != 0 ? slot : under ? 3 : 0;
          wrong += over.at(x, y) != expected;
        }
      EXPECT_EQ(wrong, 0) << over.art({50, 70, 110, 130});
    }
  }
};

TEST_F(Glyphs, SmallGlyphsStayInTheirTenByTenBoxInLabelColour) {
  expect_in_box_and_slot(small_glyphs, label_colour);
}

TEST_F(Glyphs, LargeGlyphsFillTheirFrameInTheLargeGlyphColour) {
  expect_in_box_and_slot(large_glyphs, large_glyph_colour);
}

TEST_F(Glyphs, DrawingAddsPixelsAndErasesNothing) {
  {
    SCOPED_TRACE("small");
    expect_adds_and_erases_nothing(small_glyphs, label_colour);
  }
  {
    SCOPED_TRACE("large");
    expect_adds_and_erases_nothing(large_glyphs, large_glyph_colour);
  }
}

// Offsets 0 to 11 in both directions, so the untouched border shows too; 7 is the label colour.
TEST_F(Glyphs, SmallGlyphShapes) {
  // The small "3" starts its bars at column 2 rather than column 1 like "0" and "8", which is why
  // small_glyphs gives it an exception.
  const std::pair<PictureRoutine, const char*> cases[] = {
      {draw_small_digit_1,
       "............\n"
       ".....77.....\n"
       "....777.....\n"
       "...7777.....\n"
       "..77.77.....\n"
       ".77..77.....\n"
       ".7...77.....\n"
       ".....77.....\n"
       ".....77.....\n"
       ".7777777777.\n"
       ".7777777777.\n"
       "............\n"},
      {draw_small_digit_7,
       "............\n"
       ".7777777777.\n"
       ".7777777777.\n"
       "........777.\n"
       ".......777..\n"
       "......777...\n"
       ".....777....\n"
       "....777.....\n"
       "...777......\n"
       "..777.......\n"
       ".777........\n"
       "............\n"},
      {draw_small_digit_0,
       "............\n"
       "..77777777..\n"
       ".7777777777.\n"
       ".77......77.\n"
       ".77......77.\n"
       ".77......77.\n"
       ".77......77.\n"
       ".77......77.\n"
       ".77......77.\n"
       ".7777777777.\n"
       "..77777777..\n"
       "............\n"},
      {draw_small_digit_8,
       "............\n"
       "..77777777..\n"
       ".7777777777.\n"
       ".77......77.\n"
       ".77......77.\n"
       "..77777777..\n"
       "..77777777..\n"
       ".77......77.\n"
       ".77......77.\n"
       ".7777777777.\n"
       "..77777777..\n"
       "............\n"},
      {draw_small_digit_3,
       "............\n"
       "..77777777..\n"
       "..777777777.\n"
       ".........77.\n"
       ".........77.\n"
       ".....77777..\n"
       ".....77777..\n"
       ".........77.\n"
       ".........77.\n"
       "..777777777.\n"
       "..77777777..\n"
       "............\n"},
      {draw_small_letter_g,
       "............\n"
       ".7777777777.\n"
       ".7777777777.\n"
       ".77.........\n"
       ".77.........\n"
       ".77...77777.\n"
       ".77...77777.\n"
       ".77......77.\n"
       ".77......77.\n"
       ".7777777777.\n"
       ".7777777777.\n"
       "............\n"},
  };
  for (const auto& [draw, expected] : cases) {
    fresh_picture_page();
    draw();
    EXPECT_EQ(PageCopy{}.art({0, 0, 11, 11}), expected);
  }
}

TEST_F(Glyphs, LargeZeroHasRoundedCornersWithFilletsAndAnEmptyInside) {
  draw_large_digit_0();
  const PageCopy page;
  // c is the large glyph colour, which the art below writes as 9.
  const int c = large_glyph_colour;
  // The top-left corner, offsets 3 to 11; the other three mirror it.
  EXPECT_EQ(page.art({3, 3, 11, 11}),
            ".........\n"
            "...999999\n"
            "..9999999\n"
            ".99999999\n"
            ".99999999\n"
            ".99999999\n"
            ".9999999.\n"
            ".999999..\n"
            ".99999...\n");
  for (int x = 4; x <= 36; ++x)
    for (int y = 4; y <= 36; ++y) {
      const int mx = std::min(x - 4, 36 - x), my = std::min(y - 4, 36 - y);  // from the near edge
      // The corner is cut where mx + my <= 1. (4, 4), (5, 4) and (4, 5) stay 0, which shows as the
      // dots at the art's top-left.
      const bool notch = mx + my <= 1;
      // The 5-pixel stroke fills the hollow's corner with three pixels: (mx, my) = (5, 5), (5, 6)
      // and (6, 5). At (9, 9) and (10, 9) the pixel is set, but (11, 9) is already empty inside.
      const bool fillet = (mx == 5 && my == 5) || (mx + my == 11 && (mx == 5 || my == 5));
      const bool inside = mx >= 5 && my >= 5;
      const int expected = notch ? 0 : inside ? (fillet ? c : 0) : c;
      EXPECT_EQ(page.at(x, y), expected) << "at (" << x << ", " << y << ")";
    }
}

TEST_F(Glyphs, LargeSlantedStrokesMeetTheirBars) {
  draw_large_digit_1();
  const PageCopy one;
  // Each string lists the columns of one row. In row 17 of the "1", the slanted stroke at columns
  // 4 to 7 stands apart from the stem at 18 to 22.
  EXPECT_EQ(one.runs(4, large_glyph_colour), "17-22");
  EXPECT_EQ(one.runs(17, large_glyph_colour), "4-7,18-22");
  fresh_picture_page();
  draw_large_digit_7();
  const PageCopy seven;
  EXPECT_EQ(seven.runs(9, large_glyph_colour), "32-35");
  EXPECT_EQ(seven.runs(36, large_glyph_colour), "5-8");
}

// The middle bar stops two columns short of a rounded side, with one pixel above and one below
// its end; columns 32 to 36 (4 to 8 on the left) of rows 17 to 23.
TEST_F(Glyphs, LargeRoundedWaists) {
  // Columns 35 and 36 are empty in rows 19 to 21, and column 36 is also empty in rows 18 and 22,
  // so the outline steps in by two columns at the waist.
  const char* right_waist =
      "99999\n"
      "9999.\n"
      "999..\n"
      "999..\n"
      "999..\n"
      "9999.\n"
      "99999\n";
  const std::pair<const char*, PictureRoutine> cases[] = {
      {"3", draw_large_digit_3}, {"B", draw_large_letter_b}, {"8", draw_large_digit_8}};
  for (const auto& [name, draw] : cases) {
    SCOPED_TRACE(name);
    fresh_picture_page();
    draw();
    EXPECT_EQ(PageCopy{}.art({32, 17, 36, 23}), right_waist);
  }
  // The "8" is rounded on both sides, so its left waist must be the mirror image of the right.
  fresh_picture_page();
  draw_large_digit_8();
  EXPECT_EQ(PageCopy{}.art({4, 17, 8, 23}),
            "99999\n"
            ".9999\n"
            "..999\n"
            "..999\n"
            "..999\n"
            ".9999\n"
            "99999\n");
}

}  // namespace
}  // namespace quordel
