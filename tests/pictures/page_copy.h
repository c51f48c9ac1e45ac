// Test support for the pictures: a fresh page, a copy of it to read pixels from, and ways to
// show a region as text so that a failure prints the region rather than every pixel.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "shared_state.h"
#include "support/headless.h"

namespace quordel::page_check {

// Every colour slot differs from the others and from 0, so a pixel tells which slot drew it.
inline void set_distinct_colour_slots() {
  box_colour = 2;
  pip_colour = 4;
  label_colour = 7;
  large_glyph_colour = 9;
  piece_colour = 5;
  line_colour = 8;
  board_colour = 6;
  light_square_colour = 3;
  palace_colour = 13;
  river_colour = 10;
}

// The page as the logic's first set_screen_mode leaves it (all colour 0), the shared state at
// its start values and the colour slots told apart.
inline void fresh_picture_page() {
  quordel::fresh_page();
  reset_shared_state();
  set_distinct_colour_slots();
}

// What a cell picture reads and must leave as it found it: the cell origin and the colour slots.
struct PictureInputs {
  std::int16_t x, y, box, pip, label, large_glyph, piece, line, board, light_square, palace, river;
  static PictureInputs now() {
    return {cell_x,        cell_y,
            box_colour,    pip_colour,
            label_colour,  large_glyph_colour,
            piece_colour,  line_colour,
            board_colour,  light_square_colour,
            palace_colour, river_colour};
  }
  bool operator==(const PictureInputs&) const = default;
};

struct Bounds {
  int x0, y0, x1, y1;
  bool operator==(const Bounds&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Bounds& b) {
  return out << "x " << b.x0 << "-" << b.x1 << ", y " << b.y0 << "-" << b.y1;
}

class PageCopy {
 public:
  PageCopy() : pixels_(page_indices()) {}

  int at(int x, int y) const { return pixels_[y * page_width + x]; }

  // Rows y0 to y1 of columns x0 to x1, one line per row: '.' for colour 0, else the colour's
  // hexadecimal digit.
  std::string art(int x0, int y0, int x1, int y1) const {
    std::string text;
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) text += at(x, y) == 0 ? '.' : "0123456789ABCDEF"[at(x, y)];
      text += '\n';
    }
    return text;
  }

  // The columns of row y in colour c, as runs such as "4-7,18-22".
  std::string runs(int y, int colour) const {
    std::string text;
    for (int x = 0; x < page_width; ++x) {
      if (at(x, y) != colour) continue;
      int end = x;
      while (end + 1 < page_width && at(end + 1, y) == colour) ++end;
      if (!text.empty()) text += ',';
      text += end == x ? std::to_string(x) : std::to_string(x) + "-" + std::to_string(end);
      x = end;
    }
    return text;
  }

  int count(int colour) const { return static_cast<int>(std::ranges::count(pixels_, colour)); }

  // The smallest box holding every pixel that is not colour 0; none on an empty page.
  std::optional<Bounds> drawn_bounds() const {
    std::optional<Bounds> b;
    for (int y = 0; y < page_height; ++y)
      for (int x = 0; x < page_width; ++x) {
        if (at(x, y) == 0) continue;
        if (!b) b = Bounds{x, y, x, y};
        b->x0 = std::min(b->x0, x), b->y0 = std::min(b->y0, y);
        b->x1 = std::max(b->x1, x), b->y1 = std::max(b->y1, y);
      }
    return b;
  }

  // "" when both pages are equal; else where they differ, with both versions of that region.
  friend std::string differences(const PageCopy& expected, const PageCopy& actual) {
    std::optional<Bounds> b;
    for (int y = 0; y < page_height; ++y)
      for (int x = 0; x < page_width; ++x) {
        if (expected.at(x, y) == actual.at(x, y)) continue;
        if (!b) b = Bounds{x, y, x, y};
        b->x0 = std::min(b->x0, x), b->y0 = std::min(b->y0, y);
        b->x1 = std::max(b->x1, x), b->y1 = std::max(b->y1, y);
      }
    if (!b) return "";
    return "pages differ in x " + std::to_string(b->x0) + "-" + std::to_string(b->x1) + ", y " +
           std::to_string(b->y0) + "-" + std::to_string(b->y1) + "\nexpected:\n" +
           expected.art(b->x0, b->y0, b->x1, b->y1) + "actual:\n" +
           actual.art(b->x0, b->y0, b->x1, b->y1);
  }

 private:
  std::vector<std::uint8_t> pixels_;
};

}  // namespace quordel::page_check
