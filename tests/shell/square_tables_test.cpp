/*
 * Checks the square-number tables that fill_square_tables builds for each board: numbers run rank
 * by rank from 101, row 0 and column 0 stay zero, and the draughts table numbers its squares so
 * that odd values fall exactly where file plus rank is even.
 */
#include <gtest/gtest.h>

#include <set>

#include "shared_state.h"
#include "shell/shell.h"

namespace quordel {
namespace {

struct Entry {
  int rank, file, number;
};

template <int ranks, int files>
void expect_entries(SquareTable<ranks, files>& table, std::initializer_list<Entry> entries) {
  for (const Entry& e : entries) {
    EXPECT_EQ(table(static_cast<std::int16_t>(e.rank), static_cast<std::int16_t>(e.file)), e.number)
        << "(" << e.rank << ", " << e.file << ")";
  }
  // Index 0 of either coordinate lies outside the board and must hold 0 in every table.
  for (std::int16_t rank = 0; rank <= ranks; ++rank) EXPECT_EQ(table(rank, 0), 0);
  for (std::int16_t file = 0; file <= files; ++file) EXPECT_EQ(table(0, file), 0);
}

TEST(SquareTables, NumberTheSquaresFrom101) {
  reset_shared_state();
  fill_square_tables();
  // Chess rank 2 starts at 109 = 101 + 8, one rank of eight files after 101.
  expect_entries(chess_square_numbers, {{1, 1, 101}, {1, 8, 108}, {2, 1, 109}, {8, 8, 164}});
  expect_entries(xiangqi_square_numbers, {{1, 1, 101}, {2, 1, 110}, {10, 9, 190}});
  expect_entries(shogi_square_numbers, {{1, 9, 109}, {2, 1, 110}, {9, 9, 181}});
  // Draughts rank 2 starts at 112, not 111: each rank takes eleven numbers for ten files, so (10,
  // 10) is 101 + 9 * 11 + 9 = 209.
  expect_entries(draughts_square_numbers,
                 {{1, 1, 101}, {1, 2, 102}, {1, 10, 110}, {2, 1, 112}, {2, 2, 113}, {10, 10, 209}});
}

// A draughts piece stands where file plus rank is even; its square number is then odd.
TEST(SquareTables, DraughtsNumbersAreOddExactlyOnTheDarkSquares) {
  reset_shared_state();
  fill_square_tables();
  std::set<int> seen;
  for (std::int16_t rank = 1; rank <= 10; ++rank)
    for (std::int16_t file = 1; file <= 10; ++file) {
      const int number = draughts_square_numbers(rank, file);
      EXPECT_EQ(number % 2 == 1, (rank + file) % 2 == 0) << "(" << rank << ", " << file << ")";
      seen.insert(number);
    }
  EXPECT_EQ(seen.size(), 100u);
  // These are 111 + 11k, the number skipped after each rank, so the 100 squares still get 100
  // distinct values.
  for (int skipped : {111, 122, 133, 144, 155, 166, 177, 188, 199})
    EXPECT_EQ(seen.count(skipped), 0u);
}

}  // namespace
}  // namespace quordel
