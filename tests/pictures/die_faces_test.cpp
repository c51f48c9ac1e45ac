/*
 * Checks the die-face pictures, each of which fills the 41 by 41 cell at cell_x, cell_y in
 * box_colour and adds that many 9 by 9 pips in pip_colour. Faces 1 to 3 are checked for exact pip
 * places, and faces 10 and 11 for exact column layouts. regions_of finds the pips by flood fill
 * over a page copy, pip_corners orders their corners, and column_runs reads one column as runs.
 * Each drawing starts from a fresh picture page, so only that face's pixels are counted.
 */
#include <gtest/gtest.h>

#include <algorithm>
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

class DieFaces : public ::testing::Test {
 protected:
  void SetUp() override { fresh_picture_page(); }
};

// The regions of one colour joined over the eight neighbours, as their bounds and pixel counts:
// two pips that touched, even at a corner, would come out as one region.
std::vector<std::pair<Rect, int>> regions_of(const PageCopy& page, int colour) {
  std::vector<std::pair<Rect, int>> regions;
  std::vector<bool> seen(page_width * page_height);
  for (int y = 0; y < page_height; ++y)
    for (int x = 0; x < page_width; ++x) {
      // A pixel already seen belongs to an earlier region. Each region is seeded by its first
      // pixel in row-major order.
      if (page.at(x, y) != colour || seen[y * page_width + x]) continue;
      Rect b{x, y, x, y};
      int size = 0;
      // The stack holds pixels that are marked seen but not yet expanded. Marking them on push
      // rather than on pop keeps any pixel from entering the stack twice.
      std::vector<std::pair<int, int>> todo{{x, y}};
      seen[y * page_width + x] = true;
      while (!todo.empty()) {
        auto [px, py] = todo.back();
        todo.pop_back();
        ++size;
        // The bounds grow one pixel at a time. A pip whose corner is at (16, 16) ends with left 16
        // and right 24, so right - left is 8.
        b = {std::min(b.left, px), std::min(b.top, py), std::max(b.right, px),
             std::max(b.bottom, py)};
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            const int nx = px + dx, ny = py + dy;
            if (nx < 0 || ny < 0 || nx >= page_width || ny >= page_height) continue;
            if (page.at(nx, ny) != colour || seen[ny * page_width + nx]) continue;
            seen[ny * page_width + nx] = true;
            todo.push_back({nx, ny});
          }
      }
      regions.push_back({b, size});
    }
  return regions;
}

// The top-left corners of the pips, as offsets from the origin (0, 0), in page order.
std::vector<std::pair<int, int>> pip_corners(const PageCopy& page) {
  std::vector<std::pair<int, int>> corners;
  for (const auto& [b, size] : regions_of(page, pip_colour)) corners.push_back({b.left, b.top});
  // Sorts by row, then by column: (28, 4) comes before (4, 28) because its top, 4, is smaller.
  std::sort(corners.begin(), corners.end(), [](auto a, auto b) {
    return std::pair(a.second, a.first) < std::pair(b.second, b.first);
  });
  return corners;
}

// Runs of colour down column x, written as "start-end" even when a run is a single pixel ("0-0").
// y jumps to each run's end so that no run is reported twice.
std::string column_runs(const PageCopy& page, int x, int colour) {
  std::string text;
  for (int y = 0; y < page_height; ++y) {
    if (page.at(x, y) != colour) continue;
    int end = y;
    while (end + 1 < page_height && page.at(x, end + 1) == colour) ++end;
    if (!text.empty()) text += ',';
    text += std::to_string(y) + "-" + std::to_string(end);
    y = end;
  }
  return text;
}

TEST_F(DieFaces, EachFaceFillsItsCellWithThatManySeparateSquarePips) {
  for (int value = 1; value <= 11; ++value) {
    SCOPED_TRACE("face " + std::to_string(value));
    fresh_picture_page();
    cell_x = 100;
    cell_y = 200;
    const PictureInputs before = PictureInputs::now();
    die_faces[value]();
    EXPECT_EQ(PictureInputs::now(), before);
    const PageCopy page;
    EXPECT_EQ(page.drawn_bounds(), (Rect{100, 200, 140, 240}));
    // The counts cover the whole page, so this also shows that neither colour appears outside the
    // cell: all 41 * 41 = 1681 pixels are box or pip.
    EXPECT_EQ(page.count(box_colour) + page.count(pip_colour), 41 * 41);
    const auto pips = regions_of(page, pip_colour);
    // A failed ASSERT ends the whole test, not just this face. The failure message includes the
    // cell's art.
    ASSERT_EQ(pips.size(), static_cast<std::size_t>(value)) << page.art({100, 200, 140, 240});
    for (const auto& [b, size] : pips) {
      // 81 pixels inside a 9 by 9 bound means the pip is a solid square.
      EXPECT_EQ(size, 81);
      EXPECT_EQ(b.right - b.left, 8);
      EXPECT_EQ(b.bottom - b.top, 8);
      // At least one pixel of the body between a pip and the cell's edge.
      EXPECT_TRUE(b.left > 100 && b.top > 200 && b.right < 140 && b.bottom < 240)
          << page.art({100, 200, 140, 240});
    }
  }
}

TEST_F(DieFaces, FacesOneToThreeUseTheCentreAndTheRisingDiagonal) {
  using Corners = std::vector<std::pair<int, int>>;
  // The corners sit 12 apart. Pips at offsets 4, 16 and 28 span 4 to 12, 16 to 24 and 28 to 36,
  // leaving a 4-pixel margin inside the 0 to 40 cell.
  const std::pair<PictureRoutine, Corners> cases[] = {
      {draw_die_face_1, {{16, 16}}},
      {draw_die_face_2, {{28, 4}, {4, 28}}},
      {draw_die_face_3, {{28, 4}, {16, 16}, {4, 28}}},
  };
  for (const auto& [draw, corners] : cases) {
    SCOPED_TRACE(corners.size());
    fresh_picture_page();
    draw();
    const PageCopy page;
    EXPECT_EQ(pip_corners(page), corners) << page.art({0, 0, 40, 40});
  }
}

TEST_F(DieFaces, FourPipColumnsOfFacesTenAndElevenHaveOnePixelGaps) {
  draw_die_face_10();
  const PageCopy ten;
  // Face 10's middle column holds four 9-row pips, with box pixels at rows 0, 10, 20, 30 and 40.
  // Columns 8 and 32 hold three pips each, giving 4 + 3 + 3 = 10.
  EXPECT_EQ(column_runs(ten, 20, pip_colour), "1-9,11-19,21-29,31-39");
  EXPECT_EQ(column_runs(ten, 20, box_colour), "0-0,10-10,20-20,30-30,40-40");
  EXPECT_EQ(column_runs(ten, 8, pip_colour), "4-12,16-24,28-36");
  EXPECT_EQ(column_runs(ten, 32, pip_colour), "4-12,16-24,28-36");

  fresh_picture_page();
  draw_die_face_11();
  const PageCopy eleven;
  // These columns cross the two outer pip columns (4 to 12 and 28 to 36), each of which holds four
  // pips, while the middle column holds three: 4 + 3 + 4 = 11.
  for (int x : {4, 8, 12, 28, 32, 36}) {
    SCOPED_TRACE(x);
    EXPECT_EQ(column_runs(eleven, x, pip_colour), "1-9,11-19,21-29,31-39");
  }
  EXPECT_EQ(column_runs(eleven, 20, pip_colour), "4-12,16-24,28-36");
}

TEST_F(DieFaces, ALaterFaceLeavesOnlyItselfInTheCell) {
  cell_x = 20;
  cell_y = 60;
  // Face 3 has corner pips that face 1 does not draw, so the pages match only if face 1 repaints
  // its whole cell.
  draw_die_face_3();
  draw_die_face_1();
  const PageCopy both;
  fresh_picture_page();
  cell_x = 20;
  cell_y = 60;
  draw_die_face_1();
  const PageCopy one;
  EXPECT_TRUE(testing::same_pixels(both, one));
}

TEST_F(DieFaces, FaceInASidePanelBoxCoversItsFillAndNotItsOutline) {
  // The panel box's outline lies one pixel outside the 41 by 41 fill.
  draw_line_box(19, 59, 61, 101, line_colour, Shape::outline);
  const PageCopy before;
  cell_x = 20;
  cell_y = 60;
  draw_die_face_11();
  const PageCopy after;
  int wrong = 0;
  for (int y = 0; y < page_height; ++y)
    for (int x = 0; x < page_width; ++x) {
      const bool inside = x >= 20 && x <= 60 && y >= 60 && y <= 100;
      const int colour = after.at(x, y);
      // Inside the fill, a pixel must be in box or pip colour. Outside it, including the outline
      // ring at columns 19 and 61, a pixel must match the page as it was before the face was
      // drawn.
      if (inside ? colour != box_colour && colour != pip_colour : colour != before.at(x, y))
        ++wrong;
    }
  EXPECT_EQ(wrong, 0) << after.art({18, 58, 62, 102});
  EXPECT_EQ(after.count(line_colour), before.count(line_colour));
}

TEST_F(DieFaces, ColoursAreReadFromTheSlotsAtTheCall) {
  box_colour = 14;
  pip_colour = 12;
  draw_die_face_5();
  const PageCopy page;
  // Five pips of 81 pixels leave 1681 - 405 = 1276 pixels in colour 14, so both slots are read
  // when the face draws.
  EXPECT_EQ(page.count(14), 41 * 41 - 5 * 81);
  EXPECT_EQ(page.count(12), 5 * 81);
}

}  // namespace
}  // namespace quordel
