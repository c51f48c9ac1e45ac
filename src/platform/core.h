// What the platform's own source files share with each other: the page's words, the text
// state, the operation guard and the installed host. Not for the logic or the hosts.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/host.h"
#include "platform/platform.h"

namespace quordel::detail {

// The page is stored as 64-bit words of eight pixels each, pixel x at byte x % 8 of its word
// (the in-memory order on a little-endian machine). Words are atomics so that the display
// thread may read while the logic paints without either taking a lock; only the logic thread
// writes, so a relaxed load followed by a relaxed store is a safe read-modify-write.
inline constexpr int pixels_per_word = 8;
inline constexpr int words_per_row = page_width / pixels_per_word;
inline constexpr int page_words = words_per_row * page_height;

std::uint64_t load_word(int index);
void store_word(int index, std::uint64_t value);
std::uint8_t pixel_at(int x, int y);
void put_pixel(int x, int y, std::uint8_t colour);
// Inclusive corners, x0 <= x1 and y0 <= y1, already clipped to the page.
void fill_rect(int x0, int y0, int x1, int y1, std::uint8_t colour);
// Publishes the painting of one operation to the display.
void mark_painted();

constexpr std::uint64_t spread(std::uint8_t colour) {
  return colour * std::uint64_t{0x0101010101010101};
}

void reset_page();
void reset_text();
void reset_keys();
void reset_random();

// Text state, shared with readers on other threads; the logic is the only writer.
void set_cursor(int row, int column);
std::int16_t background_colour();

// Called first by every operation of the logic: ends the program when an exit was requested
// and halts while a Pause is in force.
void begin_operation();
// end_program's wait: discards the waiting keys and blocks until a new key comes.
void wait_for_new_key();

Host& current_host();

}  // namespace quordel::detail
