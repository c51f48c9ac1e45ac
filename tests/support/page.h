// The tests' one way to read the page: a copy of it taken at one moment, read as pixels, as rows
// of hexadecimal digits, or as text cells; and the pages to draw on.
//
//   fresh_start_page();                   // or fresh_page(), or drawn_alone(draw)
//   draw_framed_box();
//   const PageCopy page;                  // the page as it is now
//   page.at(x, y); page.count(colour, {x0, y0, x1, y1}); page.bounds(colour);
//   EXPECT_EQ(page.art({0, 0, 3, 1}), ".a..\n..f.\n");
//   page.text_row(30); page.cell_foreground(30, 1);
//
// HeadlessRunner::page() returns one too. The checks that print a differing region on failure
// are in support/page_checks.h.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace quordel::testing {

struct Rect {
  int left, top, right, bottom;  // inclusive
  bool contains(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
  int area() const { return (right - left + 1) * (bottom - top + 1); }
  bool operator==(const Rect&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Rect& r);

inline constexpr Rect whole_page = {0, 0, page_width - 1, page_height - 1};

class PageCopy {
 public:
  // The page as it is now.
  PageCopy();
  explicit PageCopy(std::vector<std::uint8_t> pixels) : pixels_(std::move(pixels)) {}

  // The palette index at (x, y); 0 off the page.
  int at(int x, int y) const;
  // Pixels of the colour within r, clipped to the page.
  int count(int colour, Rect r = whole_page) const;
  // The smallest rectangle holding every pixel of the colour within r; none when there is none.
  std::optional<Rect> bounds(int colour, Rect r = whole_page) const;
  // The smallest rectangle holding every pixel that is not colour 0.
  std::optional<Rect> drawn_bounds() const;
  // The columns of row y in the colour, as runs such as "4-7,18-22".
  std::string runs(int y, int colour) const;
  // The pixels of r clipped to the page, one line per row, each ended by '\n': '.' for colour 0,
  // else the colour's hexadecimal digit ('1'-'9', 'a'-'f').
  std::string art(Rect r) const;
  // The characters on a text row (1 to 30) as recognised from the cells' pixels: a cell of one
  // colour reads as ' ', a cell that matches no glyph in two colours as '?'. Trailing blanks kept.
  std::string text_row(int row) const;
  // The foreground colour of a printed cell (the colour of its glyph pixels), or none for a cell
  // of one colour or one that is no glyph.
  std::optional<std::uint8_t> cell_foreground(int row, int column) const;

  // Palette indices, 640 x 480, row-major.
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }
  bool operator==(const PageCopy&) const = default;

 private:
  std::vector<std::uint8_t> pixels_;
};

// A new page as the program's first set_screen_mode makes it (reset_platform included); the
// shared state is left alone.
void fresh_page();
// The ten colour settings as start-up leaves them.
void set_start_colours();
// A fresh page, the shared variables at their start values and the ten colour settings as
// start-up leaves them.
void fresh_start_page();
// The page on which only `draw` has painted, on a fresh start page; the current page is lost.
PageCopy drawn_alone(const std::function<void()>& draw);

}  // namespace quordel::testing
