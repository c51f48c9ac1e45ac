// The random generator, its seed, the dice and the time of day.
#include <gtest/gtest.h>

#include "support/headless.h"

namespace quordel {
namespace {

class Random : public ::testing::Test {
 protected:
  void SetUp() override { reset_platform(); }
};

TEST_F(Random, FirstDrawsFromTheInitialState) {
  EXPECT_EQ(random_state(), 0x50000u);
  const float expected[] = {0.7055475f, 0.533424f, 0.5795186f, 0.2895625f, 0.301948f};
  for (const float value : expected) EXPECT_NEAR(random_unit(), value, 5e-8);
}

TEST_F(Random, DrawIsStateOver2To24) {
  set_random_state(0);
  EXPECT_EQ(random_unit(), 12820163.0f / 16777216.0f);
  EXPECT_EQ(random_state(), 12820163u);
}

TEST_F(Random, SeedReplacesBits8To23) {
  // 1.0 is 0x3FF00000'00000000: 0x3FF00000 ^ 0x3FF0 keeps 0x3FF0 in its low 16 bits.
  seed_random(1.0);
  EXPECT_EQ(random_state(), 0x3FF000u);
  // 43200.0 (noon) is 0x40E51800'00000000: 0x40E51800 ^ 0x40E5 = 0x40E558E5; the low byte of
  // the state before stays.
  set_random_state(0xABCDEF);
  seed_random(43200.0);
  EXPECT_EQ(random_state(), 0x58E5EFu);
}

TEST_F(Random, DieNeverReachesFirstPlusCount) {
  // 0xC4C4EC is the state whose next draw is the largest, 16777215 / 16777216.
  constexpr std::uint32_t before_largest = 0xC4C4EC;
  for (const std::int16_t count : {1, 2, 3, 5, 7, 8, 9, 10, 11}) {
    for (const std::int16_t first : {0, 1, 2}) {
      set_random_state(before_largest);
      EXPECT_EQ(roll_die(first, count), first + count - 1) << first << " + " << count;
      EXPECT_EQ(random_state(), 0xFFFFFFu);
      set_random_state(0);  // next draw 12820163 / 2^24 = 0.764...
      EXPECT_EQ(roll_die(first, count), first + static_cast<int>(count * 0.76413));
    }
  }
}

TEST_F(Random, DiceAreUniformOverTheirRange) {
  int seen[7] = {};
  for (int i = 0; i < 6000; ++i) {
    const int value = roll_die(1, 6);
    ASSERT_GE(value, 1);
    ASSERT_LE(value, 6);
    ++seen[value];
  }
  for (int face = 1; face <= 6; ++face) EXPECT_GT(seen[face], 800) << face;
}

TEST_F(Random, TimeOfDayInTicksOf1Over18Point2) {
  EXPECT_EQ(round_to_ticks(0.0), 0.0f);
  EXPECT_EQ(round_to_ticks(0.02), 0.0f);                                   // 0.364 ticks
  EXPECT_EQ(round_to_ticks(0.03), static_cast<float>(1 / 18.2));           // 0.546 ticks
  EXPECT_EQ(round_to_ticks(10.0), 10.0f);                                  // 182 ticks
  EXPECT_EQ(round_to_ticks(43200.04), static_cast<float>(786241 / 18.2));  // 786240.73 ticks
  EXPECT_EQ(round_to_ticks(86399.99), 86400.0f);  // the last tick of the day rounds up
  set_time_of_day_source([] { return 0.03; });
  EXPECT_EQ(seconds_since_midnight(), static_cast<float>(1 / 18.2));
  reset_platform();
  const float now = seconds_since_midnight();
  EXPECT_GE(now, 0.0f);
  EXPECT_LE(now, 86400.0f);
}

}  // namespace
}  // namespace quordel
