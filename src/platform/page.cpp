// The drawing page: 640x480 palette indices, lines, boxes, pixels and the flood fill.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/core.h"

namespace quordel {
namespace detail {
namespace {

static_assert(std::endian::native == std::endian::little,
              "copy_page relies on the words holding their pixels in memory order");

alignas(64) std::array<std::atomic<std::uint64_t>, page_words> page_words_;
std::atomic<std::uint64_t> version_{0};
bool mode_in_force_ = false;
float last_x_ = page_width / 2, last_y_ = page_height / 2;

// Far enough off the page that no clipped line or box differs, small enough for exact
// integer arithmetic on differences.
constexpr double coordinate_limit = 1 << 30;

// Nearest pixel, ties to even (the default rounding mode).
std::int64_t to_pixel(float coordinate) {
  const double rounded = std::nearbyint(static_cast<double>(coordinate));
  if (!(rounded > -coordinate_limit)) return static_cast<std::int64_t>(-coordinate_limit);
  if (rounded > coordinate_limit) return static_cast<std::int64_t>(coordinate_limit);
  return static_cast<std::int64_t>(rounded);
}

std::uint8_t low_nibble(std::int16_t colour) { return static_cast<std::uint8_t>(colour & 15); }

constexpr std::uint64_t byte_mask(int first, int last) {
  const std::uint64_t upto_last =
      last == 7 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * (last + 1))) - 1;
  const std::uint64_t below_first = (std::uint64_t{1} << (8 * first)) - 1;
  return upto_last & ~below_first;
}

void plot(std::int64_t x, std::int64_t y, std::uint8_t colour) {
  if (x < 0 || x >= page_width || y < 0 || y >= page_height) return;
  put_pixel(static_cast<int>(x), static_cast<int>(y), colour);
}

// Steps the longer axis one pixel at a time from the first point to the second. The other
// coordinate starts at the first point's and has the slope added to it in single precision at
// every step, the running sum rounded half away from zero for each pixel. Steps whose long-axis
// coordinate lies off the page are skipped, but the sum is carried over them by the same
// additions, so a clipped line draws the very pixels of the unclipped one (only beyond 2^20
// skipped steps, which no 16-bit coordinate reaches, is the sum taken by one multiplication).
void draw_line(float fx1, float fy1, float fx2, float fy2, std::uint8_t colour) {
  const std::int64_t x1 = to_pixel(fx1), y1 = to_pixel(fy1), x2 = to_pixel(fx2), y2 = to_pixel(fy2);
  const bool x_major = std::llabs(x2 - x1) >= std::llabs(y2 - y1);
  const std::int64_t major1 = x_major ? x1 : y1, major2 = x_major ? x2 : y2;
  const std::int64_t minor1 = x_major ? y1 : x1, minor2 = x_major ? y2 : x2;
  const std::int64_t major_limit = x_major ? page_width : page_height;
  const std::int64_t steps = std::llabs(major2 - major1);
  const std::int64_t direction = major2 >= major1 ? 1 : -1;
  // What the other coordinate gains per step.
  const float slope =
      steps == 0 ? 0.0f : static_cast<float>(minor2 - minor1) / static_cast<float>(steps);

  // The steps k with major1 + direction * k on the page.
  std::int64_t first_step, last_step;
  if (direction > 0) {
    first_step = std::max<std::int64_t>(0, -major1);
    last_step = std::min(steps, major_limit - 1 - major1);
  } else {
    first_step = std::max<std::int64_t>(0, major1 - (major_limit - 1));
    last_step = std::min(steps, major1);
  }
  if (first_step > last_step) return;

  float minor = static_cast<float>(minor1);
  if (first_step <= (std::int64_t{1} << 20)) {
    for (std::int64_t k = 0; k < first_step; ++k) minor += slope;
  } else {
    minor += slope * static_cast<float>(first_step);
  }
  for (std::int64_t k = first_step; k <= last_step; ++k) {
    const std::int64_t major = major1 + direction * k;
    const auto rounded = static_cast<std::int64_t>(std::round(minor));
    if (x_major) {
      plot(major, rounded, colour);
    } else {
      plot(rounded, major, colour);
    }
    minor += slope;
  }
}

void draw_filled_box(float fx1, float fy1, float fx2, float fy2, std::uint8_t colour) {
  std::int64_t x1 = to_pixel(fx1), y1 = to_pixel(fy1), x2 = to_pixel(fx2), y2 = to_pixel(fy2);
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  x1 = std::max<std::int64_t>(x1, 0);
  y1 = std::max<std::int64_t>(y1, 0);
  x2 = std::min<std::int64_t>(x2, page_width - 1);
  y2 = std::min<std::int64_t>(y2, page_height - 1);
  if (x1 > x2 || y1 > y2) return;
  fill_rect(static_cast<int>(x1), static_cast<int>(y1), static_cast<int>(x2), static_cast<int>(y2),
            colour);
}

void draw_shape(float x1, float y1, float x2, float y2, std::int16_t colour, Shape shape) {
  const std::uint8_t index = low_nibble(colour);
  switch (shape) {
    case Shape::line:
      draw_line(x1, y1, x2, y2, index);
      break;
    case Shape::outline:
      draw_line(x1, y1, x2, y1, index);
      draw_line(x2, y1, x2, y2, index);
      draw_line(x2, y2, x1, y2, index);
      draw_line(x1, y2, x1, y1, index);
      break;
    case Shape::filled_box:
      draw_filled_box(x1, y1, x2, y2, index);
      break;
  }
  last_x_ = x2;
  last_y_ = y2;
  mark_painted();
}

// The flood fill's rows as bit sets of 64-pixel blocks, bit i for pixel 64 * block + i.
constexpr int block_width = 64;
constexpr int blocks_per_row = page_width / block_width;
static_assert(page_width % block_width == 0);

struct Seed {
  int x, y;
};

// The pixels the fill in progress has reached, and the runs it has still to look at. Both are
// kept from one fill to the next so that no fill allocates; each fill clears the rows it marked.
std::array<std::uint64_t, page_height * blocks_per_row> reached_{};
std::vector<Seed> seeds_;

// The pixels of a block that hold the colour.
std::uint64_t colour_bits(int y, int block, std::uint8_t colour) {
  constexpr std::uint64_t low7 = 0x7F7F7F7F7F7F7F7F;
  const std::uint64_t pattern = spread(colour);
  const int first_word = y * words_per_row + block * (block_width / pixels_per_word);
  std::uint64_t bits = 0;
  for (int k = 0; k < block_width / pixels_per_word; ++k) {
    const std::uint64_t differ = load_word(first_word + k) ^ pattern;
    // The top bit of every byte that is zero, i.e. of every pixel in the colour; no carry
    // crosses a byte.
    const std::uint64_t same = ~(((differ & low7) + low7) | differ | low7);
    // Gathers the eight top bits into the top byte, pixel k of the word at bit 56 + k.
    bits |= ((same >> 7) * 0x0102040810204080) >> 56 << (k * pixels_per_word);
  }
  return bits;
}

// The pixels of a block that lie in the run from left to right.
std::uint64_t run_bits(int block, int left, int right) {
  const int first = std::max(left - block * block_width, 0);
  const int last = std::min(right - block * block_width, block_width - 1);
  return ~std::uint64_t{0} >> (block_width - 1 - last) & ~std::uint64_t{0} << first;
}

}  // namespace

std::uint64_t load_word(int index) { return page_words_[index].load(std::memory_order_relaxed); }

void store_word(int index, std::uint64_t value) {
  page_words_[index].store(value, std::memory_order_relaxed);
}

std::uint8_t pixel_at(int x, int y) {
  const std::uint64_t word = load_word(y * words_per_row + x / pixels_per_word);
  return static_cast<std::uint8_t>(word >> (8 * (x % pixels_per_word)));
}

void put_pixel(int x, int y, std::uint8_t colour) {
  const int index = y * words_per_row + x / pixels_per_word;
  const int shift = 8 * (x % pixels_per_word);
  const std::uint64_t word = load_word(index);
  store_word(index, (word & ~(std::uint64_t{0xFF} << shift)) | (std::uint64_t{colour} << shift));
}

void fill_rect(int x0, int y0, int x1, int y1, std::uint8_t colour) {
  const std::uint64_t pattern = spread(colour);
  const int first_word = x0 / pixels_per_word, last_word = x1 / pixels_per_word;
  const std::uint64_t head_mask = first_word == last_word
                                      ? byte_mask(x0 % pixels_per_word, x1 % pixels_per_word)
                                      : byte_mask(x0 % pixels_per_word, 7);
  const std::uint64_t tail_mask = byte_mask(0, x1 % pixels_per_word);
  for (int y = y0; y <= y1; ++y) {
    const int row = y * words_per_row;
    auto blend = [&](int index, std::uint64_t mask) {
      if (mask == ~std::uint64_t{0}) {
        store_word(index, pattern);
      } else {
        store_word(index, (load_word(index) & ~mask) | (pattern & mask));
      }
    };
    blend(row + first_word, head_mask);
    if (first_word == last_word) continue;
    for (int w = first_word + 1; w < last_word; ++w) store_word(row + w, pattern);
    blend(row + last_word, tail_mask);
  }
}

void mark_painted() {
  // One writer: a plain increment published with release is enough.
  version_.store(version_.load(std::memory_order_relaxed) + 1, std::memory_order_release);
}

void reset_page() {
  for (auto& word : page_words_) word.store(0, std::memory_order_relaxed);
  mode_in_force_ = false;
  last_x_ = page_width / 2;
  last_y_ = page_height / 2;
  mark_painted();
}

}  // namespace detail

using namespace detail;

void set_screen_mode(std::int16_t mode, std::source_location where) {
  begin_operation();
  if (mode != 12) {
    raise_error(error_illegal_function_call, where);
    return;
  }
  if (mode_in_force_) return;
  reset_page();
  reset_text();
  mode_in_force_ = true;
}

void clear_screen() {
  begin_operation();
  fill_rect(0, 0, page_width - 1, page_height - 1, low_nibble(background_colour()));
  set_cursor(1, 1);
  mark_painted();
}

void draw_line_box(float x1, float y1, float x2, float y2, std::int16_t colour, Shape shape) {
  begin_operation();
  draw_shape(x1, y1, x2, y2, colour, shape);
}

void draw_line_box_from_last(float x2, float y2, std::int16_t colour, Shape shape) {
  begin_operation();
  draw_shape(last_x_, last_y_, x2, y2, colour, shape);
}

void set_pixel(float x, float y, std::int16_t colour) {
  begin_operation();
  plot(to_pixel(x), to_pixel(y), low_nibble(colour));
  mark_painted();
}

// Paints whole runs of a row at a time and remembers every pixel it has reached, so that
// pixels already in the fill colour are crossed once and the fill always ends. Rows are taken
// 64 pixels at a time as bit sets, so a run's ends and the runs beside it are found a block at
// a time.
void flood_fill(float fx, float fy, std::int16_t fill_colour, std::int16_t border_colour) {
  begin_operation();
  const std::int64_t start_x = to_pixel(fx), start_y = to_pixel(fy);
  if (start_x < 0 || start_x >= page_width || start_y < 0 || start_y >= page_height) return;
  const std::uint8_t fill = low_nibble(fill_colour), border = low_nibble(border_colour);
  if (pixel_at(static_cast<int>(start_x), static_cast<int>(start_y)) == border) return;

  auto open = [&](int y, int block) {
    return ~(reached_[y * blocks_per_row + block] | colour_bits(y, block, border));
  };
  seeds_.assign(1, {static_cast<int>(start_x), static_cast<int>(start_y)});
  int first_row = seeds_[0].y, last_row = seeds_[0].y;
  while (!seeds_.empty()) {
    const Seed seed = seeds_.back();
    seeds_.pop_back();
    const int y = seed.y, seed_block = seed.x / block_width, seed_bit = seed.x % block_width;
    const std::uint64_t closed_at_seed = ~open(y, seed_block);
    if (closed_at_seed >> seed_bit & 1) continue;

    int block = seed_block;
    std::uint64_t closed = closed_at_seed & ~std::uint64_t{0} >> (block_width - 1 - seed_bit);
    while (closed == 0 && --block >= 0) closed = ~open(y, block);
    const int left = closed == 0 ? 0 : block * block_width + block_width - std::countl_zero(closed);
    block = seed_block;
    closed = closed_at_seed & ~std::uint64_t{0} << seed_bit;
    while (closed == 0 && ++block < blocks_per_row) closed = ~open(y, block);
    const int right =
        closed == 0 ? page_width - 1 : block * block_width + std::countr_zero(closed) - 1;

    for (block = left / block_width; block <= right / block_width; ++block) {
      reached_[y * blocks_per_row + block] |= run_bits(block, left, right);
    }
    first_row = std::min(first_row, y);
    last_row = std::max(last_row, y);
    fill_rect(left, y, right, y, fill);

    // A seed at the first pixel of every open run beside this one.
    for (const int beside : {y - 1, y + 1}) {
      if (beside < 0 || beside >= page_height) continue;
      std::uint64_t open_before = 0;
      for (block = left / block_width; block <= right / block_width; ++block) {
        const std::uint64_t open_here = open(beside, block) & run_bits(block, left, right);
        for (std::uint64_t starts = open_here & ~(open_here << 1 | open_before); starts != 0;
             starts &= starts - 1) {
          seeds_.push_back({block * block_width + std::countr_zero(starts), beside});
        }
        open_before = open_here >> (block_width - 1);
      }
    }
  }
  std::fill(reached_.begin() + first_row * blocks_per_row,
            reached_.begin() + (last_row + 1) * blocks_per_row, 0);
  mark_painted();
}

std::uint64_t page_version() { return version_.load(std::memory_order_acquire); }

void copy_page(std::uint8_t* indices) {
  for (int i = 0; i < page_words; ++i) {
    const std::uint64_t word = load_word(i);
    std::memcpy(indices + i * pixels_per_word, &word, sizeof word);
  }
}

// Two pixels per table look-up: a 256-entry table of RGBA pairs indexed by two palette
// indices packed into one byte.
void copy_page_rgba(std::uint8_t* rgba) {
  static constexpr auto pair_rgba = [] {
    std::array<std::uint64_t, 256> table{};
    auto rgba_of = [](int index) -> std::uint64_t {
      const std::uint32_t rgb = palette_rgb[index];
      return (rgb >> 16 & 0xFF) | (rgb & 0xFF00) | (rgb & 0xFF) << 16 | 0xFF000000u;
    };
    for (int i = 0; i < 256; ++i) table[i] = rgba_of(i & 15) | rgba_of(i >> 4) << 32;
    return table;
  }();
  for (int i = 0; i < page_words; ++i) {
    const std::uint64_t nibbles = load_word(i) & 0x0F0F0F0F0F0F0F0F;
    const std::uint64_t packed = nibbles | nibbles >> 4;  // byte 2k: pixel 2k, pixel 2k+1
    std::uint8_t* out = rgba + i * pixels_per_word * 4;
    // Straight to the output: a staging array read back whole stalls on store forwarding.
    const std::uint64_t pairs[4] = {pair_rgba[packed & 0xFF], pair_rgba[packed >> 16 & 0xFF],
                                    pair_rgba[packed >> 32 & 0xFF], pair_rgba[packed >> 48 & 0xFF]};
    for (int k = 0; k < 4; ++k) std::memcpy(out + 8 * k, &pairs[k], sizeof pairs[k]);
  }
}

}  // namespace quordel
