#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "games/xiangqi.h"
#include "support.h"

namespace quordel {
namespace {

using testing::ScriptedDice;

using K = XiangqiPieceKind;

constexpr auto number = testing::nine_wide_number;
constexpr auto file_of = testing::nine_wide_file;
constexpr auto rank_of = testing::nine_wide_rank;
RuleContext context(std::int16_t king, std::int16_t square) {
  return testing::rule_context(testing::nine_wide, king, square);
}

bool rejects(K kind, std::int16_t general, std::int16_t square) {
  const RuleTerms terms = xiangqi_kinds[static_cast<int>(kind)].rejects;
  return terms != nullptr && terms(context(general, square));
}

TEST(XiangqiRules, GeneralsAcceptedOnlyOnDifferentFiles) {
  struct Case {
    std::int16_t white, black;
    bool accepted;
  };
  const Case cases[] = {
      {105, 186, false},  // (5, 1) and (5, 10)
      {122, 169, true},   // (4, 3) and (6, 8)
      {104, 167, false},  // (4, 1) and (4, 8): the ranks do not matter
      {124, 177, true},   // (6, 3) and (5, 9)
      {106, 187, false},  // (6, 1) and (6, 10)
  };
  for (const Case& c : cases) {
    const KingsContext kings{c.white, file_of(c.white), rank_of(c.white),
                             c.black, file_of(c.black), rank_of(c.black)};
    EXPECT_EQ(xiangqi_generals.accepts(kings), c.accepted) << c.white << " " << c.black;
  }
}

TEST(XiangqiRules, AdvisorAndElephantPointsAreTheListedSquares) {
  auto numbers = [](std::span<const Point> points) {
    std::vector<std::int16_t> result;
    for (Point p : points) result.push_back(number(p.file, p.rank));
    return result;
  };
  const KindPlacement& advisor = xiangqi_kinds[static_cast<int>(K::advisor)];
  const KindPlacement& elephant = xiangqi_kinds[static_cast<int>(K::elephant)];
  EXPECT_EQ(advisor.roll, PassRoll::point_choice);
  EXPECT_EQ(elephant.roll, PassRoll::point_choice);
  EXPECT_EQ(numbers(advisor.white_points), (std::vector<std::int16_t>{104, 106, 114, 122, 124}));
  EXPECT_EQ(numbers(advisor.black_points), (std::vector<std::int16_t>{185, 187, 177, 167, 169}));
  EXPECT_EQ(numbers(elephant.white_points),
            (std::vector<std::int16_t>{103, 107, 119, 123, 127, 139, 143}));
  EXPECT_EQ(numbers(elephant.black_points),
            (std::vector<std::int16_t>{184, 188, 164, 168, 172, 148, 152}));
}

struct TermCase {
  K kind;
  std::int16_t general, square;
  bool rejected;
};

TEST(XiangqiRules, TermsAtTheListedSquares) {
  const TermCase cases[] = {
      // Horse against the black General on (5, 9) 177.
      {K::horse, 177, 158, true},
      {K::horse, 177, 160, true},
      {K::horse, 177, 166, true},
      {K::horse, 177, 170, true},
      {K::horse, 177, 184, true},
      {K::horse, 177, 188, true},
      {K::horse, 177, 168, false},  // difference 9
      {K::horse, 177, 159, false},  // difference 18
      {K::horse, 177, 176, false},  // next to the General
      // Chariot and Cannon: the General's whole file and rank.
      {K::chariot, 177, number(5, 1), true},
      {K::chariot, 177, number(5, 10), true},
      {K::chariot, 177, number(1, 9), true},
      {K::chariot, 177, number(9, 9), true},
      {K::chariot, 177, number(4, 8), false},
      {K::chariot, 177, number(1, 1), false},
      {K::cannon, 177, number(5, 2), true},
      {K::cannon, 177, number(8, 9), true},
      {K::cannon, 177, number(6, 10), false},
      {K::cannon, 122, number(4, 7), true},  // black's against the white General on (4, 3)
      {K::cannon, 122, number(9, 3), true},
      {K::chariot, 122, number(5, 4), false},
      // Soldier: ranks 4 to 7, and more than 10 from a General on its front palace rank.
      {K::soldier, 177, number(1, 3), true},
      {K::soldier, 177, number(9, 8), true},
      {K::soldier, 177, number(5, 7), false},
      {K::soldier, 124, 128, true},  // white General on (6, 3)
      {K::soldier, 124, 134, true},
      {K::soldier, 124, 135, false},  // difference 11
      {K::soldier, 167, 157, true},   // black General on (4, 8)
      {K::soldier, 167, 163, true},
      {K::soldier, 167, 156, false},  // difference 11
  };
  for (const TermCase& c : cases) {
    EXPECT_EQ(rejects(c.kind, c.general, c.square), c.rejected)
        << static_cast<int>(c.kind) << " on " << c.square << ", General " << c.general;
  }
}

TEST(XiangqiRules, SoldierRanksAndTheGeneralsFarRanks) {
  // The rank terms on every file; a General on its back or middle palace rank bars nothing more.
  for (std::int16_t general : {number(4, 1), number(6, 2), number(5, 9), number(4, 10)}) {
    for (std::int16_t square = 101; square <= 190; ++square) {
      const std::int16_t rank = rank_of(square);
      EXPECT_EQ(rejects(K::soldier, general, square), rank < 4 || rank > 7) << square;
    }
  }
  // Those in the front rank bar exactly the squares they reach by number.
  for (std::int16_t square = number(1, 4); square <= number(9, 4); ++square)
    EXPECT_EQ(rejects(K::soldier, 124, square), square <= 134) << square;
  for (std::int16_t square = number(1, 7); square <= number(9, 7); ++square)
    EXPECT_EQ(rejects(K::soldier, 167, square), square >= 157) << square;
}

TEST(XiangqiRules, AdvisorAndElephantAreFreeOfTheGeneral) {
  for (std::int16_t general = 101; general <= 190; ++general)
    for (std::int16_t square = 101; square <= 190; ++square) {
      EXPECT_FALSE(rejects(K::advisor, general, square));
      EXPECT_FALSE(rejects(K::elephant, general, square));
    }
}

class XiangqiPlacement : public testing::GameTest {
 protected:
  // Generals on (4, 1) 104 and (5, 9) 177, as pair 1 leaves them.
  void place_generals() {
    stored_pairs[1] = {{1, 4, 1}, {1, 5, 9}};
    pair_white_square_1 = 104;
    pair_black_square_1 = 177;
  }
  void hold(int pair, std::int16_t white, std::int16_t black) {
    stored_pairs[pair] = {{7, file_of(white), rank_of(white)}, {7, file_of(black), rank_of(black)}};
    pair_squares[pair] = {white, black};
  }
  // Four of white's five Advisor points held before pair 4: the General on 104, pairs 2 and 3
  // on 106, 114 and 122; only (6, 3) 124 is left.
  void hold_four_advisor_points() {
    place_generals();
    hold(2, 106, 150);
    hold(3, 114, 122);
  }
};

TEST_F(XiangqiPlacement, GeneralsOnOneFileAreRolledAgainWithAllFourDice) {
  ScriptedDice::reset({5, 2, 5, 9,    // initial dice
                       5, 1, 5, 10,   // pass 1: one file
                       4, 3, 6, 8});  // pass 2
  place_pair(xiangqi_rules, 1);
  EXPECT_EQ(tries, 2);
  EXPECT_EQ(ScriptedDice::rolled.size(), 12u);
  EXPECT_EQ(current_roll.white.file, 4);
  EXPECT_EQ(current_roll.white.rank, 3);
  EXPECT_EQ(current_roll.black.file, 6);
  EXPECT_EQ(current_roll.black.rank, 8);
  EXPECT_EQ(pair_white_square_1, 122);
  EXPECT_EQ(pair_black_square_1, 169);
}

TEST_F(XiangqiPlacement, AdvisorDrawsAgainOnATakenPoint) {
  place_generals();
  // White Advisor; black's tentative square is (5, 2), white's third point.
  ScriptedDice::reset({1, 1, 2, 5, 2, 2,  // initial dice
                       3, 1,              // white: point 3 taken, point 1 the own General
                       2,                 // point 2 free
                       5});               // black: point 5 (6, 8) 169
  place_pair(xiangqi_rules, 2);
  EXPECT_EQ(pair_white_square_2, 106);
  EXPECT_EQ(pair_black_square_2, 169);
  EXPECT_EQ(choice_roll, 5);
  EXPECT_EQ(tries, 4);
}

TEST_F(XiangqiPlacement, PairFourAdvisorWithFourPointsTakenEndsOnTheFifth) {
  hold_four_advisor_points();
  ScriptedDice::reset({1, 1, 2, 1, 5, 3,  // white Advisor, black Elephant tentative (1, 5)
                       1, 2, 3, 4, 5,     // white: four taken points, then (6, 3) 124
                       1});               // black Elephant: (3, 10)
  place_pair(xiangqi_rules, 4);
  EXPECT_EQ(pair_white_square_4, 124);
  EXPECT_EQ(pair_black_square_4, 184);
  EXPECT_EQ(tries, 6);
}

TEST_F(XiangqiPlacement, PairFourAdvisorWithAllPointsHeldRunsToTheLimit) {
  hold_four_advisor_points();
  // Black's tentative square (6, 3) 124 holds the fifth point; every later die shows 1.
  ScriptedDice::reset({1, 1, 2, 6, 3, 7}, 1);
  place_pair(xiangqi_rules, 4);
  // 8000 tested passes and one untested, then black's Soldier keeps its first roll (1, 1),
  // which its rank terms would refuse.
  EXPECT_EQ(tries, 8002);
  EXPECT_EQ(pair_white_square_4, 104);
  EXPECT_EQ(current_roll.black.file, 1);
  EXPECT_EQ(current_roll.black.rank, 1);
  EXPECT_EQ(pair_black_square_4, 101);
}

TEST_F(XiangqiPlacement, ChariotTestsTheSlotCopyOfItsOwnPass) {
  place_generals();                       // black General (5, 9)
  ScriptedDice::reset({1, 1, 5, 9, 9, 4,  // white Chariot, black Horse
                       5, 4,              // on the General's file
                       2, 9,              // on its rank
                       2, 8,              // free
                       9, 9});            // black Horse (9, 9) 181, far from 104
  place_pair(xiangqi_rules, 2);
  EXPECT_EQ(tries, 4);
  EXPECT_EQ(pair_white_file_2, 2);
  EXPECT_EQ(pair_white_rank_2, 8);
  EXPECT_EQ(pair_white_square_2, number(2, 8));
  EXPECT_EQ(pair_black_square_2, 181);
}

}  // namespace
}  // namespace quordel
