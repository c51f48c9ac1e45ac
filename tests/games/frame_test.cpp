// The game screen frame run headless: dice per pair, keys, entry and exit.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <vector>

#include "games/games.h"
#include "games/placement.h"
#include "platform/host.h"
#include "shell/shell.h"
#include "support.h"
#include "support/headless.h"
#include "support/position.h"

namespace quordel {
namespace {

std::atomic<int> dice_drawn{0};
std::int16_t counted_die(std::int16_t first, std::int16_t count) {
  ++dice_drawn;
  return roll_die(first, count);
}

using testing::stored_position;
bool pair_is_empty(int pair) { return stored_pairs[pair] == Pair{}; }

constexpr std::uint32_t some_state = 0x3A17C5;

// Runs a game screen headless from a given generator state, the square tables filled as the
// shell fills them, and stale pairs of an earlier game left in the shared state.
class FrameTest : public ::testing::Test {
 protected:
  // Declared before the runner so that the roller is put back only after its thread has ended.
  struct RestoreRoller {
    ~RestoreRoller() { die_roller = &roll_die; }
  } restore_roller;

  void start(void (*game)(), std::uint32_t state = some_state) {
    set_random_state(state);
    dice_drawn = 0;
    die_roller = &counted_die;
    run.start([game] {
      fill_square_tables();
      for (int p = 1; p <= pair_count; ++p) stored_pairs[p] = {{6, 6, 6}, {6, 6, 6}};
      piece_colour = 0;
      game();
    });
  }
  HeadlessRunner run;
};

TEST_F(FrameTest, PairOneDrawsFourDicePlusFourPerAttemptOthersSixPlusTwo) {
  start(run_chess_game);
  ASSERT_TRUE(run.wait_idle());
  EXPECT_EQ(dice_drawn, 4 + 4 * tries);
  EXPECT_TRUE(pair_is_empty(2));  // the stale pairs were emptied at entry
  for (int pair = 2; pair <= pair_count; ++pair) {
    const int before = dice_drawn;
    run.push_keys(" ");
    ASSERT_TRUE(run.wait_idle());
    EXPECT_EQ(dice_drawn - before, 6 + 2 * tries) << "pair " << pair;
    EXPECT_FALSE(pair_is_empty(pair));
    EXPECT_TRUE(pair == pair_count || pair_is_empty(pair + 1));
  }
}

TEST_F(FrameTest, SpaceAfterPairFourChangesNothing) {
  start(run_chess_game);
  run.push_keys("   ");
  ASSERT_TRUE(run.wait_idle());
  const auto position = stored_position();
  const auto page = run.page();
  const auto state = random_state();
  run.push_keys("  ");
  ASSERT_TRUE(run.wait_idle());
  EXPECT_EQ(stored_position(), position);
  EXPECT_EQ(random_state(), state);
  EXPECT_TRUE(run.page() == page);
  run.push_keys("\x1b");
  EXPECT_EQ(run.wait_exit(), 0);
}

TEST_F(FrameTest, EnterShowsTheNotationAndDealsNothing) {
  start(run_makruk_game);
  run.push_keys(" ");
  ASSERT_TRUE(run.wait_idle());
  const auto position = stored_position();
  const auto state = random_state();
  // The notation consumes two keys of its own; 'a' and 'b' are ignored by the key loop either way.
  run.push_keys("\rab");
  ASSERT_TRUE(run.wait_idle());
  run.push_keys("\rab");
  ASSERT_TRUE(run.wait_idle());
  EXPECT_EQ(stored_position(), position);
  EXPECT_EQ(random_state(), state);
  EXPECT_TRUE(pair_is_empty(3));
  run.push_keys(" ");
  ASSERT_TRUE(run.wait_idle());
  EXPECT_FALSE(pair_is_empty(3));
  EXPECT_TRUE(pair_is_empty(4));
}

TEST_F(FrameTest, EscapeReturnsWithPieceColourOne) {
  start(run_chess_game);
  ASSERT_TRUE(run.wait_idle());
  run.push_keys("\x1b");
  EXPECT_EQ(run.wait_exit(), 0);
  EXPECT_EQ(piece_colour, 1);
  EXPECT_TRUE(pair_is_empty(2));
}

TEST_F(FrameTest, OtherKeysAreIgnored) {
  start(run_makruk_game);
  ASSERT_TRUE(run.wait_idle());
  const auto state = random_state();
  run.push_keys("1aZ\t\x08");
  run.push_scan_code(0x48);  // up arrow: two characters, "\0" and the scan code
  run.push_scan_code(0x39);  // a scan code equal to Space's character code is still no Space
  ASSERT_TRUE(run.wait_idle());
  EXPECT_EQ(random_state(), state);
  EXPECT_TRUE(pair_is_empty(2));
  EXPECT_FALSE(run.finished());
}

TEST_F(FrameTest, KeysTypedAheadAreReadInOrder) {
  run.push_keys("  \x1b ");
  start(run_chess_game);
  EXPECT_EQ(run.wait_exit(), 0);
  EXPECT_FALSE(pair_is_empty(3));
  EXPECT_TRUE(pair_is_empty(4));
}

// From the start menu: "1" and "2" open the Chess and Makruk screens on the shell's tables,
// and Escape leads back to the menu.
TEST(FrameFromMenu, DigitOpensTheGameAndEscapeReturns) {
  HeadlessRunner run(run_main_menu);
  ASSERT_TRUE(run.wait_idle());
  for (const char* key : {"1", "2"}) {
    run.push_keys(key);
    ASSERT_TRUE(run.wait_idle()) << key;
    EXPECT_EQ(pair_white_kind_1, 1);
    EXPECT_EQ(pair_black_kind_1, 1);
    EXPECT_GT(std::abs(pair_white_square_1 - pair_black_square_1), 9);
    EXPECT_EQ(pair_white_square_1, 100 + 8 * (pair_white_rank_1 - 1) + pair_white_file_1);
    run.push_keys("\x1b");
    ASSERT_TRUE(run.wait_idle()) << key;
    EXPECT_EQ(piece_colour, 1);
  }
}

}  // namespace
}  // namespace quordel
