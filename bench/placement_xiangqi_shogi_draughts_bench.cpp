// The cost of placing Xiangqi, Shogi and Draughts positions, and of the Xiangqi pair-4 Advisor
// that finds all its points held and runs to the limit.
#include <benchmark/benchmark.h>

#include "games/draughts.h"
#include "games/placement.h"
#include "games/shogi.h"
#include "games/xiangqi.h"
#include "platform/host.h"
#include "shared_state.h"
#include "shell/shell.h"

namespace quordel {
namespace {

// The program's square numbers, and its generator from a fixed state so that every run rolls
// the same dice.
void set_up_board_and_dice() {
  reset_platform();
  reset_shared_state();
  fill_square_tables();
  set_random_state(0x50000);
}

void place_positions(benchmark::State& state, const GameRules& game) {
  set_up_board_and_dice();
  for (auto _ : state) {
    place_position(game);
    benchmark::DoNotOptimize(stored_pairs);
  }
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
  set_up_board_and_dice();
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
}
BENCHMARK(BM_XiangqiAdvisorToTheLimit);

}  // namespace
}  // namespace quordel
