// Whole runs from the start menu: a game opened by its digit, four pairs, the placement text
// shown and copied, back to the menu and out, as a person would press the keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shared_state.h"
#include "shell/shell.h"
#include "support/headless.h"
#include "support/position.h"

namespace quordel {
namespace {

struct GameCase {
  const char* key;
  int files, ranks, text_column;
};

constexpr GameCase games[] = {
    {"1", 8, 8, 28}, {"2", 8, 8, 28}, {"3", 9, 10, 24}, {"4", 9, 9, 25}, {"5", 10, 10, 23},
};

// The letters of each game's kinds, white's; black's are the small forms.
const std::vector<std::string> letters = {"KQBNRP", "LSNHBC", "KAEHRCP", "KGSBNRLPHDT", "DC"};

// The placement text of the stored pairs, built straight from the board it describes.
std::string expected_text(int game, const GameCase& g) {
  std::vector<std::string> board(g.ranks + 1, std::string(g.files + 1, '.'));
  for (int p = 1; p <= pair_count; ++p) {
    for (const auto& [piece, white] :
         {std::pair{stored_pairs[p].white, true}, std::pair{stored_pairs[p].black, false}}) {
      const char letter = letters[game][piece.kind - 1];
      board[piece.rank][piece.file] = white ? letter : static_cast<char>(letter - 'A' + 'a');
    }
  }
  std::string text;
  for (int rank = g.ranks; rank >= 1; --rank) {
    int empty = 0;
    for (int file = 1; file <= g.files; ++file) {
      if (board[rank][file] == '.') {
        ++empty;
        continue;
      }
      if (empty) text += std::to_string(empty);
      empty = 0;
      text += board[rank][file];
    }
    if (empty) text += std::to_string(empty);
    if (rank > 1) text += '/';
  }
  return text;
}

// One run: the digit, three Spaces, Enter, a key, a key, Escape, Escape, a key. Returns the
// position it dealt.
testing::Position play(int game, double time_of_day) {
  const GameCase& g = games[game];
  HeadlessRunner run;
  set_time_of_day_source([time_of_day] { return time_of_day; });
  run.start(run_main_menu);
  EXPECT_TRUE(run.wait_idle());
  run.push_keys(std::string(g.key) + "   \r");
  EXPECT_TRUE(run.wait_idle());
  run.push_keys("x");
  EXPECT_TRUE(run.wait_idle());

  const std::string text = expected_text(game, g);
  EXPECT_EQ(run.clipboard(), text);
  const auto page = run.page();
  const std::string row = page.text_row(2);
  EXPECT_EQ(row.substr(g.text_column - 1, text.size()), text);
  EXPECT_EQ(row.find_first_not_of(' '), static_cast<std::size_t>(g.text_column - 1));
  EXPECT_EQ(page.cell_foreground(2, g.text_column), 12);

  const auto position = testing::stored_position();
  run.push_keys("y\x1b\x1b");
  EXPECT_TRUE(run.wait_idle());
  EXPECT_EQ(run.page().text_row(30).substr(0, 25), "Press any key to continue");
  run.push_keys("z");
  EXPECT_EQ(run.wait_exit(), 0);
  return position;
}

TEST(Scenario, EachGameDealsFourPairsCopiesTheirTextAndEnds) {
  for (int game = 0; game < game_count; ++game) {
    SCOPED_TRACE(games[game].key);
    const auto first = play(game, 43210.5);
    for (int pair = 1; pair <= pair_count; ++pair) {
      EXPECT_NE(first[pair].white.kind, 0);
      EXPECT_NE(first[pair].black.kind, 0);
    }
    EXPECT_EQ(play(game, 43210.5), first) << "the same time of day deals the same pairs";
    EXPECT_NE(play(game, 43211.5), first) << "another time of day deals others";
  }
}

}  // namespace
}  // namespace quordel
