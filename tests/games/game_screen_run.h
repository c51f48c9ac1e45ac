// Runs a whole game screen on the headless platform from a given generator state: four pairs
// dealt with Space, then Escape. Returns the stored pairs.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "platform/host.h"
#include "shared_state.h"
#include "support.h"
#include "support/headless.h"

namespace quordel::testing {

inline std::array<Pair, pair_count + 1> run_screen(void (*game_screen)(), std::uint32_t state) {
  HeadlessRunner run;
  run.start([&] {
    set_screen_mode(12);
    fill_square_tables();
    set_random_state(state);
    game_screen();
  });
  // The screen deals pair 1 on entry, so one Space per remaining pair is enough; waiting idle
  // before each key lets the previous deal finish first.
  for (int pair = 1; pair < pair_count; ++pair) {
    EXPECT_TRUE(run.wait_idle());
    run.push_keys(" ");
  }
  EXPECT_TRUE(run.wait_idle());
  run.push_keys("\x1b");
  EXPECT_EQ(run.wait_exit(), 0);
  EXPECT_EQ(run.failure(), "");
  // Escape leaves the screen with piece colour 1, so anything else means the exit path went wrong.
  EXPECT_EQ(piece_colour, 1);
  // Indexed by pair number, so index 0 stays value-initialized and unused.
  std::array<Pair, pair_count + 1> pairs{};
  for (int pair = 1; pair <= pair_count; ++pair) pairs[pair] = stored_pairs[pair];
  return pairs;
}

// Equal when each pair from 1 to pair_count has the same kind, file and rank on both sides; index
// 0 and any other fields are ignored.
inline bool same_pairs(const std::array<Pair, pair_count + 1>& a,
                       const std::array<Pair, pair_count + 1>& b) {
  for (int pair = 1; pair <= pair_count; ++pair) {
    // Pointers to both pieces let one inner loop compare white and black alike.
    const PieceRoll* x[] = {&a[pair].white, &a[pair].black};
    const PieceRoll* y[] = {&b[pair].white, &b[pair].black};
    for (int side = 0; side < 2; ++side)
      if (x[side]->kind != y[side]->kind || x[side]->file != y[side]->file ||
          x[side]->rank != y[side]->rank)
        return false;
  }
  return true;
}

}  // namespace quordel::testing
