// The 80x30 text grid on the page: cursor, colours, printing and scrolling.
#include <array>
#include <atomic>

#include "platform/core.h"

namespace quordel {

extern const std::array<std::uint8_t, 4096> font_8x16;

namespace detail {
namespace {

// Read from other threads (the headless runner), written by the logic only.
// The column may stand at 81 after a character was printed in column 80: the next character
// then goes to column 1 of the next row, while a line end moves one row only.
std::atomic<std::int16_t> row_{1}, column_{1}, foreground_{15}, background_{0};

constexpr int scroll_last_row = 29;

int word_of_cell(int row, int column, int pixel_row) {
  return ((row - 1) * glyph_height + pixel_row) * words_per_row + (column - 1);
}

// One pixel row of a cell is exactly one page word, as cells start at multiples of 8.
void paint_cell(int row, int column, std::uint8_t character, std::uint8_t foreground,
                std::uint8_t background) {
  for (int pixel_row = 0; pixel_row < glyph_height; ++pixel_row) {
    const std::uint8_t bits = font_8x16[character * glyph_height + pixel_row];
    std::uint64_t word = 0;
    for (int x = 0; x < glyph_width; ++x) {
      const bool ink = (bits >> (7 - x)) & 1;
      word |= std::uint64_t{ink ? foreground : background} << (8 * x);
    }
    store_word(word_of_cell(row, column, pixel_row), word);
  }
}

// Rows 1 to 29 move up one text row and row 29 is cleared; row 30 stays as it is.
void scroll() {
  const int first = word_of_cell(1, 1, 0);
  const int end = word_of_cell(scroll_last_row, 1, 0);
  const int shift = glyph_height * words_per_row;
  for (int i = first; i < end; ++i) store_word(i, load_word(i + shift));
  fill_rect(0, (scroll_last_row - 1) * glyph_height, page_width - 1,
            scroll_last_row * glyph_height - 1, static_cast<std::uint8_t>(background_.load()));
}

// Column 1 of the next row. Below row 29 the rows 1 to 29 scroll and the cursor stays on
// row 29. A line end on row 30 scrolls them too and keeps the cursor on row 30, so the bottom
// row is never pushed off and a print there always has a row to go to.
void next_row(int& row, int& column) {
  column = 1;
  if (row < scroll_last_row) {
    ++row;
  } else {
    scroll();
  }
}

}  // namespace

void set_cursor(int row, int column) {
  row_.store(static_cast<std::int16_t>(row), std::memory_order_relaxed);
  column_.store(static_cast<std::int16_t>(column), std::memory_order_relaxed);
}

std::int16_t background_colour() { return background_.load(std::memory_order_relaxed); }

void reset_text() {
  set_cursor(1, 1);
  foreground_.store(15, std::memory_order_relaxed);
  background_.store(0, std::memory_order_relaxed);
}

}  // namespace detail

using namespace detail;

void set_text_position(std::int16_t row, std::int16_t column, std::source_location where) {
  begin_operation();
  if (row < 1 || row > text_rows || column < 1 || column > text_columns) {
    raise_error(error_illegal_function_call, where);
    return;
  }
  set_cursor(row, column);
}

void set_text_colour(std::optional<std::int16_t> foreground, std::optional<std::int16_t> background,
                     std::source_location where) {
  begin_operation();
  auto invalid = [](std::optional<std::int16_t> colour) {
    return colour && (*colour < 0 || *colour >= palette_size);
  };
  if (invalid(foreground) || invalid(background)) {
    raise_error(error_illegal_function_call, where);
    return;
  }
  if (foreground) foreground_.store(*foreground, std::memory_order_relaxed);
  if (background) background_.store(*background, std::memory_order_relaxed);
}

void print_text(std::string_view text, bool line_end, std::source_location /*where*/) {
  begin_operation();
  int row = row_.load(std::memory_order_relaxed);
  int column = column_.load(std::memory_order_relaxed);
  const auto foreground = static_cast<std::uint8_t>(foreground_.load(std::memory_order_relaxed));
  const auto background = static_cast<std::uint8_t>(background_.load(std::memory_order_relaxed));
  const auto length = static_cast<std::ptrdiff_t>(text.size());
  if (column != 1 && column + length - 1 > text_columns) next_row(row, column);
  for (const char character : text) {
    if (column > text_columns) next_row(row, column);
    paint_cell(row, column, static_cast<std::uint8_t>(character), foreground, background);
    ++column;
  }
  if (line_end) next_row(row, column);
  set_cursor(row, column);
  mark_painted();
}

TextState text_state() {
  return {row_.load(std::memory_order_relaxed), column_.load(std::memory_order_relaxed),
          foreground_.load(std::memory_order_relaxed), background_.load(std::memory_order_relaxed)};
}

}  // namespace quordel
