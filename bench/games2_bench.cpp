// The cost of placing Xiangqi, Shogi and Draughts positions, and of the Xiangqi pair-4 Advisor
// that finds all its points held and runs to the limit.
#include <benchmark/benchmark.h>

#include "games/draughts.h"
#include "games/placement.h"
#include "games/shogi.h"
#include "games/xiangqi.h"
#include "shared_state.h"

namespace quordel {
namespace {

void fill_square_tables() {
  for (std::int16_t rank = 1; rank <= 10; ++rank)
    for (std::int16_t file = 1; file <= 10; ++file) {
      if (file <= 9) xiangqi_square_numbers(rank, file) = 100 + 9 * (rank - 1) + file;
      if (rank <= 9 && file <= 9) shogi_square_numbers(rank, file) = 100 + 9 * (rank - 1) + file;
      draughts_square_numbers(rank, file) = 100 + 11 * (rank - 1) + file;
    }
}

// The platform's generator, so that the benchmark does not depend on the platform's state.
std::uint32_t bench_state = 0x50000;
std::int16_t bench_die(std::int16_t first, std::int16_t count) {
  bench_state = (bench_state * 16598013u + 12820163u) & 0xFFFFFFu;
  const float unit = static_cast<float>(bench_state) / 16777216.0f;
  return static_cast<std::int16_t>(first + static_cast<int>(count * unit));
}

void place_positions(benchmark::State& state, const GameRules& game) {
  reset_shared_state();
  fill_square_tables();
  die_roller = &bench_die;
  for (auto _ : state) {
    place_position(game);
    benchmark::DoNotOptimize(stored_pairs);
  }
  die_roller = &roll_die;
}

void BM_XiangqiPosition(benchmark::State& state) { place_positions(state, xiangqi_rules); }
BENCHMARK(BM_XiangqiPosition);
void BM_ShogiPosition(benchmark::State& state) { place_positions(state, shogi_rules); }
BENCHMARK(BM_ShogiPosition);
void BM_DraughtsPosition(benchmark::State& state) { place_positions(state, draughts_rules); }
BENCHMARK(BM_DraughtsPosition);

// White's General on (4, 1) and the pieces of pairs 2 and 3 hold four Advisor points, black's
// tentative square the fifth: white's Advisor makes 8000 tested draws, then black's Soldier keeps
// its first roll.
void BM_XiangqiAdvisorToTheLimit(benchmark::State& state) {
  reset_shared_state();
  fill_square_tables();
  die_roller = &bench_die;
  stored_pairs[1] = {{1, 4, 1}, {1, 5, 9}};
  pair_squares[1] = {104, 177};
  pair_squares[2] = {106, 150};
  pair_squares[3] = {114, 122};
  const XiangqiPieceKind advisor = XiangqiPieceKind::advisor, soldier = XiangqiPieceKind::soldier;
  for (auto _ : state) {
    tries = 0;
    choice_roll = 0;
    pair_black_square_4 = 124;
    run_placement_loop(xiangqi_rules, xiangqi_kinds[static_cast<int>(advisor)], Side::white, 4);
    run_placement_loop(xiangqi_rules, xiangqi_kinds[static_cast<int>(soldier)], Side::black, 4);
    benchmark::DoNotOptimize(tries);
  }
  state.counters["tries"] = tries;  // 8002 when the Advisor ran to the limit
  die_roller = &roll_die;
}
BENCHMARK(BM_XiangqiAdvisorToTheLimit);

}  // namespace
}  // namespace quordel
