// Checks of a page copy for GoogleTest: a failure prints the region that differs, not every
// pixel.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/page.h"

namespace quordel::testing {

// Every pixel of r for which `expected` gives a colour (not -1) has it.
inline ::testing::AssertionResult pixels_are(const PageCopy& page, Rect r,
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
  std::string wanted;
  for (int y = shown.top; y <= shown.bottom; ++y) {
    for (int x = shown.left; x <= shown.right; ++x) {
      const int want = expected(x, y);
      wanted += want < 0 ? '?' : want == 0 ? '.' : "0123456789abcdef"[want & 15];
    }
    wanted += '\n';
  }
  return ::testing::AssertionFailure() << count << " pixels differ, first at (" << bad->left << ","
                                       << bad->top << "); region " << shown << ", actual\n"
                                       << page.art(shown) << "wanted\n"
                                       << wanted;
}

inline ::testing::AssertionResult all_of_colour(const PageCopy& page, Rect r, int colour) {
  return pixels_are(page, r, [colour](int, int) { return colour; });
}

// The two pages agree on every pixel of r.
inline ::testing::AssertionResult same_pixels(const PageCopy& actual, const PageCopy& expected,
                                              Rect r = whole_page) {
  return pixels_are(actual, r, [&expected](int x, int y) { return expected.at(x, y); });
}

// Rows of hexadecimal digits, as PageCopy::art writes them ('.' for colour 0, '?' for any
// colour), laid over the page from (left, top).
inline ::testing::AssertionResult matches_art(const PageCopy& page, int left, int top,
                                              const std::vector<std::string>& art) {
  const int width = static_cast<int>(art.front().size());
  const Rect r = {left, top, left + width - 1, top + static_cast<int>(art.size()) - 1};
  return pixels_are(page, r, [&](int x, int y) {
    const char c = art[y - top][x - left];
    if (c == '?') return -1;
    if (c == '.') return 0;
    return c <= '9' ? c - '0' : c - 'a' + 10;
  });
}

}  // namespace quordel::testing
