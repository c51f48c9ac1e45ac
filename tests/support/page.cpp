/*
 * PageCopy takes one snapshot of the page through copy_page, and every query then reads that copy.
 * at() gives 0 off the page, and the rectangle queries first clip their rectangle to the page.
 * Text is read by comparing each 8×16 cell with the glyphs of font_8x16. The free functions reset
 * the platform, and for a start page also the shared state and the colour settings, before
 * set_screen_mode(12), giving a page for tests to draw on.
 */
#include "support/page.h"

#include <algorithm>
#include <array>

#include "platform/host.h"
#include "shared_state.h"

namespace quordel {
extern const std::array<std::uint8_t, 4096> font_8x16;
}

namespace quordel::testing {

std::ostream& operator<<(std::ostream& out, const Rect& r) {
  return out << "x " << r.left << "-" << r.right << ", y " << r.top << "-" << r.bottom;
}

namespace {

// A rectangle entirely off the page can come out with left > right, for example {700, 0, 800, 10}
// gives left 700 and right 639; the loops over it then run zero times.
Rect clipped(Rect r) {
  return {std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, page_width - 1),
          std::min(r.bottom, page_height - 1)};
}

struct CellReading {
  char character;
  std::optional<std::uint8_t> foreground;
};

// Printable ASCII first, so that a cell reads as the character a test most likely printed.
CellReading read_cell(const PageCopy& page, int row, int column) {
  // row and column are 1-based and index the pixels directly, with no clipping. Row 30, column 2
  // starts at y 464, x 8.
  auto at = [&, &pixels = page.pixels()](int x, int y) {
    return pixels[(16 * (row - 1) + y) * page_width + 8 * (column - 1) + x];
  };
  const std::uint8_t first = at(0, 0);
  bool uniform = true;
  for (int y = 0; y < glyph_height && uniform; ++y) {
    for (int x = 0; x < glyph_width; ++x) uniform = uniform && at(x, y) == first;
  }
  // A cell of one colour reads as a blank with no foreground, whatever that colour is.
  if (uniform) return {' ', std::nullopt};
  auto matches = [&](int code) -> std::optional<std::uint8_t> {
    std::optional<std::uint8_t> ink, paper;
    for (int y = 0; y < glyph_height; ++y) {
      const std::uint8_t bits = font_8x16[code * glyph_height + y];
      for (int x = 0; x < glyph_width; ++x) {
        // Bit 7 of each font byte is the leftmost pixel. The first pixel of each kind fixes the
        // ink or paper colour, and every later pixel of that kind must equal it.
        auto& colour = (bits >> (7 - x)) & 1 ? ink : paper;
        if (!colour) colour = at(x, y);
        if (*colour != at(x, y)) return std::nullopt;
      }
    }
    // This rejects a glyph with no set bits, or one whose ink and paper are the same colour.
    if (!ink || (paper && *ink == *paper)) return std::nullopt;
    return ink;
  };
  for (int code = 33; code < 256; ++code) {
    if (auto ink = matches(code)) return {static_cast<char>(code), ink};
  }
  for (int code = 1; code < 33; ++code) {
    if (auto ink = matches(code)) return {static_cast<char>(code), ink};
  }
  // Code 0 is never tried, so a cell matching no glyph from 1 to 255 reads as '?'.
  return {'?', std::nullopt};
}

}  // namespace

// The vector is sized to page_width × page_height before copy_page writes into it.
PageCopy::PageCopy() : pixels_(static_cast<std::size_t>(page_width) * page_height) {
  copy_page(pixels_.data());
}

int PageCopy::at(int x, int y) const {
  if (x < 0 || x >= page_width || y < 0 || y >= page_height) return 0;
  return pixels_[static_cast<std::size_t>(y) * page_width + x];
}

int PageCopy::count(int colour, Rect r) const {
  r = clipped(r);
  int n = 0;
  for (int y = r.top; y <= r.bottom; ++y)
    for (int x = r.left; x <= r.right; ++x) n += at(x, y) == colour;
  return n;
}

namespace {

// The smallest box round the pixels of `r` that `wanted` picks.
template <typename Wanted>
std::optional<Rect> bounds_where(const PageCopy& page, Rect r, Wanted wanted) {
  std::optional<Rect> box;
  for (int y = r.top; y <= r.bottom; ++y)
    for (int x = r.left; x <= r.right; ++x) {
      if (!wanted(page.at(x, y))) continue;
      // The first pixel that is picked seeds the box, and the min/max updates then widen it.
      if (!box) box = Rect{x, y, x, y};
      box->left = std::min(box->left, x);
      box->right = std::max(box->right, x);
      box->top = std::min(box->top, y);
      box->bottom = std::max(box->bottom, y);
    }
  return box;
}

}  // namespace

std::optional<Rect> PageCopy::bounds(int colour, Rect r) const {
  return bounds_where(*this, clipped(r), [colour](int c) { return c == colour; });
}

std::optional<Rect> PageCopy::drawn_bounds() const {
  return bounds_where(*this, whole_page, [](int c) { return c != 0; });
}

std::string PageCopy::runs(int y, int colour) const {
  std::string text;
  for (int x = 0; x < page_width; ++x) {
    if (at(x, y) != colour) continue;
    int end = x;
    while (end + 1 < page_width && at(end + 1, y) == colour) ++end;
    if (!text.empty()) text += ',';
    text += end == x ? std::to_string(x) : std::to_string(x) + "-" + std::to_string(end);
    // Jumping to end skips the rest of the run. Colour at x 4 to 7 and at 18 gives "4-7,18".
    x = end;
  }
  return text;
}

std::string PageCopy::art(Rect r) const {
  r = clipped(r);
  std::string text;
  for (int y = r.top; y <= r.bottom; ++y) {
    for (int x = r.left; x <= r.right; ++x)
      text += at(x, y) == 0 ? '.' : "0123456789abcdef"[at(x, y) & 15];
    text += '\n';
  }
  return text;
}

std::string PageCopy::text_row(int row) const {
  std::string text;
  for (int column = 1; column <= text_columns; ++column)
    text += read_cell(*this, row, column).character;
  return text;
}

std::optional<std::uint8_t> PageCopy::cell_foreground(int row, int column) const {
  return read_cell(*this, row, column).foreground;
}

void fresh_page() {
  reset_platform();
  set_screen_mode(12);
}

void set_start_colours() {
  box_colour = 2;
  pip_colour = 1;
  label_colour = 7;
  large_glyph_colour = 1;
  piece_colour = 1;
  line_colour = 7;
  board_colour = 6;
  light_square_colour = 3;
  palace_colour = 13;
  river_colour = 9;
}

void fresh_start_page() {
  reset_platform();
  reset_shared_state();
  set_start_colours();
  set_screen_mode(12);
}

PageCopy drawn_alone(const std::function<void()>& draw) {
  // The whole platform and the shared state are reset first, so the returned copy shows only what
  // draw painted on a start page.
  fresh_start_page();
  draw();
  return PageCopy{};
}

}  // namespace quordel::testing
