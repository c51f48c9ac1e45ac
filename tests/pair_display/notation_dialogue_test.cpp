/*
 * Tests the notation dialogue that each game's show routine runs over a game screen. Each test
 * fills rows 2 and 3 with filler, starts the routine in a HeadlessRunner and feeds it keys. The
 * first key answers a prompt on row 2. The routine then replaces the prompt with the placement
 * text, copies that text to the clipboard and returns after a second key. The tests also cover a
 * key typed ahead, running the dialogue twice, and the error box raised for a stored pair off the
 * board.
 */
#include <gtest/gtest.h>

#include <string>

#include "games/games.h"
#include "shared_state.h"
#include "support/headless.h"

namespace quordel {
namespace {

// At 60 characters, this fits row 2 after any of the indents tested below.
const std::string prompt_words = "Press any key to display the Forsyth-Edwards-Hodges notation";
const std::string filler(80, '#');

// White king on file 5, rank 1 and black king on file 5, rank 8, which gives the text
// "4k3/8/8/8/8/8/8/4K3" used throughout.
void store_chess_kings() {
  pair_white_kind_1 = 1, pair_white_file_1 = 5, pair_white_rank_1 = 1;
  pair_black_kind_1 = 1, pair_black_file_1 = 5, pair_black_rank_1 = 8;
}

// A game screen's page: rows 2 and 3 hold text that the dialogue must cover.
void game_screen_page() {
  set_screen_mode(12);
  set_text_position(2, 1);
  print_text(filler, false);
  print_text(filler, false);
}

// What the routine leaves unread in the key buffer, read after it returns.
std::string key_left_over;

// The routine runs first, and then one more read_key records what it left in the buffer, so a test
// can tell how many keys it consumed.
class NotationDialogue : public ::testing::Test {
 protected:
  void start(void (*show_notation)()) {
    // key_left_over is a global that outlives each test, so it is cleared before every run.
    key_left_over.clear();
    run_.start([show_notation] {
      game_screen_page();
      show_notation();
      key_left_over = read_key();
    });
  }
  std::string row(int r) { return run_.page().text_row(r); }
  std::optional<std::uint8_t> colour_at(int r, int c) { return run_.page().cell_foreground(r, c); }
  HeadlessRunner run_;
};

TEST_F(NotationDialogue, PromptThenTextAtTheGamesColumnThenClipboard) {
  store_chess_kings();
  start(show_chess_notation);

  ASSERT_TRUE(run_.wait_idle());
  // 11 + 60 + 9 = 80: the prompt replaces all of row 2, so no filler is left.
  EXPECT_EQ(row(2), std::string(11, ' ') + prompt_words + std::string(9, ' '));
  // The dialogue also blanks the first seven columns of row 3, and the rest of the filler stays.
  EXPECT_EQ(row(3), std::string(7, ' ') + filler.substr(7));
  // Columns are 1-based here: after 11 spaces the prompt starts at column 12, drawn in colour 10.
  EXPECT_EQ(colour_at(2, 12), 10);
  EXPECT_EQ(run_.host().clipboard_writes(), 0);

  run_.push_keys("\x1b");  // Escape is just a key here
  ASSERT_TRUE(run_.wait_idle());
  const std::string text = "4k3/8/8/8/8/8/8/4K3";
  // The 19-character text starts at column 28, and 80 - 27 - 19 = 34 spaces pad the rest of the
  // row.
  EXPECT_EQ(row(2), std::string(27, ' ') + text + std::string(80 - 27 - text.size(), ' '));
  EXPECT_EQ(row(3), std::string(7, ' ') + filler.substr(7));
  EXPECT_EQ(colour_at(2, 28), 12);
  // The last character is at 28 + 19 - 1 = 46, so the whole text is in colour 12.
  EXPECT_EQ(colour_at(2, 28 + static_cast<int>(text.size()) - 1), 12);
  EXPECT_EQ(run_.clipboard(), text);
  EXPECT_EQ(run_.host().clipboard_writes(), 1);

  run_.push_keys("\x1b");
  ASSERT_EQ(run_.wait_exit(), 0);
  EXPECT_EQ(run_.text().foreground, 12);
  EXPECT_EQ(run_.text().background, 0);
  EXPECT_TRUE(notation_text.empty());
  // Both Escapes went to the routine, so the read that follows finds nothing.
  EXPECT_EQ(key_left_over, "");
  EXPECT_EQ(pair_black_rank_1, 8);  // the stored pairs are only read
}

TEST_F(NotationDialogue, TakesExactlyTwoKeysAndAWaitingKeyAnswersThePrompt) {
  store_chess_kings();
  // This key is queued before start, so it answers the prompt at once and the text is already
  // shown at the first idle.
  run_.push_keys("\r");  // a second Enter pressed quickly, before the prompt shows
  start(show_chess_notation);

  ASSERT_TRUE(run_.wait_idle());
  EXPECT_EQ(row(2).substr(27, 19), "4k3/8/8/8/8/8/8/4K3");
  EXPECT_EQ(run_.clipboard(), "4k3/8/8/8/8/8/8/4K3");

  run_.push_keys("ab");
  ASSERT_EQ(run_.wait_exit(), 0);
  // Only 'a' is taken to close the dialogue, and 'b' stays for the next read.
  EXPECT_EQ(key_left_over, "b");
}

struct DialogueCase {
  const char* game;
  void (*show_notation)();
  int prompt_indent, text_column;
};

TEST(NotationDialogueGames, EachGameHasItsPromptIndentAndTextColumn) {
  // clang-format off
  const DialogueCase cases[] = {
      {"chess",    show_chess_notation,    11, 28},
      {"makruk",   show_makruk_notation,   11, 28},
      {"xiangqi",  show_xiangqi_notation,  11, 24},
      {"shogi",    show_shogi_notation,    11, 25},
      {"draughts", show_draughts_notation, 8,  23},
  };
  // clang-format on
  for (const DialogueCase& c : cases) {
    HeadlessRunner run;
    run.start([&c] {
      game_screen_page();
      c.show_notation();
    });
    ASSERT_TRUE(run.wait_idle()) << c.game;
    const auto page = run.page();
    const std::string prompt =
        std::string(static_cast<std::size_t>(c.prompt_indent), ' ') + prompt_words;
    EXPECT_EQ(page.text_row(2), prompt + std::string(80 - prompt.size(), ' ')) << c.game;
    // Whatever the game, row 3 loses its first seven columns and keeps the eighth.
    EXPECT_EQ(page.text_row(3).substr(0, 8), "       #") << c.game;

    run.push_keys(" ");
    ASSERT_TRUE(run.wait_idle()) << c.game;
    const std::string shown = run.page().text_row(2);
    const auto column = static_cast<std::size_t>(c.text_column);
    // find_first_not_of is 0-based, so the 1-based text column is shifted down by one.
    EXPECT_EQ(shown.find_first_not_of(' '), column - 1) << c.game;
    EXPECT_EQ(shown.substr(column - 1, run.clipboard().size()), run.clipboard()) << c.game;
    run.push_keys(" ");
    EXPECT_EQ(run.wait_exit(), 0) << c.game;
  }
}

TEST_F(NotationDialogue, EnterTwiceGivesTheSameTextAndCopiesAgain) {
  store_chess_kings();
  // Four keys are two for each of the two calls, so nothing is left waiting between them.
  run_.push_keys("1234");
  run_.start([] {
    game_screen_page();
    show_chess_notation();
    show_chess_notation();
  });
  ASSERT_EQ(run_.wait_exit(), 0);
  EXPECT_EQ(run_.clipboard(), "4k3/8/8/8/8/8/8/4K3");
  EXPECT_EQ(run_.host().clipboard_writes(), 2);
  EXPECT_EQ(run_.page().text_row(2).substr(27, 19), "4k3/8/8/8/8/8/8/4K3");
}

// A file or rank off the board is reported once per piece; Yes leaves that piece out.
TEST_F(NotationDialogue, PieceOffTheBoardRaisesErrorNineOnceAndIsLeftOut) {
  store_chess_kings();
  // This piece has two bad coordinates but raises only one box.
  pair_white_kind_2 = 2, pair_white_file_2 = 9, pair_white_rank_2 = 9;   // both off the board
  pair_black_kind_2 = 5, pair_black_file_2 = 3, pair_black_rank_2 = -1;  // rank off the board
  pair_white_kind_3 = 6, pair_white_file_3 = 2, pair_white_rank_3 = 2;
  // These keys drive the dialogue; the boxes take the host's default answer, and both bad pieces
  // are dropped from the text.
  run_.push_keys("  ");
  start(show_chess_notation);
  ASSERT_EQ(run_.wait_exit(), 0);
  const auto boxes = run_.host().message_boxes();
  ASSERT_EQ(boxes.size(), 2u);
  for (const auto& box : boxes) {
    EXPECT_EQ(box.title, "Unhandled Error #9 - quordel");
    EXPECT_NE(box.text.find("Subscript out of range"), std::string::npos);
  }
  // Only the white pawn on file 2, rank 2 is added, as "1P6".
  EXPECT_EQ(run_.clipboard(), "4k3/8/8/8/8/8/1P6/4K3");
}

TEST_F(NotationDialogue, NoInTheErrorBoxEndsTheProgram) {
  store_chess_kings();
  pair_white_kind_2 = 2, pair_white_file_2 = 11, pair_white_rank_2 = 1;
  // Answering No ends the program with exit_code_after_error before anything is copied.
  run_.host().set_answer(false);
  start(show_chess_notation);
  EXPECT_EQ(run_.wait_exit(), exit_code_after_error);
  EXPECT_EQ(run_.host().message_boxes().size(), 1u);
  EXPECT_EQ(run_.host().clipboard_writes(), 0);
}

}  // namespace
}  // namespace quordel
