// The text grid: cells, fitting, wrapping, line ends, scrolling, colours and bad arguments.
#include <gtest/gtest.h>

#include "support/headless.h"

namespace quordel {
namespace {

using testing::PageCopy;

// Each test starts from a fresh page with a headless host installed, so message boxes raised by
// the code under test are recorded in host_; TearDown removes the host again.
class Text : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::fresh_page();
    install_host(&host_);
  }
  void TearDown() override { install_host(nullptr); }
  // Trailing spaces are cut off; an all-blank row gives "" because find_last_not_of returns npos
  // and npos + 1 wraps to zero.
  static std::string row_text(int row) {
    std::string text = PageCopy{}.text_row(row);
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }
  static std::pair<int, int> cursor() { return {text_state().row, text_state().column}; }
  HeadlessHost host_;
};

TEST_F(Text, CharacterPaintsItsWholeCell) {
  draw_line_box(0, 0, 639, 479, 4, Shape::filled_box);
  set_text_colour(14, 1);
  set_text_position(2, 3);
  print_text("A", false);
  // Cell (2, 3) is x 16..23, y 16..31: only colours 14 and 1 in it, the glyph's shape in 14.
  const PageCopy page;
  // A cell is 8 by 16, 128 pixels, and no third colour may appear in it.
  EXPECT_EQ(page.count(14, {16, 16, 23, 31}) + page.count(1, {16, 16, 23, 31}), 8 * 16);
  // The filled box made the whole page colour 4, and printing changed only the one cell.
  EXPECT_EQ(page.count(4), page_width * page_height - 8 * 16);
  EXPECT_EQ(page.art({16, 18, 23, 23}),
            "111e1111\n"
            "11eee111\n"
            "1ee1ee11\n"
            "ee111ee1\n"
            "ee111ee1\n"
            "eeeeeee1\n")
      << "the top of the VGA 'A'";
  EXPECT_EQ(row_text(2), "  A");
  EXPECT_EQ(PageCopy{}.cell_foreground(2, 3), 14);
  // Without a line end the cursor stays on row 2, just after the character.
  EXPECT_EQ(cursor(), std::make_pair(2, 4));
}

TEST_F(Text, LineEndAndTheCursor) {
  // The default second argument ends the line, so "ab" lands on row 2.
  print_text("Hello");
  print_text("ab", false);
  print_text("cd");
  EXPECT_EQ(row_text(1), "Hello");
  EXPECT_EQ(row_text(2), "abcd");
  EXPECT_EQ(cursor(), std::make_pair(3, 1));
  // An empty string with a line end still moves down one row.
  print_text("");
  EXPECT_EQ(cursor(), std::make_pair(4, 1));
}

TEST_F(Text, StringThatDoesNotFitStartsOnTheNextRow) {
  set_text_position(5, 77);
  print_text("1234", false);  // columns 77 to 80 hold exactly four
  EXPECT_EQ(row_text(5), std::string(76, ' ') + "1234");
  set_text_position(7, 78);
  print_text("1234", false);  // three left: the string moves to row 8
  EXPECT_EQ(row_text(7), "");
  EXPECT_EQ(row_text(8), "1234");
  // The moved string starts at column 1 of row 8, leaving the cursor at column 5.
  EXPECT_EQ(cursor(), std::make_pair(8, 5));
}

TEST_F(Text, LongStringWrapsAtColumn80) {
  // 82 characters: a full row of 80 plus two.
  const std::string text = std::string(80, 'x') + "yz";
  set_text_position(3, 1);
  print_text(text, false);
  EXPECT_EQ(row_text(3), std::string(80, 'x'));
  EXPECT_EQ(row_text(4), "yz");
  // The two wrapped characters take columns 1 and 2, so the cursor ends at column 3.
  EXPECT_EQ(cursor(), std::make_pair(4, 3));
  // From a column other than 1 it first moves to the next row, then wraps.
  set_text_position(10, 40);
  print_text(text, false);
  EXPECT_EQ(row_text(10), "");
  EXPECT_EQ(row_text(11), std::string(80, 'x'));
  EXPECT_EQ(row_text(12), "yz");
}

TEST_F(Text, FullRowWithLineEndMovesOneRowOnly) {
  print_text(std::string(80, 'q'));
  // Filling all 80 columns and ending the line moves down one row, not two.
  EXPECT_EQ(cursor(), std::make_pair(2, 1));
  print_text(std::string(80, 'r'), false);
  // Without a line end the cursor is left at column 81, past the last cell; the next character
  // then goes to the following row.
  EXPECT_EQ(cursor(), std::make_pair(2, 81));
  print_text("s", false);
  EXPECT_EQ(row_text(3), "s");
}

TEST_F(Text, LeavingRow29ScrollsRows1To29) {
  // Background 2 lets the row left blank by the scroll be checked for its colour.
  set_text_colour(std::nullopt, 2);
  set_text_position(1, 1);
  print_text("top");
  print_text("second");
  set_text_position(30, 1);
  print_text("bottom", false);
  set_text_position(29, 1);
  // Ending the line on row 29 scrolls rows 1 to 29 up one: "top" is lost, "second" reaches row 1,
  // "last" row 28, and the cursor stays on row 29.
  print_text("last");
  EXPECT_EQ(cursor(), std::make_pair(29, 1));
  EXPECT_EQ(row_text(1), "second");
  EXPECT_EQ(row_text(28), "last");
  EXPECT_EQ(row_text(29), "");
  // Row 29 is y 448 to 463, filled by the scroll with the current background 2.
  EXPECT_EQ(PageCopy{}.count(2, {0, 28 * 16, 639, 29 * 16 - 1}), 640 * 16)
      << "row 29 in background";
  // Row 30 lies outside the scrolled rows and keeps its text.
  EXPECT_EQ(row_text(30), "bottom");
  // A wrap below row 29 scrolls too.
  set_text_position(29, 79);
  // "ab" fills columns 79 and 80, so "c" wraps past row 29 and scrolls: "ab" ends on row 28 and
  // "c" on row 29.
  print_text("ab", false);
  print_text("c", false);
  EXPECT_EQ(row_text(28), std::string(78, ' ') + "ab");
  EXPECT_EQ(row_text(29), "c");
  EXPECT_EQ(row_text(30), "bottom");
}

TEST_F(Text, LineEndOnRow30ScrollsAndStaysOnRow30) {
  print_text("top");
  print_text("next");
  set_text_position(30, 1);
  print_text("bottom");
  // Row 1 has lost "top", yet row 30 still shows "bottom" and the cursor stays there.
  EXPECT_EQ(cursor(), std::make_pair(30, 1));
  EXPECT_EQ(row_text(1), "next");
  EXPECT_EQ(row_text(30), "bottom");
}

TEST_F(Text, ColourNotGivenStays) {
  set_text_colour(11, 1);
  set_text_colour(std::nullopt, 4);
  EXPECT_EQ(text_state().foreground, 11);
  EXPECT_EQ(text_state().background, 4);
  // A single argument sets only the foreground.
  set_text_colour(9);
  EXPECT_EQ(text_state().foreground, 9);
  EXPECT_EQ(text_state().background, 4);
}

TEST_F(Text, BadPositionOrColourRaisesError5AndChangesNothing) {
  set_text_position(4, 5);
  set_text_colour(3, 2);
  // Rows must be 1 to 30 and columns 1 to 80; each pair breaks at least one of these.
  const std::pair<std::int16_t, std::int16_t> positions[] = {
      {0, 1}, {31, 1}, {1, 0}, {1, 81}, {-1, -1}};
  for (const auto& [row, column] : positions) set_text_position(row, column);
  // Colours must be 0 to 15; a nullopt foreground does not excuse a bad background.
  set_text_colour(16);
  set_text_colour(-1, 2);
  set_text_colour(std::nullopt, 16);
  set_text_colour(7, 99);
  // One message box per bad call: five positions and four colour calls.
  EXPECT_EQ(host_.message_boxes().size(), std::size(positions) + 4);
  for (const auto& box : host_.message_boxes()) {
    EXPECT_EQ(box.title, "Unhandled Error #5 - quordel");
  }
  // The cursor and colours set before the bad calls are unchanged.
  EXPECT_EQ(cursor(), std::make_pair(4, 5));
  EXPECT_EQ(text_state().foreground, 3);
  EXPECT_EQ(text_state().background, 2);
}

TEST_F(Text, CodePage437Bytes) {
  print_text("\xC9\xCD\xBB", false);  // box-drawing corners and bar
  // The bytes are stored in the cells as given.
  EXPECT_EQ(row_text(1), "\xC9\xCD\xBB");
}

}  // namespace
}  // namespace quordel
