/*
 * Checks the placement terms of the chess and makruk piece kinds against tables of expected
 * answers. Each case names squares by file and rank; context() and kings() turn them into numbers
 * through chess_number, and the tests compare chess_kinds and makruk_kinds (their rejects and
 * slot_copy) and the two kings-apart checks with the table. As the case comments show, a square's
 * number is 100 + 8 × (rank − 1) + file, so a1 is 101, d4 128 and h8 164. The terms therefore look
 * at number differences (7, 9, 8 and so on) rather than board geometry.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "games/chess.h"
#include "games/makruk.h"
#include "support.h"

namespace quordel {
namespace {

using testing::chess_number;

// Files and ranks run from 1 to 8 in every test here.
struct Square {
  std::int16_t file, rank;
};

// A piece on `at` with the enemy king on `king`, as a loop of pairs 2 to 4 would see it.
RuleContext context(Square king, Square at, Side side = Side::white) {
  // The side defaults to white; only the tests that loop over sides, or the makruk cases, pass
  // black.
  return testing::rule_context(testing::chess_numbering, chess_number(king.file, king.rank),
                               chess_number(at.file, at.rank), side);
}

// Each king is given as its number followed by its file and rank, white first.
KingsContext kings(Square white, Square black) {
  return {chess_number(white.file, white.rank), white.file, white.rank,
          chess_number(black.file, black.rank), black.file, black.rank};
}

// accepted is the expected result of the kings-apart check for this pair.
struct KingsCase {
  Square white, black;
  bool accepted;
};

// Only the difference of the two numbers decides, and it must be at least 10. For example, h1 and
// a2 are 108 and 109, one apart, so they are refused although seven files separate them.
TEST(ChessRules, KingsMoreThanNineNumbersApart) {
  const KingsCase cases[] = {
      {{5, 1}, {7, 2}, true},   // 105 and 115
      {{5, 1}, {6, 2}, false},  // 105 and 114
      {{8, 1}, {1, 2}, false},  // 108 and 109, far apart on the board
      {{4, 4}, {4, 4}, false},  // one square
      {{1, 1}, {3, 2}, true},   // 101 and 111: difference 10
      {{1, 1}, {2, 2}, false},  // difference 9
      {{8, 8}, {1, 1}, true},
  };
  for (const auto& k : cases) {
    EXPECT_EQ(chess_kings_apart(kings(k.white, k.black)), k.accepted)
        << k.white.file << "," << k.white.rank << " / " << k.black.file << "," << k.black.rank;
    // Swapping the kings must give the same answer, so the check does not depend on which king is
    // white.
    EXPECT_EQ(chess_kings_apart(kings(k.black, k.white)), k.accepted);
  }
}

// The values start at 2 because they index chess_kinds directly, as the loops from 2 to 6 below
// do.
enum Kind : std::int16_t { queen = 2, bishop, knight, rook, pawn };

struct TermCase {
  Kind kind;
  Square king, at;
  bool rejected;
  const char* why;
};

// From d4 (128), e5 is 137 (difference 9) and is accepted for queen and bishop. f6 is 146
// (difference 18) and is refused, so a diagonal is refused only beyond the neighbouring square.
TEST(ChessRules, EachKindsTermsAtTheListedSquares) {
  const Square d4{4, 4};  // 128
  const TermCase cases[] = {
      {queen, d4, {5, 5}, false, "difference 9, diagonal neighbour up-right"},
      {bishop, d4, {5, 5}, false, "difference 9"},
      {queen, d4, {6, 6}, true, "difference 18"},
      {bishop, d4, {6, 6}, true, "difference 18"},
      {queen, d4, {2, 6}, false, "difference 14, the other diagonal"},
      {bishop, d4, {2, 6}, false, "difference 14"},
      {bishop, d4, {1, 4}, true, "king's rank, left end"},
      {bishop, d4, {8, 4}, true, "king's rank, right end"},
      {bishop, {8, 1}, {2, 4}, true, "three ranks above, six files left: difference 18"},
      {bishop, d4, {3, 5}, true, "rank above, file left: difference 7"},
      {bishop, d4, {5, 3}, true, "rank below, file right: difference 7"},
      {queen, d4, {4, 8}, true, "king's file"},
      {queen, d4, {7, 4}, true, "king's rank"},
      {queen, d4, {1, 1}, true, "three ranks below, three files left: difference 27"},
      {rook, d4, {4, 1}, true, "king's file"},
      {rook, d4, {8, 4}, true, "king's rank"},
      {rook, d4, {5, 5}, false, "diagonal neighbour"},
      {rook, d4, {3, 3}, false, "diagonal neighbour"},
      {knight, d4, {5, 6}, true, "jump, 17"},
      {knight, d4, {6, 5}, true, "jump, 10"},
      {knight, d4, {6, 3}, true, "jump, 6"},
      {knight, d4, {5, 2}, true, "jump, 15"},
      {knight, d4, {3, 2}, true, "jump, 17 below"},
      {knight, {1, 4}, {7, 4}, true, "six files away on the king's rank"},
      {knight, d4, {5, 5}, false, "diagonal neighbour"},
      {knight, d4, {3, 3}, false, "diagonal neighbour"},
      {knight, d4, {4, 5}, false, "directly above"},
      {pawn, d4, {4, 1}, true, "rank 1"},
      {pawn, d4, {2, 8}, true, "rank 8"},
      {pawn, d4, {4, 5}, false, "directly above, difference 8"},
      {pawn, d4, {4, 3}, false, "directly below"},
      {pawn, d4, {5, 5}, true, "diagonal neighbour"},
      {pawn, d4, {3, 5}, true, "diagonal neighbour"},
      {pawn, d4, {5, 3}, true, "diagonal neighbour"},
      {pawn, d4, {3, 3}, true, "diagonal neighbour"},
      {pawn, d4, {7, 6}, false, "far away"},
  };
  for (const auto& t : cases) {
    // Every chess case must hold for both sides, so these terms do not depend on the side.
    for (Side side : {Side::white, Side::black}) {
      const auto c = context(t.king, t.at, side);
      EXPECT_EQ(chess_kinds[t.kind].rejects(c), t.rejected)
          << "kind " << t.kind << " at " << t.at.file << "," << t.at.rank << " king " << t.king.file
          << "," << t.king.rank << ": " << t.why;
    }
  }
}

// Queen and rook record file and rank in the slot copy; bishop, knight and pawn record nothing.
TEST(ChessRules, OnlyQueenAndRookWriteTheSlotCopy) {
  for (int kind = 2; kind <= 6; ++kind)
    EXPECT_EQ(chess_kinds[kind].slot_copy,
              kind == queen || kind == rook ? SlotCopy::file_and_rank : SlotCopy::none);
}

// Whatever the king's square and the seven other pieces, each kind keeps squares to go to: at
// least 31 (the queen, the strictest) and 49 for the knight. The king's own square is one of
// the seven taken ones, so where the terms refuse it anyway only six more can be taken.
TEST(ChessRules, EveryKindLeavesRoomWhereverTheKingStands) {
  // Indexed by kind, with entries 0 and 1 unused. The knight needs 49 free squares, every other
  // kind 31.
  const int least_free[] = {0, 0, 31, 31, 49, 31, 31};
  for (int kind = 2; kind <= 6; ++kind)
    for (std::int16_t kf = 1; kf <= 8; ++kf)
      for (std::int16_t kr = 1; kr <= 8; ++kr) {
        // free counts, out of the 64 squares, those the kind may stand on with the king at kf,kr.
        int free = 0;
        for (std::int16_t f = 1; f <= 8; ++f)
          for (std::int16_t r = 1; r <= 8; ++r)
            if (!chess_kinds[kind].rejects(context({kf, kr}, {f, r}))) ++free;
        // When the king's square is itself refused, it is already missing from free, so only six
        // of the seven taken squares can still remove accepted ones. For example, free 40 with the
        // king's square refused leaves 34.
        const bool king_square_refused = chess_kinds[kind].rejects(context({kf, kr}, {kf, kr}));
        EXPECT_GE(free - (king_square_refused ? 6 : 7), least_free[kind])
            << "kind " << kind << " king " << kf << "," << kr;
      }
}

// ---- Makruk ---------------------------------------------------------------------------------

enum MakrukKind : std::int16_t { seed = 2, noble, horse, boat, shell };

// With one Lord on a1 (101), b2 is 110 (difference 9) and is refused, while c2 is 111 and is
// accepted. The threshold matches the chess kings' check.
TEST(MakrukRules, LordsMoreThanNineNumbersApart) {
  // With one Lord on a1, the other is refused on a1 to h1, a2, b2 and accepted from c2 upward.
  for (std::int16_t r = 1; r <= 8; ++r)
    for (std::int16_t f = 1; f <= 8; ++f) {
      // Ranks 3 to 8 are at least 117, so only a1 to h1, a2 and b2 fall below 111.
      const bool expected = chess_number(f, r) >= 111;
      EXPECT_EQ(makruk_lords_apart(kings({1, 1}, {f, r})), expected) << f << "," << r;
      EXPECT_EQ(makruk_lords_apart(kings({f, r}, {1, 1})), expected) << f << "," << r;
    }
  // h1 and a2 are 108 and 109, refused despite lying at opposite ends of the board.
  EXPECT_FALSE(makruk_lords_apart(kings({8, 1}, {1, 2})));  // h1 and a2
}

struct MakrukCase {
  MakrukKind kind;
  Side side;
  Square king, at;
  bool rejected;
};

// Unlike the chess cases, each makruk case fixes one side, since the seed and shell terms differ
// between white and black.
TEST(MakrukRules, EachKindsTermsAtTheListedSquares) {
  const Square d4{4, 4}, a1{1, 1}, h4{8, 4}, e5{5, 5};
  const Side w = Side::white, b = Side::black;
  const MakrukCase cases[] = {
      {seed, w, d4, {8, 3}, true},   {seed, w, d4, {1, 5}, true},    // h3 124, a5 133
      {seed, b, d4, {5, 5}, true},   {seed, b, d4, {4, 6}, false},   // e5 137, d6 144
      {noble, w, d4, {8, 3}, true},  {noble, b, d4, {1, 5}, true},   //
      {noble, w, d4, {5, 5}, true},  {noble, w, d4, {4, 6}, false},  //
      {horse, w, a1, {7, 1}, true},  {horse, b, a1, {3, 2}, true},   // g1 107, c2 111
      {horse, w, a1, {8, 2}, true},  {horse, b, a1, {2, 3}, true},   // h2 116, b3 118
      {horse, w, a1, {2, 1}, false}, {horse, b, a1, {1, 2}, false},  // b1, a2
      {horse, w, a1, {2, 2}, false},                                 // b2
      {boat, w, d4, {4, 8}, true},   {boat, b, d4, {4, 1}, true},    // king's file
      {boat, w, d4, {1, 4}, true},   {boat, b, d4, {8, 4}, true},    // king's rank
      {boat, w, d4, {5, 5}, false},  {boat, b, d4, {1, 8}, false},   //
      {shell, w, h4, {7, 3}, true},  {shell, w, h4, {7, 5}, true},   // g3 9, g5 7
      {shell, w, h4, {1, 4}, true},                                  // a4 7
      {shell, w, h4, {8, 3}, false}, {shell, w, h4, {8, 5}, false},  // h3, h5: 8
      {shell, b, e5, {4, 4}, true},  {shell, b, e5, {6, 4}, true},   // d4 9, f4 7
      {shell, b, e5, {4, 6}, true},  {shell, b, e5, {6, 6}, true},   // d6 7, f6 9
      {shell, b, e5, {5, 4}, false}, {shell, b, e5, {5, 6}, false},  // e4, e6
  };
  for (const auto& t : cases) {
    EXPECT_EQ(makruk_kinds[t.kind].rejects(context(t.king, t.at, t.side)), t.rejected)
        << "kind " << t.kind << (t.side == w ? " white" : " black") << " at " << t.at.file << ","
        << t.at.rank << " king " << t.king.file << "," << t.king.rank;
  }
}

// The king on a1 keeps file 8 away from the king's differences of 7 and 9 on every rank except
// rank 1.
TEST(MakrukRules, ShellKeepsToItsSidesBand) {
  const Square far_king{1, 1};
  for (std::int16_t r = 1; r <= 8; ++r) {
    // File 8 keeps every rank away from the king's 7 and 9 (h1 is 7 above a1, so skip rank 1).
    const Square at{8, r};
    if (r == 1) continue;
    // White's shell is accepted on file 8 only on ranks 3 to 5, black's only on ranks 4 to 6.
    EXPECT_EQ(makruk_kinds[shell].rejects(context(far_king, at, Side::white)), r < 3 || r > 5)
        << "white rank " << r;
    EXPECT_EQ(makruk_kinds[shell].rejects(context(far_king, at, Side::black)), r < 4 || r > 6)
        << "black rank " << r;
  }
  // With the king on h8 (164), rank 1 squares b1 to h1 share no diagonal difference with it, yet
  // white's shell is still refused there.
  for (std::int16_t f = 2; f <= 8; ++f)  // rank 1 off the king's diagonals: still refused
    EXPECT_TRUE(makruk_kinds[shell].rejects(context({8, 8}, {f, 1}, Side::white)));
}

// Among the makruk kinds, only the boat records file and rank in the slot copy.
TEST(MakrukRules, OnlyTheBoatWritesTheSlotCopy) {
  for (int kind = 2; kind <= 6; ++kind)
    EXPECT_EQ(makruk_kinds[kind].slot_copy,
              kind == boat ? SlotCopy::file_and_rank : SlotCopy::none);
}

}  // namespace
}  // namespace quordel
