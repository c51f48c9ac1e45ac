#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "games/draughts.h"
#include "support.h"

namespace quordel {
namespace {

using testing::ScriptedDice;

constexpr std::int16_t number(std::int16_t file, std::int16_t rank) {
  return testing::draughts_numbering.number(file, rank);
}

TEST(DraughtsRules, DarkSquaresAreTheOddNumbers) {
  for (std::int16_t rank = 1; rank <= 10; ++rank)
    for (std::int16_t file = 1; file <= 10; ++file)
      EXPECT_EQ(draughts_square_is_dark(number(file, rank)), (file + rank) % 2 == 0)
          << file << "," << rank;
  EXPECT_TRUE(draughts_square_is_dark(number(1, 1)));
  EXPECT_FALSE(draughts_square_is_dark(number(1, 10)));
  EXPECT_TRUE(draughts_square_is_dark(number(10, 10)));
}

struct Roll {
  std::int16_t file, rank;
};

class DraughtsPlacement : public testing::GameTest {
 protected:
  // Scripted dice: the pair's six initial dice, then the file and rank of each roll in turn.
  static void script(Roll white_initial, Roll black_initial, const std::vector<Roll>& rolls) {
    std::vector<std::int16_t> dice = {white_initial.file, white_initial.rank, 1,
                                      black_initial.file, black_initial.rank, 2};
    for (Roll r : rolls) {
      dice.push_back(r.file);
      dice.push_back(r.rank);
    }
    ScriptedDice::script.assign(dice.begin(), dice.end());
  }
};

TEST_F(DraughtsPlacement, AttemptCountsOfLightDarkAndTakenRolls) {
  struct Case {
    const char* what;
    std::vector<Roll> white_rolls;
    std::int16_t white_square;
    std::int16_t tries_after_white;
  };
  // Black's tentative square is (3, 1) 103; black's own first roll is always a free dark (7, 1).
  const Case cases[] = {
      {"free dark first roll", {{5, 1}}, 105, 2},
      {"light, then free dark", {{2, 1}, {5, 1}}, 105, 3},
      {"two lights, then free dark", {{2, 1}, {1, 2}, {5, 1}}, 105, 4},
      {"dark on black's tentative square, then free dark", {{3, 1}, {5, 1}}, 105, 4},
      {"taken, light, free", {{3, 1}, {4, 1}, {10, 10}}, number(10, 10), 5},
  };
  for (const Case& c : cases) {
    std::vector<Roll> rolls = c.white_rolls;
    rolls.push_back({7, 1});
    script({1, 2}, {3, 1}, rolls);
    place_pair(draughts_rules, 1);
    EXPECT_EQ(pair_white_square_1, c.white_square) << c.what;
    EXPECT_EQ(pair_black_square_1, 107) << c.what;
    EXPECT_EQ(tries, c.tries_after_white + 2) << c.what;
  }
}

TEST_F(DraughtsPlacement, BlackAvoidsWhiteButMayTakeItsOwnTentativeSquare) {
  // White avoids black's tentative (3, 1); black then rolls (5, 1), white's square, and
  // (3, 1), its own tentative square, where it stands.
  script({1, 1}, {3, 1}, {{3, 1}, {5, 1}, {5, 1}, {3, 1}});
  place_pair(draughts_rules, 1);
  EXPECT_EQ(pair_white_square_1, 105);
  EXPECT_EQ(pair_black_square_1, 103);
  EXPECT_EQ(tries, 8);
}

TEST_F(DraughtsPlacement, PairFourAvoidsAllSixEarlierPieces) {
  const std::int16_t earlier[] = {101, 103, 105, 107, 109, 113};
  for (int pair = 1; pair <= 3; ++pair)
    pair_squares[pair] = {earlier[2 * (pair - 1)], earlier[2 * (pair - 1) + 1]};
  const std::vector<Roll> earlier_rolls = {{1, 1}, {3, 1}, {5, 1}, {7, 1}, {9, 1}, {2, 2}};
  // White: the six earlier pieces, black's tentative (4, 2), then a free (6, 2). Black: white's
  // square, the six, then its own tentative square, where it stands.
  std::vector<Roll> rolls = earlier_rolls;
  rolls.insert(rolls.end(), {{4, 2}, {6, 2}, {6, 2}});
  rolls.insert(rolls.end(), earlier_rolls.begin(), earlier_rolls.end());
  rolls.push_back({4, 2});
  script({1, 1}, {4, 2}, rolls);
  place_pair(draughts_rules, 4);
  EXPECT_EQ(pair_white_square_4, number(6, 2));
  EXPECT_EQ(pair_black_square_4, number(4, 2));
  EXPECT_EQ(tries, 2 * 16);
}

struct LimitCase {
  const char* what;
  std::int16_t tries_before;
  std::vector<Roll> rolls;
  std::int16_t square;
  std::int16_t tries_after;
};

TEST_F(DraughtsPlacement, LimitCases) {
  // Black's tentative square (3, 1) 103 is the one taken square white can meet.
  const LimitCase cases[] = {
      {"dark roll counted 8000: accepted untested though taken", 7999, {{3, 1}}, 103, 8001},
      {"dark roll counted 8000, free", 7999, {{5, 1}}, 105, 8001},
      {"roll counted 8001: kept though light", 8000, {{2, 1}}, 102, 8002},
      {"light at 8000 is tested and rolled again, 8001 kept", 7999, {{2, 1}, {4, 1}}, 104, 8002},
      {"taken dark at 7998/7999, then the next roll kept", 7997, {{3, 1}, {3, 1}}, 103, 8001},
      {"well below the limit nothing changes", 100, {{3, 1}, {5, 1}}, 105, 104},
  };
  for (const LimitCase& c : cases) {
    ScriptedDice::reset();
    for (Roll r : c.rolls)
      ScriptedDice::script.insert(ScriptedDice::script.end(), {r.file, r.rank});
    pair_black_square_1 = 103;
    tries = c.tries_before;
    place_draughts_piece(draughts_rules, Side::white, 1);
    EXPECT_EQ(pair_white_square_1, c.square) << c.what;
    EXPECT_EQ(tries, c.tries_after) << c.what;
    EXPECT_TRUE(ScriptedDice::script.empty()) << c.what;
  }
}

TEST_F(DraughtsPlacement, WhiteAtTheLimitLeavesBlackItsFirstRoll) {
  // Every roll is (1, 1), black's tentative square: white runs to the limit and keeps it, and
  // black keeps its first roll, the same square, counting its roll and its dark roll's second
  // attempt untested.
  ScriptedDice::reset({1, 1, 1, 1, 1, 2}, 1);
  place_pair(draughts_rules, 1);
  EXPECT_EQ(pair_white_square_1, 101);
  EXPECT_EQ(pair_black_square_1, 101);
  EXPECT_EQ(tries, 8004);
}

}  // namespace
}  // namespace quordel
