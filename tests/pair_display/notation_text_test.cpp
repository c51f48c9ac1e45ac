#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "games/games.h"
#include "pair_display/notation.h"
#include "shared_state.h"

namespace quordel {
namespace {

struct Piece {
  std::int16_t kind, file, rank;
};
// Pairs in order; a missing pair stays empty.
struct Position {
  std::vector<std::pair<Piece, Piece>> pairs;
};

std::string text_of(GameKind game, const Position& position) {
  reset_shared_state();
  int n = 1;
  for (const auto& [white, black] : position.pairs) {
    stored_pairs[n].white = {white.kind, white.file, white.rank};
    stored_pairs[n].black = {black.kind, black.file, black.rank};
    ++n;
  }
  append_placement_text(notation_of(game_record(game)));
  std::string text = notation_text;
  notation_text.clear();
  return text;
}

struct TextCase {
  const char* name;
  GameKind game;
  Position position;
  const char* text;
};

// clang-format off
const TextCase text_cases[] = {
    {"ChessKingsOnly", GameKind::chess, {{{{1, 5, 1}, {1, 5, 8}}}},
     "4k3/8/8/8/8/8/8/4K3"},
    {"ChessFourPairs", GameKind::chess,
     {{{{1, 7, 1}, {1, 5, 8}}, {{2, 4, 4}, {6, 1, 7}}, {{5, 8, 6}, {3, 3, 5}}, {{6, 2, 2}, {4, 3, 6}}}},
     "4k3/p7/2n4R/2b5/3Q4/8/1P6/6K1"},
    {"MakrukFourPairs", GameKind::makruk,
     {{{{1, 4, 1}, {1, 5, 8}}, {{6, 3, 3}, {5, 1, 6}}, {{2, 8, 5}, {6, 7, 6}}, {{4, 2, 7}, {3, 6, 3}}}},
     "4l3/1H6/b5c1/7S/8/2C2n2/8/3L4"},
    {"XiangqiFourPairs", GameKind::xiangqi,
     {{{{1, 5, 1}, {1, 4, 10}}, {{7, 5, 4}, {7, 9, 7}}, {{6, 2, 3}, {2, 6, 10}}, {{3, 5, 3}, {5, 9, 10}}}},
     "3k1a2r/9/9/8p/9/9/4P4/1C2E4/9/4K4"},
    {"ShogiFourPairs", GameKind::shogi,
     {{{{1, 5, 1}, {1, 5, 9}}, {{3, 4, 2}, {3, 6, 8}}, {{7, 1, 1}, {10, 2, 8}}, {{11, 9, 5}, {8, 5, 6}}}},
     "4k4/1d3s3/9/4p4/8T/9/9/3S5/L3K4"},
    {"DraughtsFourPairs", GameKind::draughts,
     {{{{1, 1, 1}, {2, 10, 10}}, {{2, 4, 4}, {2, 3, 7}}, {{2, 10, 2}, {1, 6, 6}}, {{2, 2, 8}, {2, 9, 9}}}},
     "9c/8c1/1C8/2c7/5d4/10/3C6/10/9C/D9"},
    // No pair accepted yet: every rank is one count of the file count.
    {"ChessEmpty", GameKind::chess, {}, "8/8/8/8/8/8/8/8"},
    {"XiangqiEmpty", GameKind::xiangqi, {}, "9/9/9/9/9/9/9/9/9/9"},
    {"ShogiEmpty", GameKind::shogi, {}, "9/9/9/9/9/9/9/9/9"},
    {"DraughtsEmpty", GameKind::draughts, {}, "10/10/10/10/10/10/10/10/10/10"},
    // Pieces on the first and last file: a rank starts and ends with a letter.
    {"DraughtsCorners", GameKind::draughts, {{{{1, 1, 10}, {1, 10, 10}}, {{2, 10, 1}, {2, 1, 1}}}},
     "D8d/10/10/10/10/10/10/10/10/c8C"},
    // Two entries on one square: the later entry in the order white 1, black 1, ... stands.
    {"ChessLaterEntryWins", GameKind::chess, {{{{1, 5, 1}, {1, 5, 8}}, {{2, 5, 8}, {5, 3, 3}}, {{3, 3, 3}, {4, 1, 1}}}},
     "4Q3/8/8/8/8/2B5/8/n3K3"},
    // Unknown kinds give no letter, and their square reads as empty.
    {"MakrukUnknownKind", GameKind::makruk, {{{{1, 4, 1}, {1, 5, 8}}, {{7, 2, 2}, {0, 3, 3}}}},
     "4l3/8/8/8/8/8/8/3L4"},
    // The longest texts, which still fit on row 2 from the game's column.
    {"ChessLongest", GameKind::chess,
     {{{{1, 2, 8}, {1, 2, 7}}, {{2, 2, 6}, {2, 2, 5}}, {{3, 2, 4}, {3, 2, 3}}, {{4, 2, 2}, {4, 2, 1}}}},
     "1K6/1k6/1Q6/1q6/1B6/1b6/1N6/1n6"},
};
// clang-format on

void PrintTo(const TextCase& c, std::ostream* out) { *out << c.name; }

class PlacementText : public ::testing::TestWithParam<TextCase> {};

TEST_P(PlacementText, GivesTheFenPlacementField) {
  EXPECT_EQ(text_of(GetParam().game, GetParam().position), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Games, PlacementText, ::testing::ValuesIn(text_cases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// Every kind of every game gives a capital for white and the small form of it for black.
TEST(PlacementText, CapitalForWhiteSmallForBlackOfEveryKind) {
  struct Letters {
    GameKind game;
    std::int16_t files;
    const char* capitals;
  };
  const Letters games[] = {{GameKind::chess, 8, "KQBNRP"},
                           {GameKind::makruk, 8, "LSNHBC"},
                           {GameKind::xiangqi, 9, "KAEHRCP"},
                           {GameKind::shogi, 9, "KGSBNRLPHDT"},
                           {GameKind::draughts, 10, "DC"}};
  for (const Letters& g : games) {
    const std::string capitals = g.capitals;
    for (std::size_t i = 0; i < capitals.size(); ++i) {
      const auto kind = static_cast<std::int16_t>(i + 1);
      const std::string text = text_of(g.game, {{{{kind, 1, 1}, {kind, g.files, 1}}}});
      const char small = static_cast<char>(capitals[i] - 'A' + 'a');
      const std::string last_rank = text.substr(text.rfind('/') + 1);
      EXPECT_EQ(last_rank, std::string(1, capitals[i]) + std::to_string(g.files - 2) + small)
          << "game " << static_cast<int>(g.game) << " kind " << kind;
    }
  }
}

// The longest Draughts text: four pieces apart in each of two ranks give the most characters.
TEST(PlacementText, LongestDraughtsTextFitsRowTwo) {
  const std::string longest = text_of(GameKind::draughts, {{{{1, 2, 1}, {1, 4, 1}},
                                                            {{1, 6, 1}, {1, 8, 1}},
                                                            {{2, 2, 2}, {2, 4, 2}},
                                                            {{2, 6, 2}, {2, 8, 2}}}});
  EXPECT_EQ(longest, "10/10/10/10/10/10/10/10/1C1c1C1c2/1D1d1D1d2");
  EXPECT_EQ(longest.size(), 43u);
  EXPECT_LE(23 + longest.size() - 1, 80u);
}

TEST(PlacementText, AppendsToTheSharedTextAndUsesTheSharedCounters) {
  reset_shared_state();
  pair_white_kind_1 = 1, pair_white_file_1 = 5, pair_white_rank_1 = 1;
  pair_black_kind_1 = 1, pair_black_file_1 = 5, pair_black_rank_1 = 8;
  append_placement_text(notation_of(game_record(GameKind::chess)));
  EXPECT_EQ(notation_text, "4k3/8/8/8/8/8/8/4K3");
  EXPECT_EQ(loop_i, 9);  // the fill's counters end past the last rank and file
  EXPECT_EQ(loop_j, 9);
  // Stored pairs are only read.
  EXPECT_EQ(pair_black_rank_1, 8);
  notation_text.clear();
}

}  // namespace
}  // namespace quordel
