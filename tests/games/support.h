// Shared fixtures of the game-screen tests: square tables as the shell fills them, and die
// rollers that the placement loops can be given in place of the shared generator.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <deque>
#include <vector>

#include "games/frame.h"
#include "games/placement.h"
#include "shared_state.h"

namespace quordel::testing {

inline void fill_square_tables() {
  for (std::int16_t rank = 1; rank <= 10; ++rank)
    for (std::int16_t file = 1; file <= 10; ++file) {
      if (rank <= 8 && file <= 8) chess_square_numbers(rank, file) = 100 + 8 * (rank - 1) + file;
      if (file <= 9) xiangqi_square_numbers(rank, file) = 100 + 9 * (rank - 1) + file;
      if (rank <= 9 && file <= 9) shogi_square_numbers(rank, file) = 100 + 9 * (rank - 1) + file;
      draughts_square_numbers(rank, file) = 100 + 11 * (rank - 1) + file;
    }
}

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
    fill_square_tables();
    ScriptedDice::reset();
    die_roller = &ScriptedDice::roll;
  }
  void TearDown() override { die_roller = &roll_die; }
};

inline constexpr std::int16_t chess_number(std::int16_t file, std::int16_t rank) {
  return static_cast<std::int16_t>(100 + 8 * (rank - 1) + file);
}

// Square numbers of the boards nine files wide, Xiangqi and Shogi.
inline constexpr std::int16_t nine_wide_number(std::int16_t file, std::int16_t rank) {
  return static_cast<std::int16_t>(100 + 9 * (rank - 1) + file);
}
inline constexpr std::int16_t nine_wide_file(std::int16_t square) {
  return static_cast<std::int16_t>((square - 101) % 9 + 1);
}
inline constexpr std::int16_t nine_wide_rank(std::int16_t square) {
  return static_cast<std::int16_t>((square - 101) / 9 + 1);
}

// A piece on `square` of a board nine files wide with the enemy king on `king`, as a pass of its
// loop sees it (the slot copy holding this pass's roll).
inline RuleContext nine_wide_context(std::int16_t king, std::int16_t square) {
  RuleContext c;
  c.square = square;
  c.file = c.slot_file = nine_wide_file(square);
  c.rank = c.slot_rank = nine_wide_rank(square);
  c.king_square = king;
  c.king_file = nine_wide_file(king);
  c.king_rank = nine_wide_rank(king);
  c.king_distance = static_cast<std::int16_t>(std::abs(square - king));
  return c;
}

}  // namespace quordel::testing
