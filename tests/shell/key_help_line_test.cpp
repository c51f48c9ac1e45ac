#include <gtest/gtest.h>

#include "platform/host.h"
#include "shared_state.h"
#include "shell/shell.h"
#include "support/page_checks.h"

namespace quordel {
namespace {

using testing::PageCopy;
using testing::Rect;

constexpr const char* whole_line =
    "    SPACEBAR - next pair       ENTER - display notation       ESCAPE - exit    ";

bool in_key_name(int column) {
  return (column >= 5 && column <= 12) || (column >= 32 && column <= 36) ||
         (column >= 63 && column <= 68);
}

TEST(KeyHelpLine, KeyNamesInFiveOverTheLineInNine) {
  // The glyphs the line must show, wherever they are drawn.
  const PageCopy glyphs = testing::drawn_alone([] {
    set_text_position(2, 1);
    print_text(whole_line);
  });
  const PageCopy page = testing::drawn_alone(draw_key_help_line);

  EXPECT_TRUE(testing::pixels_are(page, testing::whole_page, [&](int x, int y) {
    if (glyphs.at(x, y) == 0) return 0;
    return in_key_name(x / 8 + 1) ? 5 : 9;
  }));
  EXPECT_GT(page.count(9), 0);
  EXPECT_GT(page.count(5), 0);
}

// The line paints whole cells in the background it finds, and sets only the foreground.
TEST(KeyHelpLine, PaintsColumnsOneToSeventyNineOfRowTwo) {
  testing::fresh_start_page();
  set_text_colour(std::nullopt, 2);
  draw_key_help_line();
  draw_key_help_line();  // a second time changes nothing
  const TextState text = text_state();
  EXPECT_EQ(text.row, 3);
  EXPECT_EQ(text.column, 1);
  EXPECT_EQ(text.foreground, 5);
  EXPECT_EQ(text.background, 2);
  print_text("X", false);
  const PageCopy page = PageCopy{};

  EXPECT_EQ(page.count(0, {0, 16, 631, 31}), 0);
  EXPECT_TRUE(testing::pixels_are(page, testing::whole_page, [](int x, int y) {
    if (Rect{0, 16, 631, 31}.contains(x, y)) return -1;
    if (Rect{0, 32, 7, 47}.contains(x, y)) return -1;  // the X
    return 0;
  }));
  // The cursor waits at row 3, column 1, in foreground 5.
  const Rect x_cell = {0, 32, 7, 47};
  EXPECT_GT(page.count(5, x_cell), 0);
  EXPECT_EQ(page.count(5, x_cell) + page.count(2, x_cell), x_cell.area());
}

}  // namespace
}  // namespace quordel
