// Whole positions of every game from seeded dice. One table holds each game's record and its
// rules restated independently of the rule terms; the same checks then run over every game:
// many seeds keep every rule, every kind comes up, and the same generator state deals the same
// position, with the game screen and without it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "games/games.h"
#include "platform/host.h"
#include "support.h"
#include "support/headless.h"
#include "support/position.h"

namespace quordel {
namespace {

using testing::Numbering;
using testing::Position;

constexpr int seeds = 2000;

template <class Kind>
constexpr std::int16_t code(Kind kind) {
  return static_cast<std::int16_t>(kind);
}

const PieceRoll& piece_of(const Pair& pair, Side side) {
  return side == Side::white ? pair.white : pair.black;
}
// The enemy king, as pair 1 holds it.
const PieceRoll& enemy_king(const Position& p, Side side) {
  return piece_of(p[1], other_side(side));
}

// What the seeds of one game show together.
struct Tally {
  std::map<std::pair<Side, std::int16_t>, int> kinds;  // pieces rolled, by side and kind
  int limited_pairs = 0;                               // pairs that ran past the limit

  int of_kind(std::int16_t kind) const {
    const auto count = [&](Side side) {
      const auto it = kinds.find({side, kind});
      return it == kinds.end() ? 0 : it->second;
    };
    return count(Side::white) + count(Side::black);
  }
};

// One game: its record, its square numbers as the tests write them, and its own rules.
struct GameCase {
  const GameRecord* game;
  Numbering numbering;
  // The game's rules, restated on the board, over pairs 1 to `pairs` of a position.
  void (*legal)(const Position& p, int pairs);
  // Whether the game allows this pair to run past the limit; nullptr: no pair may.
  bool (*may_pass_limit)(int pair, const Pair& placed) = nullptr;
  // What the seeds together must show; nullptr: nothing more.
  void (*over_all_seeds)(const Tally& tally) = nullptr;
  // A generator state the game screen is dealt from, and another that deals another position.
  std::uint32_t screen_state = 0, other_screen_state = 0;
};

// ---- Chess and Makruk: kings more than 9 numbers apart --------------------------------------

void kings_more_than_nine_apart(const Position& p) {
  using testing::chess_number;
  EXPECT_GT(std::abs(chess_number(p[1].white.file, p[1].white.rank) -
                     chess_number(p[1].black.file, p[1].black.rank)),
            9)
      << "kings too near";
}

void chess_legal(const Position& p, int pairs) {
  kings_more_than_nine_apart(p);
  for (int pair = 2; pair <= pairs; ++pair)
    for (Side side : {Side::white, Side::black}) {
      const PieceRoll& piece = piece_of(p[pair], side);
      const PieceRoll& enemy = enemy_king(p, side);
      const auto kind = static_cast<ChessPieceKind>(piece.kind);
      using enum ChessPieceKind;
      const bool on_line = piece.file == enemy.file || piece.rank == enemy.rank;
      const int df = std::abs(piece.file - enemy.file), dr = std::abs(piece.rank - enemy.rank);
      SCOPED_TRACE(::testing::Message()
                   << "pair " << pair << " " << ::testing::PrintToString(piece));
      EXPECT_FALSE(kind == pawn && (piece.rank == 1 || piece.rank == 8)) << "pawn's rank";
      EXPECT_FALSE((kind == rook || kind == queen) && on_line) << "on the king's line";
      EXPECT_FALSE(kind == knight && df * dr == 2) << "a knight's jump from the king";
      EXPECT_FALSE((kind == queen || kind == bishop) && dr == 0) << "on the king's rank";
      EXPECT_FALSE(kind == pawn && df == 1 && dr == 1) << "pawn next to the king";
    }
}

void makruk_legal(const Position& p, int pairs) {
  kings_more_than_nine_apart(p);
  using enum MakrukPieceKind;
  for (int pair = 2; pair <= pairs; ++pair) {
    const PieceRoll& white = p[pair].white;
    const PieceRoll& black = p[pair].black;
    SCOPED_TRACE(::testing::Message()
                 << "pair " << pair << " " << ::testing::PrintToString(p[pair]));
    EXPECT_FALSE(white.kind == code(shell) && (white.rank < 3 || white.rank > 5)) << "white shell";
    EXPECT_FALSE(black.kind == code(shell) && (black.rank < 4 || black.rank > 6)) << "black shell";
    EXPECT_FALSE(white.kind == code(boat) &&
                 (white.file == p[1].black.file || white.rank == p[1].black.rank))
        << "white boat on the lord's line";
    EXPECT_FALSE(black.kind == code(boat) &&
                 (black.file == p[1].white.file || black.rank == p[1].white.rank))
        << "black boat on the lord's line";
  }
}

// ---- Xiangqi: Generals in their palaces, Advisors and Elephants on their points ------------

void xiangqi_legal(const Position& p, int pairs) {
  using K = XiangqiPieceKind;
  const PieceRoll &white = p[1].white, &black = p[1].black;
  EXPECT_TRUE(white.file >= 4 && white.file <= 6 && white.rank <= 3) << "white General's palace";
  EXPECT_TRUE(black.file >= 4 && black.file <= 6 && black.rank >= 8) << "black General's palace";
  EXPECT_NE(white.file, black.file) << "Generals on one file";
  for (int pair = 2; pair <= pairs; ++pair)
    for (Side side : {Side::white, Side::black}) {
      const PieceRoll& piece = piece_of(p[pair], side);
      const auto kind = static_cast<K>(piece.kind);
      SCOPED_TRACE(::testing::Message()
                   << "pair " << pair << " " << ::testing::PrintToString(piece));
      if (kind == K::soldier) {
        EXPECT_TRUE(piece.rank >= 4 && piece.rank <= 7) << "Soldier's rank";
      }
      if (kind == K::advisor || kind == K::elephant) {
        const KindPlacement& placement = xiangqi_kinds[piece.kind];
        const auto points = side == Side::white ? placement.white_points : placement.black_points;
        bool on_point = false;
        for (Point point : points) on_point |= point == Point{piece.file, piece.rank};
        EXPECT_TRUE(on_point) << "off its points";
      }
    }
}

// The pair-4 Advisor that finds all its points held runs to the limit: rare, not impossible.
bool xiangqi_may_pass_limit(int pair, const Pair& placed) {
  return pair == 4 && placed.white.kind == code(XiangqiPieceKind::advisor);
}
void xiangqi_over_all_seeds(const Tally& tally) { EXPECT_LT(tally.limited_pairs, 20); }

// ---- Shogi: Kings more than 10 apart, Lances on the edge files, the big-piece limiter -------

void shogi_legal(const Position& p, int pairs) {
  using K = ShogiPieceKind;
  EXPECT_GT(std::abs(testing::nine_wide_number(p[1].white.file, p[1].white.rank) -
                     testing::nine_wide_number(p[1].black.file, p[1].black.rank)),
            10)
      << "Kings too near";
  for (int pair = 2; pair <= pairs; ++pair)
    for (Side side : {Side::white, Side::black}) {
      const PieceRoll& piece = piece_of(p[pair], side);
      if (piece.kind != code(K::lance)) continue;
      SCOPED_TRACE(::testing::Message()
                   << "pair " << pair << " " << ::testing::PrintToString(piece));
      EXPECT_TRUE(piece.file == 1 || piece.file == 9) << "Lance off the edge files";
      EXPECT_NE(piece.file, enemy_king(p, side).file) << "Lance on the King's file";
    }
  // White's pair 4 never repeats a big kind of white's pair 3.
  if (pairs < 4) return;
  for (K big : {K::bishop, K::rook, K::horse, K::dragon})
    EXPECT_FALSE(p[3].white.kind == code(big) && p[4].white.kind == code(big))
        << "a second big piece stood";
}

void shogi_over_all_seeds(const Tally& tally) {
  EXPECT_GT(tally.of_kind(code(ShogiPieceKind::lance)), 500);
}

// ---- Draughts: every piece on a dark square --------------------------------------------------

void draughts_legal(const Position& p, int pairs) {
  for (int pair = 1; pair <= pairs; ++pair)
    for (const PieceRoll& piece : {p[pair].white, p[pair].black})
      EXPECT_EQ((piece.file + piece.rank) % 2, 0)
          << "pair " << pair << " " << ::testing::PrintToString(piece) << " on a light square";
}

void draughts_over_all_seeds(const Tally& tally) {
  const int dames = tally.of_kind(code(DraughtsPieceKind::dame));
  const int checkers = tally.of_kind(code(DraughtsPieceKind::checker));
  EXPECT_EQ(dames + checkers, seeds * 8);
  EXPECT_GT(dames, 6000);
  EXPECT_GT(checkers, 6000);
}

constexpr GameCase every_game[] = {
    {.game = &game_records[0],
     .numbering = testing::chess_numbering,
     .legal = chess_legal,
     .screen_state = 0x3A17C5,
     .other_screen_state = 0x123456},
    {.game = &game_records[1],
     .numbering = testing::chess_numbering,
     .legal = makruk_legal,
     .screen_state = 0x3A17C5,
     .other_screen_state = 0x123456},
    {.game = &game_records[2],
     .numbering = testing::nine_wide,
     .legal = xiangqi_legal,
     .may_pass_limit = xiangqi_may_pass_limit,
     .over_all_seeds = xiangqi_over_all_seeds,
     .screen_state = 0x123456,
     .other_screen_state = 0x3A17C5},
    {.game = &game_records[3],
     .numbering = testing::nine_wide,
     .legal = shogi_legal,
     .over_all_seeds = shogi_over_all_seeds,
     .screen_state = 0x654321,
     .other_screen_state = 0x123456},
    {.game = &game_records[4],
     .numbering = testing::draughts_numbering,
     .legal = draughts_legal,
     .over_all_seeds = draughts_over_all_seeds,
     .screen_state = 0x0badf0,
     .other_screen_state = 0x123456},
};

constexpr bool covers_every_game() {
  if (std::size(every_game) != game_records.size()) return false;
  for (std::size_t i = 0; i < game_records.size(); ++i)
    if (every_game[i].game != &game_records[i]) return false;
  return true;
}
static_assert(covers_every_game());

void PrintTo(const GameCase& c, std::ostream* out) { *out << c.game->title; }

std::string game_name(const ::testing::TestParamInfo<GameCase>& info) {
  return std::string(info.param.game->title);
}

// Positions placed from the shared generator on the test's own thread, without drawing.
class EveryGame : public testing::GameTest, public ::testing::WithParamInterface<GameCase> {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    reset_platform();
    die_roller = &roll_die;
  }

  const GameRecord& game() const { return *GetParam().game; }
  const GameRules& rules() const { return game().rules; }

  // Places a whole position from `seed`; returns the first pair that ran past the limit, or 0.
  int place_seeded(std::uint32_t seed) {
    set_random_state(seed * 2654435761u);
    enter_game(rules());
    int limited = 0;
    for (int pair = 1; pair <= pair_count; ++pair) {
      place_pair(rules(), pair);
      if (tries > max_placement_tries && limited == 0) limited = pair;
      store_pair(rules(), pair);
    }
    return limited;
  }

  // The pieces whose kinds were rolled: pairs 2 to 4, and pair 1 too in a game without kings.
  int first_rolled_pair() const { return rules().kings != nullptr ? 2 : 1; }

  // What every game's pairs 1 to `pairs` must satisfy (the stored squares are the shared
  // ones), then the game's own rules.
  void check_position(const Position& p, int pairs, Tally& tally) const {
    const GameCase& c = GetParam();
    const BoardSize board = game().board.geometry.size;
    const Die kinds = rules().kind_die;
    std::set<std::int16_t> squares;
    for (int pair = 1; pair <= pairs; ++pair)
      for (Side side : {Side::white, Side::black}) {
        const PieceRoll& piece = piece_of(p[pair], side);
        SCOPED_TRACE(::testing::Message()
                     << "pair " << pair << " " << ::testing::PrintToString(piece));
        ASSERT_TRUE(piece.file >= 1 && piece.file <= board.files) << "file off the board";
        ASSERT_TRUE(piece.rank >= 1 && piece.rank <= board.ranks) << "rank off the board";
        const std::int16_t square = c.numbering.number(piece.file, piece.rank);
        const PairSquares& stored = pair_squares[pair];
        EXPECT_EQ(side == Side::white ? stored.white : stored.black, square);
        EXPECT_TRUE(squares.insert(square).second) << "two pieces share a square";
        ++tally.kinds[{side, piece.kind}];
        if (pair < first_rolled_pair()) {
          EXPECT_EQ(piece.kind, 1) << "the king";
          continue;
        }
        ASSERT_TRUE(piece.kind >= kinds.first && piece.kind < kinds.first + kinds.count)
            << "a kind off the kind die";
        const RuleTerms rejects = rules().kinds[piece.kind].rejects;
        if (rejects == nullptr || rules().kings == nullptr) continue;
        const PieceRoll& king = enemy_king(p, side);
        EXPECT_FALSE(rejects(testing::rule_context(
            c.numbering, c.numbering.number(king.file, king.rank), square, side, pair)))
            << "refused by its rule terms";
      }
    c.legal(p, pairs);
  }
};

// Each seed's position keeps the rules common to every game and the game's own; a pair that runs
// past the limit is one the game allows to, and is not checked.
using ManySeedsKeepEveryRule = EveryGame;
TEST_P(ManySeedsKeepEveryRule, Holds) {
  Tally tally;
  for (std::uint32_t seed = 0; seed < seeds; ++seed) {
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    const int limited = place_seeded(seed);
    if (limited != 0) {
      ++tally.limited_pairs;
      const auto may_pass = GetParam().may_pass_limit;
      EXPECT_TRUE(may_pass != nullptr && may_pass(limited, stored_pairs[limited]))
          << "pair " << limited << " ran past the limit";
    }
    check_position(testing::stored_position(), limited != 0 ? limited - 1 : pair_count, tally);
    if (HasFailure()) return;  // one failing seed says enough
  }
  if (GetParam().over_all_seeds != nullptr) GetParam().over_all_seeds(tally);
}
INSTANTIATE_TEST_SUITE_P(EveryGame, ManySeedsKeepEveryRule, ::testing::ValuesIn(every_game),
                         game_name);

// Within 200 seeds every kind of the kind die comes up on both sides.
using EveryKindComesUp = EveryGame;
TEST_P(EveryKindComesUp, OnBothSides) {
  std::set<std::pair<Side, std::int16_t>> seen, every;
  for (std::uint32_t seed = 0; seed < 200; ++seed) {
    place_seeded(seed);
    for (int pair = first_rolled_pair(); pair <= pair_count; ++pair)
      for (Side side : {Side::white, Side::black})
        seen.insert({side, piece_of(stored_pairs[pair], side).kind});
  }
  const Die kinds = rules().kind_die;
  for (std::int16_t kind = kinds.first; kind < kinds.first + kinds.count; ++kind)
    for (Side side : {Side::white, Side::black}) every.insert({side, kind});
  EXPECT_EQ(seen, every);
}
INSTANTIATE_TEST_SUITE_P(EveryGame, EveryKindComesUp, ::testing::ValuesIn(every_game), game_name);

// Runs the game's whole screen on the headless platform from a generator state: four pairs
// dealt with Space, then Escape. Returns the position it dealt.
Position run_screen(const GameRecord& game, std::uint32_t state) {
  HeadlessRunner run;
  run.start([&] {
    set_screen_mode(12);
    fill_square_tables();
    set_random_state(state);
    game.run();
  });
  for (int pair = 1; pair < pair_count; ++pair) {
    EXPECT_TRUE(run.wait_idle());
    run.push_keys(" ");
  }
  EXPECT_TRUE(run.wait_idle());
  run.push_keys("\x1b");
  EXPECT_EQ(run.wait_exit(), 0);
  EXPECT_EQ(run.failure(), "");
  EXPECT_EQ(piece_colour, 1);
  return testing::stored_position();
}

// The same generator state deals the same position, whichever state ran between, and another
// state another one.
using SameDiceSamePosition = EveryGame;
TEST_P(SameDiceSamePosition, WithoutTheScreen) {
  place_seeded(77);
  const Position first = testing::stored_position();
  place_seeded(78);
  const Position other = testing::stored_position();
  place_seeded(77);
  EXPECT_EQ(testing::stored_position(), first);
  EXPECT_NE(other, first);
}

// The game screen deals a legal position, and deals it again from the same generator state.
TEST_P(SameDiceSamePosition, OnTheGameScreen) {
  const GameCase& c = GetParam();
  const Position first = run_screen(game(), c.screen_state);
  Tally tally;
  check_position(first, pair_count, tally);
  EXPECT_NE(run_screen(game(), c.other_screen_state), first);
  EXPECT_EQ(run_screen(game(), c.screen_state), first);
}
INSTANTIATE_TEST_SUITE_P(EveryGame, SameDiceSamePosition, ::testing::ValuesIn(every_game),
                         game_name);

}  // namespace
}  // namespace quordel
