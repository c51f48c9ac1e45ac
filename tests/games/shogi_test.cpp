#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "games/shogi.h"
#include "support.h"

namespace quordel {
namespace {

using testing::ScriptedDice;

using K = ShogiPieceKind;

constexpr std::int16_t code(K kind) { return static_cast<std::int16_t>(kind); }
constexpr auto number = testing::nine_wide_number;
constexpr auto file_of = testing::nine_wide_file;
constexpr auto rank_of = testing::nine_wide_rank;
RuleContext context(std::int16_t king, std::int16_t square) {
  return testing::rule_context(testing::nine_wide, king, square);
}
// "e5" -> 141.
constexpr std::int16_t sq(std::string_view name) {
  return number(static_cast<std::int16_t>(name[0] - 'a' + 1),
                static_cast<std::int16_t>(name[1] - '0'));
}

bool rejects(K kind, std::int16_t king, std::int16_t square) {
  const RuleTerms terms = shogi_kinds[code(kind)].rejects;
  return terms != nullptr && terms(context(king, square));
}

TEST(ShogiRules, KingsMoreThanTenNumbersApart) {
  auto accepted = [](std::int16_t white, std::int16_t black) {
    return shogi_kings.accepts(
        {white, file_of(white), rank_of(white), black, file_of(black), rank_of(black)});
  };
  for (std::int16_t other = 101; other <= 181; ++other) {
    EXPECT_EQ(accepted(101, other), other >= 112) << other;
    EXPECT_EQ(accepted(other, 101), other >= 112) << other;
  }
  EXPECT_FALSE(accepted(sq("i1"), sq("a3")));  // eight files apart, 10 by number
  EXPECT_TRUE(accepted(sq("e5"), sq("c4")));   // difference 11
}

struct TermCase {
  K kind;
  std::string_view king, square;
  bool rejected;
};

TEST(ShogiRules, TermsAtTheListedSquares) {
  const TermCase cases[] = {
      // Gold, Silver, Pawn and Tokin: everything within 10.
      {K::gold, "e5", "a5", true},
      {K::silver, "e5", "i5", true},
      {K::pawn, "e5", "d4", true},
      {K::tokin, "e5", "f6", true},
      {K::gold, "e5", "i4", true},
      {K::silver, "e5", "a6", true},
      {K::pawn, "e5", "c4", false},
      {K::tokin, "e5", "g6", false},
      {K::gold, "e5", "e3", false},
      {K::silver, "e5", "e7", false},
      // Bishop: multiples of 10 only.
      {K::bishop, "e5", "a1", true},
      {K::bishop, "e5", "b2", true},
      {K::bishop, "e5", "c3", true},
      {K::bishop, "e5", "d4", true},
      {K::bishop, "e5", "f6", true},
      {K::bishop, "e5", "g7", true},
      {K::bishop, "e5", "h8", true},
      {K::bishop, "e5", "i9", true},
      {K::bishop, "e5", "d6", false},
      {K::bishop, "e5", "f4", false},
      {K::bishop, "e5", "c7", false},
      {K::bishop, "e5", "e6", false},
      {K::bishop, "e5", "f5", false},
      {K::bishop, "i5", "a7", true},  // 10 by number, off every diagonal
      // Knight: 7, 11, 17, 19.
      {K::knight, "e5", "g4", true},
      {K::knight, "e5", "c6", true},
      {K::knight, "e5", "c4", true},
      {K::knight, "e5", "g6", true},
      {K::knight, "e5", "f3", true},
      {K::knight, "e5", "d7", true},
      {K::knight, "e5", "d3", true},
      {K::knight, "e5", "f7", true},
      {K::knight, "a5", "h5", true},  // on the King's rank, seven files away
      // Rook: the King's file and rank, nothing else.
      {K::rook, "e5", "e1", true},
      {K::rook, "e5", "e9", true},
      {K::rook, "e5", "a5", true},
      {K::rook, "e5", "i5", true},
      {K::rook, "e5", "d4", false},
      {K::rook, "e5", "f6", false},
      {K::rook, "e5", "a1", false},
      // Lance: the King's file only.
      {K::lance, "a5", "a1", true},
      {K::lance, "a5", "a9", true},
      {K::lance, "e5", "a5", false},
      {K::lance, "e5", "i4", false},
      // Horse: within 10, or 20 to 80 in tens.
      {K::horse, "e5", "c3", true},
      {K::horse, "e5", "b2", true},
      {K::horse, "e5", "a1", true},
      {K::horse, "e5", "g7", true},
      {K::horse, "e5", "h8", true},
      {K::horse, "e5", "i9", true},
      {K::horse, "e5", "c4", false},
      {K::horse, "e5", "c7", false},
      {K::horse, "e5", "e3", false},
      // Dragon: the lines and everything within 10.
      {K::dragon, "e5", "e1", true},
      {K::dragon, "e5", "e9", true},
      {K::dragon, "e5", "a5", true},
      {K::dragon, "e5", "c4", false},
      {K::dragon, "e5", "g6", false},
      {K::dragon, "e5", "d3", false},
  };
  for (const TermCase& c : cases) {
    EXPECT_EQ(rejects(c.kind, sq(c.king), sq(c.square)), c.rejected)
        << static_cast<int>(c.kind) << " on " << c.square << ", King " << c.king;
  }
}

TEST(ShogiRules, DistanceTermsOverTheWholeBoard) {
  const std::int16_t king = sq("e5");
  for (std::int16_t square = 101; square <= 181; ++square) {
    const int d = std::abs(square - king);
    for (K kind : {K::gold, K::silver, K::pawn, K::tokin})
      EXPECT_EQ(rejects(kind, king, square), d <= 10) << square;
    EXPECT_EQ(rejects(K::bishop, king, square), d > 0 && d % 10 == 0) << square;
    EXPECT_EQ(rejects(K::horse, king, square), d <= 10 || d % 10 == 0) << square;
    EXPECT_EQ(rejects(K::knight, king, square), d == 7 || d == 11 || d == 17 || d == 19) << square;
    const bool on_lines = file_of(square) == 5 || rank_of(square) == 5;
    EXPECT_EQ(rejects(K::rook, king, square), on_lines) << square;
    EXPECT_EQ(rejects(K::dragon, king, square), on_lines || d <= 10) << square;
  }
}

TEST(ShogiRules, LanceFile) {
  struct Case {
    std::int16_t choice, king_file, file;
  };
  const Case cases[] = {
      {1, 5, 1},
      {2, 5, 9},
      {1, 2, 1},
      {2, 8, 9},
      {1, 9, 1},
      {2, 1, 9},
      // On the enemy King's file the Lance takes the other Lance file.
      {1, 1, 9},
      {2, 9, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(shogi_lance_file(c.choice, c.king_file), c.file)
        << c.choice << " with the King on file " << c.king_file;
}

class ShogiPlacement : public testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    reset_shogi_big_piece_counts();
  }
  void place_kings(std::int16_t white, std::int16_t black) {
    stored_pairs[1] = {{1, file_of(white), rank_of(white)}, {1, file_of(black), rank_of(black)}};
    pair_squares[1] = {white, black};
  }
  // Pair `pair` from scripted dice, each piece passing at its first roll: white's on rank 9
  // (file pair - 1), black's on file 9 (rank pair + 1), clear of both Kings' lines.
  void place(int pair, K white, K black) {
    const std::int16_t white_at = number(static_cast<std::int16_t>(pair - 1), 9);
    const std::int16_t black_at = number(9, static_cast<std::int16_t>(pair + 1));
    ScriptedDice::reset({file_of(white_at), rank_of(white_at), code(white), file_of(black_at),
                         rank_of(black_at), code(black), file_of(white_at), rank_of(white_at),
                         file_of(black_at), rank_of(black_at)});
    place_pair(shogi_rules, pair);
    EXPECT_EQ(tries, 2) << "pair " << pair << ": kinds " << white_kind << ", " << black_kind;
    store_pair(shogi_rules, pair);
  }
};

TEST_F(ShogiPlacement, KingsOnNeighbouringSquaresAreRolledAgain) {
  ScriptedDice::reset({1, 1, 9, 9,    // initial dice
                       1, 1, 2, 2,    // a1 and b2: difference 10
                       9, 1, 1, 3,    // i1 and a3: difference 10
                       5, 5, 3, 4});  // e5 and c4: difference 11
  place_pair(shogi_rules, 1);
  EXPECT_EQ(tries, 3);
  EXPECT_EQ(pair_white_square_1, sq("e5"));
  EXPECT_EQ(pair_black_square_1, sq("c4"));
}

TEST_F(ShogiPlacement, LanceTakesItsFileOnceAndRollsOnlyItsRank) {
  place_kings(sq("e1"), sq("e9"));
  // White Lance with choice 2 (file 9); black Gold. Black's tentative square is i3.
  ScriptedDice::reset({3, 3, 7, 9, 3, 2,  // initial dice
                       2,                 // choice die: file 9
                       3, 5,              // i3 taken by black's tentative square, then i5
                       1, 5});            // black Gold on a5
  place_pair(shogi_rules, 2);
  EXPECT_EQ(choice_roll, 2);
  EXPECT_EQ(current_roll.white.file, 9);
  EXPECT_EQ(current_roll.white.rank, 5);
  EXPECT_EQ(pair_white_file_2, 9);  // the slot copy
  EXPECT_EQ(tries, 3);
  const std::vector<Die> dice = ScriptedDice::rolled;
  ASSERT_GE(dice.size(), 9u);
  EXPECT_EQ(dice[6].count, 2);  // the choice die, before the first attempt
  EXPECT_EQ(dice[7].count, 9);  // then the rank die alone, once per attempt
  EXPECT_EQ(dice[8].count, 9);
  EXPECT_EQ(dice[9].count, 9);  // black's file die
}

TEST_F(ShogiPlacement, LanceOnTheEnemyKingsFileTakesTheOtherFile) {
  struct Case {
    std::int16_t king_file, choice, file;
  };
  for (const Case& c : {Case{1, 1, 9}, Case{9, 2, 1}}) {
    reset_shared_state();
    fill_square_tables();
    place_kings(number(5, 1), number(c.king_file, 5));
    ScriptedDice::reset({3, 3, 7, 3, 8, 2,  // white Lance, black Gold
                         c.choice,          // the die picks the enemy King's file
                         5,                 // rank 5: on the King's rank, which is no matter
                         6, 8});            // black Gold on f8
    place_pair(shogi_rules, 2);
    EXPECT_EQ(current_roll.white.file, c.file);
    EXPECT_EQ(current_roll.white.rank, 5);
    // One choice die, one rank die, and the Lance is accepted: no run into the limit, and the
    // black piece is tested as usual.
    EXPECT_EQ(tries, 2);
    EXPECT_EQ(ScriptedDice::rolled.size(), 10u);
  }
}

TEST_F(ShogiPlacement, RookAndDragonTestTheirSlotCopies) {
  place_kings(sq("a1"), sq("e5"));
  ScriptedDice::reset({2, 9, 6, 9, 3, 10,  // white Rook, black Dragon
                       5, 8,               // e8: the King's file
                       8, 5,               // h5: its rank
                       3, 7,               // c7: free
                       1, 6,               // a6: the white King's file
                       9, 2});             // i2: 17 from a1, off both lines
  place_pair(shogi_rules, 2);
  EXPECT_EQ(pair_white_file_2, 3);
  EXPECT_EQ(pair_white_rank_2, 7);
  EXPECT_EQ(pair_black_file_2, 9);
  EXPECT_EQ(pair_black_rank_2, 2);
  EXPECT_EQ(tries, 5);
}

TEST_F(ShogiPlacement, LimiterTurnsARepeatedBigPieceIntoAPawn) {
  for (K big : {K::bishop, K::rook, K::horse, K::dragon}) {
    reset_shogi_big_piece_counts();
    place_kings(sq("a1"), sq("e5"));
    place(2, big, K::gold);
    place(3, big, K::gold);
    place(4, big, K::gold);
    EXPECT_EQ(pair_white_kind_2, code(big));
    EXPECT_EQ(pair_white_kind_3, code(big));
    EXPECT_EQ(pair_white_kind_4, code(K::pawn));
  }
}

TEST_F(ShogiPlacement, LimiterLetsOtherKindsStand) {
  const std::pair<K, K> cases[] = {
      {K::bishop, K::horse}, {K::rook, K::dragon}, {K::bishop, K::rook},   {K::dragon, K::horse},
      {K::pawn, K::pawn},    {K::gold, K::gold},   {K::knight, K::knight},
  };
  for (const auto& [kind3, kind4] : cases) {
    reset_shogi_big_piece_counts();
    place_kings(sq("a1"), sq("e5"));
    place(2, kind4, K::gold);  // pair 2 is never counted
    place(3, kind3, K::gold);
    place(4, kind4, K::gold);
    EXPECT_EQ(pair_white_kind_3, code(kind3));
    EXPECT_EQ(pair_white_kind_4, code(kind4));
  }
}

TEST_F(ShogiPlacement, LimiterLeavesBlackAndTheTentativeSquareAlone) {
  place_kings(sq("a1"), sq("e5"));
  place(2, K::gold, K::rook);
  place(3, K::rook, K::rook);
  // White's pair-4 Rook becomes a Pawn and is placed as one; black's third Rook stands.
  ScriptedDice::reset({4, 9, code(K::rook), 9, 5, code(K::rook),  // white d9, black i5
                       5, 9,    // e9: a Rook would be refused on the King's file, a Pawn is not
                       9, 7});  // black Rook on i7
  place_pair(shogi_rules, 4);
  EXPECT_EQ(white_kind, code(K::pawn));
  EXPECT_EQ(black_kind, code(K::rook));
  EXPECT_EQ(tries, 2);
  EXPECT_EQ(pair_white_square_4, sq("e9"));
  EXPECT_EQ(white_rook_count, 2);
  EXPECT_EQ(black_bishop_count + black_rook_count + black_horse_count + black_dragon_count, 0);
}

TEST_F(ShogiPlacement, NewGameCountsFromZero) {
  place_kings(sq("a1"), sq("e5"));
  place(3, K::horse, K::gold);
  enter_game(shogi_rules);
  place_kings(sq("a1"), sq("e5"));
  place(4, K::horse, K::gold);
  EXPECT_EQ(pair_white_kind_4, code(K::horse));
}

}  // namespace
}  // namespace quordel
