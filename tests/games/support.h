// Shared fixtures of the game-screen tests: the square tables filled by the program's own fill,
// die rollers that the placement loops can be given in place of the shared generator, and the
// one builder of the context a rule term sees.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <deque>
#include <vector>

#include "games/frame.h"
#include "games/placement.h"
#include "shared_state.h"
#include "shell/shell.h"

namespace quordel::testing {

// A scripted die: each roll takes the next value of the script (checked against the die's
// range); once the script is spent every roll gives `then` (clamped into the die).
struct ScriptedDice {
  static inline std::deque<std::int16_t> script;
  static inline std::int16_t then = 1;
  static inline std::vector<Die> rolled;  // every die asked for, in order

  static std::int16_t roll(std::int16_t first, std::int16_t count) {
    rolled.push_back({first, count});
    std::int16_t value = then;
    if (!script.empty()) {
      value = script.front();
      script.pop_front();
      EXPECT_GE(value, first) << "scripted value below the die";
      EXPECT_LT(value, first + count) << "scripted value above the die";
    }
    if (value < first) value = first;
    if (value >= first + count) value = static_cast<std::int16_t>(first + count - 1);
    return value;
  }
  static void reset(std::initializer_list<std::int16_t> values = {}, std::int16_t fallback = 1) {
    script = values;
    then = fallback;
    rolled.clear();
  }
};

// Each test starts from fresh shared state, filled tables and a scripted die.
class GameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_shared_state();
    fill_square_tables();  // the program's own
    ScriptedDice::reset();
    die_roller = &ScriptedDice::roll;
  }
  void TearDown() override { die_roller = &roll_die; }
};

// Square numbers as the tests expect them, `width` numbers to a rank: 100 + width x (rank - 1)
// + file. That is the board's width, save in Draughts, which skips a number after each rank.
struct Numbering {
  std::int16_t width;
  constexpr std::int16_t number(std::int16_t file, std::int16_t rank) const {
    return static_cast<std::int16_t>(100 + width * (rank - 1) + file);
  }
  constexpr std::int16_t file_of(std::int16_t square) const {
    return static_cast<std::int16_t>((square - 101) % width + 1);
  }
  constexpr std::int16_t rank_of(std::int16_t square) const {
    return static_cast<std::int16_t>((square - 101) / width + 1);
  }
};
inline constexpr Numbering chess_numbering{8};
inline constexpr Numbering nine_wide{9};            // Xiangqi and Shogi
inline constexpr Numbering draughts_numbering{11};  // ten files wide

inline constexpr std::int16_t chess_number(std::int16_t file, std::int16_t rank) {
  return chess_numbering.number(file, rank);
}
inline constexpr std::int16_t nine_wide_number(std::int16_t file, std::int16_t rank) {
  return nine_wide.number(file, rank);
}
inline constexpr std::int16_t nine_wide_file(std::int16_t square) {
  return nine_wide.file_of(square);
}
inline constexpr std::int16_t nine_wide_rank(std::int16_t square) {
  return nine_wide.rank_of(square);
}

// A piece on `square` with the enemy king on `king`, as a pass of its loop sees it: the roll and
// the slot copy both hold the square's file and rank.
inline RuleContext rule_context(const Numbering& board, std::int16_t king, std::int16_t square,
                                Side side = Side::white, int pair = 2) {
  RuleContext c;
  c.side = side;
  c.pair = pair;
  c.square = square;
  c.file = c.slot_file = board.file_of(square);
  c.rank = c.slot_rank = board.rank_of(square);
  c.king_square = king;
  c.king_file = board.file_of(king);
  c.king_rank = board.rank_of(king);
  c.king_distance = static_cast<std::int16_t>(std::abs(square - king));
  return c;
}

}  // namespace quordel::testing
