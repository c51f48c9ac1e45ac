// A snapshot of the drawing page for pixel tests, with the checks they share. A failed check
// prints only the region that differs.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/host.h"
#include "platform/platform.h"
#include "shared_state.h"

namespace quordel::testing {

struct Rect {
  int left, top, right, bottom;  // inclusive
  bool contains(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
  int area() const { return (right - left + 1) * (bottom - top + 1); }
};

inline constexpr Rect whole_page = {0, 0, page_width - 1, page_height - 1};

class PageProbe {
 public:
  PageProbe() = default;
  explicit PageProbe(std::vector<std::uint8_t> pixels) : pixels_(std::move(pixels)) {}

  static PageProbe take() {
    PageProbe probe;
    probe.pixels_.resize(static_cast<std::size_t>(page_width) * page_height);
    copy_page(probe.pixels_.data());
    return probe;
  }

  int at(int x, int y) const { return pixels_[static_cast<std::size_t>(y) * page_width + x]; }

  int count(int colour, Rect r = whole_page) const {
    int n = 0;
    for (int y = r.top; y <= r.bottom; ++y)
      for (int x = r.left; x <= r.right; ++x) n += at(x, y) == colour;
    return n;
  }

  // The smallest rectangle holding every pixel of the colour within r; empty when none.
  std::optional<Rect> bounds(int colour, Rect r = whole_page) const {
    std::optional<Rect> box;
    for (int y = r.top; y <= r.bottom; ++y)
      for (int x = r.left; x <= r.right; ++x) {
        if (at(x, y) != colour) continue;
        if (!box) box = Rect{x, y, x, y};
        box->left = std::min(box->left, x);
        box->right = std::max(box->right, x);
        box->top = std::min(box->top, y);
        box->bottom = std::max(box->bottom, y);
      }
    return box;
  }

  // The pixels of r as hex digits, one row per line.
  std::string picture(Rect r) const {
    std::ostringstream out;
    out << "region x " << r.left << ".." << r.right << ", y " << r.top << ".." << r.bottom << ":\n";
    for (int y = r.top; y <= r.bottom; ++y) {
      for (int x = r.left; x <= r.right; ++x) out << "0123456789abcdef"[at(x, y) & 15];
      out << '\n';
    }
    return out.str();
  }

  const std::vector<std::uint8_t>& pixels() const { return pixels_; }

 private:
  std::vector<std::uint8_t> pixels_;
};

// Every pixel of r for which `expected` says a colour must have it.
inline ::testing::AssertionResult pixels_are(const PageProbe& page, Rect r,
                                             const std::function<int(int, int)>& expected) {
  std::optional<Rect> bad;
  int count = 0;
  for (int y = r.top; y <= r.bottom; ++y)
    for (int x = r.left; x <= r.right; ++x) {
      const int want = expected(x, y);
      if (want < 0 || page.at(x, y) == want) continue;
      ++count;
      if (!bad) bad = Rect{x, y, x, y};
      bad->left = std::min(bad->left, x);
      bad->right = std::max(bad->right, x);
      bad->top = std::min(bad->top, y);
      bad->bottom = std::max(bad->bottom, y);
    }
  if (!bad) return ::testing::AssertionSuccess();
  const Rect shown = {bad->left, bad->top, std::min(bad->right, bad->left + 63),
                      std::min(bad->bottom, bad->top + 31)};
  std::ostringstream out;
  out << count << " pixels differ, first at (" << bad->left << "," << bad->top << "); actual\n"
      << page.picture(shown) << "wanted\n";
  for (int y = shown.top; y <= shown.bottom; ++y) {
    for (int x = shown.left; x <= shown.right; ++x) {
      const int want = expected(x, y);
      out << (want < 0 ? '.' : "0123456789abcdef"[want & 15]);
    }
    out << '\n';
  }
  return ::testing::AssertionFailure() << out.str();
}

inline ::testing::AssertionResult all_of_colour(const PageProbe& page, Rect r, int colour) {
  return pixels_are(page, r, [colour](int, int) { return colour; });
}

// The two pages agree on every pixel of r.
inline ::testing::AssertionResult same_pixels(const PageProbe& actual, const PageProbe& expected,
                                              Rect r = whole_page) {
  return pixels_are(actual, r, [&expected](int x, int y) { return expected.at(x, y); });
}

// Rows of hex digits (or '.' for "any") laid over the page from (left, top).
inline ::testing::AssertionResult matches_art(const PageProbe& page, int left, int top,
                                              const std::vector<std::string>& art) {
  const int width = static_cast<int>(art.front().size());
  const Rect r = {left, top, left + width - 1, top + static_cast<int>(art.size()) - 1};
  return pixels_are(page, r, [&](int x, int y) {
    const char c = art[y - top][x - left];
    if (c == '.') return -1;
    return c <= '9' ? c - '0' : c - 'a' + 10;
  });
}

// The ten colour settings as start-up leaves them.
inline void set_start_colours() {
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

// A fresh 640x480 page and the shared variables at their start-up values.
inline void fresh_start_page() {
  reset_platform();
  reset_shared_state();
  set_start_colours();
  set_screen_mode(12);
}

// A page on which only `draw` has painted, taken on a fresh page; the current page is lost.
inline PageProbe drawn_alone(const std::function<void()>& draw) {
  fresh_start_page();
  draw();
  return PageProbe::take();
}

}  // namespace quordel::testing
