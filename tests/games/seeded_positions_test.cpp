// Many whole positions from seeded dice: what every accepted position must satisfy.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "games/chess.h"
#include "games/makruk.h"
#include "platform/host.h"
#include "support.h"

namespace quordel {
namespace {

using testing::chess_number;

constexpr int games_per_test = 2000;

class SeededPositions : public testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    reset_platform();
    die_roller = &roll_die;
  }

  // Places one game from `seed`; false when some pair ran to the limit.
  bool place_game(const GameRules& game, std::uint32_t seed) {
    set_random_state(seed * 2654435761u);
    enter_game(game);
    bool below_limit = true;
    for (int pair = 1; pair <= pair_count; ++pair) {
      place_pair(game, pair);
      below_limit = below_limit && tries <= max_placement_tries;
      store_pair(game, pair);
    }
    return below_limit;
  }

  // The context of a stored piece as its loop saw it on its accepted pass.
  static RuleContext stored_context(Side side, int pair) {
    const PieceRoll& piece = stored_piece(side, pair);
    const PieceRoll& king = stored_piece(other_side(side), 1);
    return testing::rule_context(testing::chess_numbering, chess_number(king.file, king.rank),
                                 chess_number(piece.file, piece.rank), side, pair);
  }

  // What every 8 x 8 position with kings must satisfy.
  void check_position(const GameRules& game) {
    std::set<int> squares;
    for (int pair = 1; pair <= pair_count; ++pair)
      for (Side side : {Side::white, Side::black}) {
        const PieceRoll& piece = stored_piece(side, pair);
        ASSERT_GE(piece.file, 1);
        ASSERT_LE(piece.file, 8);
        ASSERT_GE(piece.rank, 1);
        ASSERT_LE(piece.rank, 8);
        EXPECT_EQ(piece_square(side, pair), chess_number(piece.file, piece.rank));
        squares.insert(piece_square(side, pair));
        if (pair == 1) {
          EXPECT_EQ(piece.kind, 1);
          continue;
        }
        ASSERT_GE(piece.kind, 2);
        ASSERT_LE(piece.kind, 6);
        EXPECT_FALSE(game.kinds[piece.kind].rejects(stored_context(side, pair)))
            << "pair " << pair << " kind " << piece.kind << " at " << piece.file << ","
            << piece.rank;
      }
    EXPECT_EQ(squares.size(), 8u) << "two pieces share a square";
    EXPECT_GT(std::abs(pair_white_square_1 - pair_black_square_1), 9);
  }
};

TEST_F(SeededPositions, ChessPositionsKeepEveryRule) {
  for (std::uint32_t seed = 0; seed < games_per_test; ++seed) {
    ASSERT_TRUE(place_game(chess_rules, seed)) << "seed " << seed;
    check_position(chess_rules);
    // The rules restated on the board, independently of the rule terms.
    for (int pair = 2; pair <= pair_count; ++pair)
      for (Side side : {Side::white, Side::black}) {
        const PieceRoll& piece = stored_piece(side, pair);
        const PieceRoll& enemy = stored_piece(other_side(side), 1);
        const auto kind = static_cast<ChessPieceKind>(piece.kind);
        using enum ChessPieceKind;
        const bool on_line = piece.file == enemy.file || piece.rank == enemy.rank;
        const int df = std::abs(piece.file - enemy.file), dr = std::abs(piece.rank - enemy.rank);
        EXPECT_FALSE(kind == pawn && (piece.rank == 1 || piece.rank == 8)) << "pawn's rank";
        EXPECT_FALSE((kind == rook || kind == queen) && on_line) << "on the king's line";
        EXPECT_FALSE(kind == knight && df * dr == 2) << "a knight's jump from the king";
        EXPECT_FALSE((kind == queen || kind == bishop) && dr == 0) << "on the king's rank";
        EXPECT_FALSE(kind == pawn && df == 1 && dr == 1) << "pawn next to the king";
      }
    if (HasFailure()) FAIL() << "seed " << seed;
  }
}

TEST_F(SeededPositions, MakrukPositionsKeepEveryRule) {
  for (std::uint32_t seed = 0; seed < games_per_test; ++seed) {
    ASSERT_TRUE(place_game(makruk_rules, seed)) << "seed " << seed;
    check_position(makruk_rules);
    for (int pair = 2; pair <= pair_count; ++pair) {
      const PieceRoll& white = stored_piece(Side::white, pair);
      const PieceRoll& black = stored_piece(Side::black, pair);
      EXPECT_FALSE(white.kind == 6 && (white.rank < 3 || white.rank > 5)) << "white shell";
      EXPECT_FALSE(black.kind == 6 && (black.rank < 4 || black.rank > 6)) << "black shell";
      EXPECT_FALSE(white.kind == 5 &&
                   (white.file == pair_black_file_1 || white.rank == pair_black_rank_1));
      EXPECT_FALSE(black.kind == 5 &&
                   (black.file == pair_white_file_1 || black.rank == pair_white_rank_1));
    }
    if (HasFailure()) FAIL() << "seed " << seed;
  }
}

TEST_F(SeededPositions, EveryKindComesUpOnBothSides) {
  std::set<std::pair<int, int>> seen;
  for (std::uint32_t seed = 0; seed < 200; ++seed) {
    place_game(chess_rules, seed);
    for (int pair = 2; pair <= pair_count; ++pair) {
      seen.insert({0, stored_pairs[pair].white.kind});
      seen.insert({1, stored_pairs[pair].black.kind});
    }
  }
  EXPECT_EQ(seen.size(), 10u);
}

TEST_F(SeededPositions, SameDiceSamePosition) {
  for (const GameRules* game : {&chess_rules, &makruk_rules}) {
    place_game(*game, 77);
    Pair first[pair_count + 1];
    std::copy(std::begin(stored_pairs), std::end(stored_pairs), first);
    place_game(*game, 78);
    place_game(*game, 77);
    for (int pair = 1; pair <= pair_count; ++pair) {
      EXPECT_EQ(stored_pairs[pair].white.file, first[pair].white.file);
      EXPECT_EQ(stored_pairs[pair].white.rank, first[pair].white.rank);
      EXPECT_EQ(stored_pairs[pair].white.kind, first[pair].white.kind);
      EXPECT_EQ(stored_pairs[pair].black.file, first[pair].black.file);
      EXPECT_EQ(stored_pairs[pair].black.rank, first[pair].black.rank);
      EXPECT_EQ(stored_pairs[pair].black.kind, first[pair].black.kind);
    }
  }
}

}  // namespace
}  // namespace quordel
