// The headless runner itself: keys in, idle detection, the end, and a stuck logic.
#include <gtest/gtest.h>

#include "shared_state.h"
#include "support/headless.h"

namespace quordel {
namespace {

using testing::PageCopy;

// A small menu: prints each key it reads until Escape.
void echo_until_escape() {
  set_window_icon();
  set_window_title("Quordel");
  set_fullscreen();
  set_screen_mode(12);
  for (;;) {
    const std::string key = read_key();
    if (key == "\x1b") return;
    // Two-character keys are scan-code keys, a zero byte then the code, and print as scan.
    if (key.size() == 2) {
      print_text("scan", false);
    } else if (key == "\r") {
      copy_to_clipboard("copied");
    } else if (!key.empty()) {
      print_text(key, false);
    }
  }
}

TEST(HeadlessRunnerTest, KeysReachTheLogicInOrder) {
  // Set before the runner is built, to show that building it resets the shared state.
  cell_x = 5;
  HeadlessRunner run(echo_until_escape);
  EXPECT_EQ(cell_x, 0) << "the shared state is reset";
  ASSERT_TRUE(run.wait_idle());
  EXPECT_TRUE(run.host().window_waited_for());
  EXPECT_EQ(run.host().title(), "Quordel");
  EXPECT_TRUE(run.host().fullscreen());
  run.push_keys("ab");
  run.push_scan_code(0x50);
  run.push_keys("c\r");
  ASSERT_TRUE(run.wait_idle());
  // The keys a, b, scan and c fill columns 1 to 7, so the cursor sits on column 8; the Enter went
  // to the clipboard, not the page.
  EXPECT_EQ(run.page().text_row(1).substr(0, 8), "abscanc ");
  EXPECT_EQ(run.text().column, 8);
  EXPECT_EQ(run.clipboard(), "copied");
  run.push_keys("\x1b");
  EXPECT_EQ(run.wait_exit(), 0);
  // Once the logic has ended, wait_idle no longer reports it idle.
  EXPECT_FALSE(run.wait_idle(std::chrono::milliseconds(10)));
}

TEST(HeadlessRunnerTest, PauseHoldsTheLogicUntilAKey) {
  HeadlessRunner run(echo_until_escape);
  ASSERT_TRUE(run.wait_idle());
  run.push_pause();
  run.push_keys("x");  // swallowed by the pause
  run.push_keys("y");
  ASSERT_TRUE(run.wait_idle());
  EXPECT_EQ(run.page().text_row(1).substr(0, 2), "y ");
}

TEST(HeadlessRunnerTest, DestructorEndsALogicThatNeverReturns) {
  std::optional<HeadlessRunner> run;
  run.emplace([] {
    for (;;) read_key();
  });
  ASSERT_TRUE(run->wait_idle());
  EXPECT_FALSE(run->wait_exit(std::chrono::milliseconds(20)).has_value());
  // The logic never leaves its read_key loop, so the destructor itself must end it.
  run.reset();  // must not hang
}

TEST(HeadlessRunnerTest, ReportsAnUnexpectedException) {
  HeadlessRunner run([] { throw std::runtime_error("broken"); });
  // An exception other than the program's end gives exit code -1 and keeps its message.
  EXPECT_EQ(run.wait_exit(), -1);
  EXPECT_EQ(run.failure(), "broken");
}

TEST(PageHelpers, AsciiRegionAndTextReading) {
  testing::fresh_page();
  set_pixel(1, 0, 10);
  set_pixel(2, 1, 15);
  EXPECT_EQ(PageCopy{}.art({0, 0, 3, 1}), ".a..\n..f.\n");
  // art writes a pixel's colour as a hex digit and 0 as a dot, and the region is cut to the page,
  // leaving x 0 to 1 on row 0.
  EXPECT_EQ(PageCopy{}.art({-5, -5, 1, 0}), ".a\n");
  EXPECT_EQ(PageCopy{}.at(2, 1), 15);
  testing::fresh_page();
  set_text_colour(12, 0);
  print_text("Chess 1");
  // text_row gives all 80 columns, padded with spaces.
  EXPECT_EQ(PageCopy{}.text_row(1), "Chess 1" + std::string(73, ' '));
  draw_line_box(0, 20, 7, 20, 3, Shape::line);
  // Row 2 covers y 16 to 31, and a cell whose pixels match no character reads as '?'.
  EXPECT_EQ(PageCopy{}.text_row(2)[0], '?');
}

}  // namespace
}  // namespace quordel
