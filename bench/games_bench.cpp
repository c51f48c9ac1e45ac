// The cost of placing positions: a whole Chess position, and a pair that runs to the limit.
#include <benchmark/benchmark.h>

#include "games/chess.h"
#include "games/placement.h"
#include "platform/host.h"
#include "shared_state.h"
#include "shell/shell.h"

namespace quordel {
namespace {

void BM_ChessPosition(benchmark::State& state) {
  reset_shared_state();
  fill_square_tables();
  reset_platform();
  for (auto _ : state) {
    place_position(chess_rules);
    benchmark::DoNotOptimize(stored_pairs);
  }
}
BENCHMARK(BM_ChessPosition);

bool never_passes(const RuleContext&) { return true; }
constexpr KindPlacement stuck_kind{.rejects = never_passes};

// A white piece that no roll can place: 8000 tested attempts, then black's one untested roll.
void BM_PairToTheLimit(benchmark::State& state) {
  reset_shared_state();
  fill_square_tables();
  reset_platform();
  pair_white_square_1 = 101;
  pair_black_square_1 = 164;
  for (auto _ : state) {
    tries = 0;
    run_placement_loop(chess_rules, stuck_kind, Side::white, 2);
    run_placement_loop(chess_rules, chess_kinds[2], Side::black, 2);
    benchmark::DoNotOptimize(tries);
  }
}
BENCHMARK(BM_PairToTheLimit);

}  // namespace
}  // namespace quordel
