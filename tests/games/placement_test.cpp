#include <gtest/gtest.h>

#include <vector>

#include "games/chess.h"
#include "games/placement.h"
#include "support.h"

namespace quordel {
namespace {

using testing::chess_number;
using testing::ScriptedDice;

// Rule terms that count how often they are asked.
int tested = 0;
bool accept_all(const RuleContext&) { return ++tested, false; }
bool reject_all(const RuleContext&) { return ++tested, true; }

// A chess-sized game whose kinds are: 2 occupancy only, 3 refused everywhere.
inline constexpr KindPlacement rigged_kinds[] = {
    {}, {}, {.rejects = accept_all}, {.rejects = reject_all}};
inline constexpr GameRules rigged_game{
    .square_number = chess_square,
    .file_die = {1, 8},
    .rank_die = {1, 8},
    .kind_die = {2, 2},
    .kinds = rigged_kinds,
};
const KindPlacement& free_kind = rigged_kinds[2];
const KindPlacement& stuck_kind = rigged_kinds[3];

class PlacementTest : public testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    tested = 0;
    // Kings of pair 1 on a1 and h8; the pair being placed is 2.
    pair_white_square_1 = chess_number(1, 1);
    pair_black_square_1 = chess_number(8, 8);
  }
};

TEST_F(PlacementTest, AFirstRollThatPassesCostsOneAttempt) {
  ScriptedDice::reset({3, 3, 5, 5});
  run_placement_loop(rigged_game, free_kind, Side::white, 2);
  EXPECT_EQ(tries, 1);
  run_placement_loop(rigged_game, free_kind, Side::black, 2);
  EXPECT_EQ(tries, 2);
  EXPECT_EQ(pair_white_square_2, chess_number(3, 3));
  EXPECT_EQ(pair_black_square_2, chess_number(5, 5));
  EXPECT_EQ(white_file, 3);
  EXPECT_EQ(black_rank, 5);
}

TEST_F(PlacementTest, KingsPairAcceptedAtFirstPassCostsOneAttempt) {
  ScriptedDice::reset({1, 1, 8, 8});
  run_kings_loop(chess_rules);
  EXPECT_EQ(tries, 1);
  EXPECT_EQ(pair_white_square_1, 101);
  EXPECT_EQ(pair_black_square_1, 164);
}

TEST_F(PlacementTest, KingsLoopRollsFourDicePerAttemptWhiteFileFirst) {
  // (5,1)/(6,2) are 9 apart and refused; (5,1)/(7,2) are 10 apart.
  ScriptedDice::reset({5, 1, 6, 2, 5, 1, 7, 2});
  run_kings_loop(chess_rules);
  EXPECT_EQ(tries, 2);
  EXPECT_EQ(ScriptedDice::rolled.size(), 8u);
  EXPECT_EQ(white_file, 5);
  EXPECT_EQ(white_rank, 1);
  EXPECT_EQ(black_file, 7);
  EXPECT_EQ(black_rank, 2);
  EXPECT_EQ(pair_black_square_1, 115);
}

// The limit is strict: the pass that makes the count 8000 is still tested, 8001 is not.
struct LimitCase {
  std::int16_t tries_before;
  int tested_passes;
  std::int16_t tries_after;
};

TEST_F(PlacementTest, StuckLoopTestsUpToTheLimitAndKeepsTheNextRoll) {
  const LimitCase cases[] = {
      {0, 8000, 8001}, {7998, 2, 8001}, {7999, 1, 8001}, {8000, 0, 8001}, {8001, 0, 8002}};
  for (const auto& c : cases) {
    tries = c.tries_before;
    tested = 0;
    ScriptedDice::reset({}, 4);
    run_placement_loop(rigged_game, stuck_kind, Side::white, 2);
    EXPECT_EQ(tested, c.tested_passes) << "from " << c.tries_before;
    EXPECT_EQ(tries, c.tries_after) << "from " << c.tries_before;
    EXPECT_EQ(pair_white_square_2, chess_number(4, 4));
  }
}

TEST_F(PlacementTest, SecondRollAtTheLimitIsKeptUntested) {
  tries = 7999;
  ScriptedDice::reset({1, 2, 6, 7});
  run_placement_loop(rigged_game, stuck_kind, Side::white, 2);
  EXPECT_EQ(tested, 1);
  EXPECT_EQ(tries, 8001);
  EXPECT_EQ(white_file, 6);
  EXPECT_EQ(white_rank, 7);
}

TEST_F(PlacementTest, AfterWhiteHitsTheLimitBlackKeepsItsFirstRollEvenOnATakenSquare) {
  ScriptedDice::reset({}, 2);  // every die shows 2: black's first roll lands on white's square
  run_placement_loop(rigged_game, stuck_kind, Side::white, 2);
  ASSERT_EQ(tries, 8001);
  tested = 0;
  run_placement_loop(rigged_game, free_kind, Side::black, 2);
  EXPECT_EQ(tested, 0);
  EXPECT_EQ(tries, 8002);
  EXPECT_EQ(pair_black_square_2, pair_white_square_2);
}

TEST_F(PlacementTest, WhitePassingAtTheLastTestedAttemptLeavesBlackOneUntestedRoll) {
  tries = 7999;
  ScriptedDice::reset({3, 3, 3, 3});  // black's roll is white's square and would be refused
  run_placement_loop(rigged_game, free_kind, Side::white, 2);
  EXPECT_EQ(tested, 1);
  EXPECT_EQ(tries, 8000);
  run_placement_loop(rigged_game, free_kind, Side::black, 2);
  EXPECT_EQ(tested, 1);
  EXPECT_EQ(tries, 8001);
  EXPECT_EQ(pair_black_square_2, chess_number(3, 3));
}

TEST_F(PlacementTest, StuckBlackPieceUsesWhatWhiteLeftOfThePairsAttempts) {
  ScriptedDice::reset({3, 3, 4, 4, 5, 5}, 6);  // white refused twice by occupancy? no: free
  pair_black_square_2 = chess_number(3, 3);    // black's tentative square
  run_placement_loop(rigged_game, free_kind, Side::white, 2);
  EXPECT_EQ(tries, 2);  // (3,3) was black's tentative square
  tested = 0;
  run_placement_loop(rigged_game, stuck_kind, Side::black, 2);
  EXPECT_EQ(tested, 7998);
  EXPECT_EQ(tries, 8001);
}

TEST_F(PlacementTest, WhiteAvoidsBlacksTentativeSquareWhichBlackMayThenTake) {
  // Initial dice: white (3,3) kind 2, black (6,6) kind 2. White's loop rolls (6,6) first.
  ScriptedDice::reset({3, 3, 2, 6, 6, 2, 6, 6, 4, 4, 6, 6});
  place_pair(rigged_game, 2);
  EXPECT_EQ(tries, 3);
  EXPECT_EQ(pair_white_square_2, chess_number(4, 4));
  EXPECT_EQ(pair_black_square_2, chess_number(6, 6));
  EXPECT_TRUE(ScriptedDice::script.empty());
}

TEST_F(PlacementTest, EachPieceAvoidsItsOccupancySet) {
  // Pairs 1 to 3 stand on a1, h8, b1, b2, c1, c2; pair 4 is placed.
  const std::int16_t earlier[] = {101, 164, 102, 110, 103, 111};
  for (int i = 0; i < 6; ++i)
    (i % 2 ? pair_squares[1 + i / 2].black : pair_squares[1 + i / 2].white) = earlier[i];
  struct Taken {
    Side side;
    std::int16_t file, rank;
  };
  std::vector<Taken> cases;
  for (std::int16_t n : earlier)
    for (Side side : {Side::white, Side::black})
      cases.push_back({side, static_cast<std::int16_t>((n - 101) % 8 + 1),
                       static_cast<std::int16_t>((n - 101) / 8 + 1)});
  cases.push_back({Side::white, 7, 7});  // black's tentative square
  cases.push_back({Side::black, 5, 5});  // white's square of the pair
  for (const auto& c : cases) {
    pair_white_square_4 = chess_number(5, 5);
    pair_black_square_4 = chess_number(7, 7);
    tries = 0;
    ScriptedDice::reset({c.file, c.rank, 4, 4});
    run_placement_loop(rigged_game, free_kind, c.side, 4);
    EXPECT_EQ(tries, 2) << (c.side == Side::white ? "white" : "black") << " on " << c.file << ","
                        << c.rank;
    EXPECT_EQ(piece_square(c.side, 4), chess_number(4, 4));
  }
}

TEST_F(PlacementTest, WithoutKingsPairOneIsPlacedLikeTheOthers) {
  // White avoids black's tentative (2,2); black avoids white's (3,3) and nothing else.
  ScriptedDice::reset({5, 5, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 5, 5});
  place_pair(rigged_game, 1);
  EXPECT_EQ(tries, 4);
  EXPECT_EQ(pair_white_square_1, chess_number(3, 3));
  EXPECT_EQ(pair_black_square_1, chess_number(5, 5));
}

// ---- The frame's dice ---------------------------------------------------------------------

TEST_F(PlacementTest, KingsPairDrawsFourInitialDiceOtherPairsSix) {
  ScriptedDice::reset({2, 2, 7, 7, /*kings*/ 1, 1, 8, 8});
  place_pair(chess_rules, 1);
  ASSERT_EQ(ScriptedDice::rolled.size(), 8u);
  for (const Die& die : ScriptedDice::rolled) {
    EXPECT_EQ(die.first, 1);
    EXPECT_EQ(die.count, 8);
  }
  EXPECT_EQ(white_kind, 1);
  EXPECT_EQ(black_kind, 1);
  store_pair(chess_rules, 1);

  // Pair 2: file, rank, kind for white, then for black; then white's Knight and black's Bishop.
  ScriptedDice::reset({4, 4, 4, 5, 5, 3, /*white*/ 4, 4, /*black*/ 3, 6});
  place_pair(chess_rules, 2);
  const std::vector<std::pair<int, int>> expected = {{1, 8}, {1, 8}, {2, 5}, {1, 8}, {1, 8},
                                                     {2, 5}, {1, 8}, {1, 8}, {1, 8}, {1, 8}};
  ASSERT_EQ(ScriptedDice::rolled.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(ScriptedDice::rolled[i].first, expected[i].first) << "die " << i;
    EXPECT_EQ(ScriptedDice::rolled[i].count, expected[i].second) << "die " << i;
  }
  EXPECT_EQ(white_kind, 4);
  EXPECT_EQ(black_kind, 3);
  EXPECT_EQ(tries, 2);
}

TEST_F(PlacementTest, TentativeSquaresComeFromTheInitialDice) {
  ScriptedDice::reset({1, 1, 8, 8, 1, 1, 8, 8});
  place_pair(chess_rules, 1);
  store_pair(chess_rules, 1);
  // White Knight tentatively on (2,3), black Knight on (6,5); white's loop first tries (6,5).
  ScriptedDice::reset({2, 3, 4, 6, 5, 4, 6, 5, 6, 6, 6, 5});
  place_pair(chess_rules, 2);
  EXPECT_EQ(pair_white_square_2, chess_number(6, 6));
  EXPECT_EQ(pair_black_square_2, chess_number(6, 5));
  EXPECT_EQ(tries, 3);
}

// ---- Slot copies and the enemy king, through the chess rules ---------------------------------

TEST_F(PlacementTest, QueenAndRookOnTheEnemyKingsLineAreRolledAgainInEveryPair) {
  // Kings: white on a1, black on d4.
  ScriptedDice::reset({1, 1, 4, 4, 1, 1, 4, 4});
  place_pair(chess_rules, 1);
  store_pair(chess_rules, 1);
  for (int pair = 2; pair <= 4; ++pair)
    for (std::int16_t kind : {2, 5}) {
      for (int p = 2; p <= 4; ++p) pair_squares[p] = {};
      tries = 0;
      current_roll.white.kind = kind;
      // White: on the black king's file, then its rank, then free (f7 for the rook, g2 queen).
      ScriptedDice::reset({4, 8, 8, 4, 6, 7});
      run_placement_loop(chess_rules, chess_kinds[kind], Side::white, pair);
      EXPECT_EQ(tries, 3) << "white kind " << kind << " pair " << pair;
      EXPECT_EQ(stored_pairs[pair].white.file, 6);
      EXPECT_EQ(stored_pairs[pair].white.rank, 7);
      // Black: on the white king's file, then its rank, then free.
      tries = 0;
      ScriptedDice::reset({1, 6, 7, 1, 3, 6});
      run_placement_loop(chess_rules, chess_kinds[kind], Side::black, pair);
      EXPECT_EQ(tries, 3) << "black kind " << kind << " pair " << pair;
      EXPECT_EQ(stored_pairs[pair].black.file, 3);
      EXPECT_EQ(stored_pairs[pair].black.rank, 6);
    }
}

// A line term reads no other piece: a Rook beyond a piece on the enemy king's file is refused.
TEST_F(PlacementTest, ALineThroughTheEnemyKingCountsWhateverStandsBetween) {
  ScriptedDice::reset({1, 1, 4, 4, 1, 1, 4, 4});  // kings on a1 and d4
  place_pair(chess_rules, 1);
  store_pair(chess_rules, 1);
  pair_squares[2] = {chess_number(4, 6), chess_number(8, 8)};  // d6 stands between d4 and d8
  tries = 0;
  ScriptedDice::reset({4, 8, 6, 7});  // d8, then f7
  run_placement_loop(chess_rules, chess_kinds[5], Side::white, 3);
  EXPECT_EQ(tries, 2);
  EXPECT_EQ(pair_white_square_3, chess_number(6, 7));
}

}  // namespace
}  // namespace quordel
