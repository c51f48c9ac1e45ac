/*
 * Checks that the per-pair variable names and the stored_pairs, pair_squares and current_roll
 * tables share storage, and that reset_shared_state zeroes them whichever name is read.
 */
#include <gtest/gtest.h>

#include "shared_state.h"

namespace quordel {
namespace {

TEST(SharedState, PairNamesAliasTheStoredPairs) {
  reset_shared_state();
  pair_white_kind_3 = 4;
  pair_black_rank_2 = 7;
  pair_black_square_4 = 160;
  white_file = 5;
  EXPECT_EQ(stored_pairs[3].white.kind, 4);
  EXPECT_EQ(stored_pairs[2].black.rank, 7);
  EXPECT_EQ(pair_squares[4].black, 160);
  EXPECT_EQ(current_roll.white.file, 5);
  reset_shared_state();
  EXPECT_EQ(pair_white_kind_3, 0);
  EXPECT_EQ(white_file, 0);
}

}  // namespace
}  // namespace quordel
