// The page, the text state and the key buffer shared between the logic and a host's threads.
// Meant for the ThreadSanitizer build, where any data race fails the run.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "support/headless.h"

namespace quordel {
namespace {

TEST(Concurrency, LogicDrawsAndPollsWhileTheHostPushesKeysAndReadsThePage) {
  std::atomic<int> keys_read{0};
  HeadlessRunner run([&] {
    set_screen_mode(12);
    for (int frame = 0;; ++frame) {
      const auto colour = static_cast<std::int16_t>(frame % 16);
      draw_line_box(0, 0, 639, 479, colour, Shape::filled_box);
      draw_line_box(10, 10, 600, 400, colour + 1, Shape::line);
      set_pixel(5, 5, colour + 2);
      flood_fill(320, 240, colour + 3, 15);
      set_text_position(static_cast<std::int16_t>(1 + frame % 29), 1);
      print_text("frame");
      const std::string key = read_key();
      if (key == "\x1b") return;
      if (!key.empty()) ++keys_read;
    }
  });
  std::vector<std::uint8_t> indices(page_width * page_height);
  std::vector<std::uint8_t> rgba(page_width * page_height * 4);
  std::atomic<bool> stop{false};
  std::thread display([&] {
    std::uint64_t shown = 0;
    while (!stop) {
      const std::uint64_t version = page_version();
      if (version != shown) {
        copy_page_rgba(rgba.data());
        shown = version;
      }
      (void)text_state();
    }
  });
  for (int i = 0; i < 200; ++i) {
    push_character_key(static_cast<std::uint8_t>('a' + i % 26));
    if (i % 50 == 0) push_scan_code_key(0x48);
    copy_page(indices.data());
    std::this_thread::yield();
  }
  // Keys beyond the fifteen waiting are dropped: let the buffer drain before Escape.
  EXPECT_TRUE(run.wait_idle(std::chrono::seconds(30)));
  run.push_keys("\x1b");
  EXPECT_EQ(run.wait_exit(std::chrono::seconds(30)), 0);
  stop = true;
  display.join();
  EXPECT_GT(keys_read.load(), 0);
}

}  // namespace
}  // namespace quordel
