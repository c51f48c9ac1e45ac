// Whole screens as the program draws them: the start menu, each game's screen with its four
// pairs dealt and shown, and each game's placement text. The page benchmarks' memcpy of the
// page's bytes (BM_MemcpyIndexBytes) is the baseline for the screens; copying a string of the
// text's length is the baseline for the text.
#include <benchmark/benchmark.h>

#include <string>

#include "games/frame.h"
#include "games/games.h"
#include "pair_display/notation.h"
#include "pictures/pictures.h"
#include "shared_state.h"
#include "shell/shell.h"
#include "support/headless.h"

namespace quordel {
namespace {

// The colour settings and square-number tables exactly as the program sets them: its own start
// runs headless up to the menu. Then a fresh page for this thread.
void start_up_as_the_program() {
  {
    HeadlessRunner run(run_main_menu);
    run.wait_idle();
  }
  testing::fresh_page();
}

void BM_StartMenu(benchmark::State& state) {
  start_up_as_the_program();
  for (auto _ : state) {
    clear_screen();
    draw_start_menu();
  }
}
BENCHMARK(BM_StartMenu);

using Game = GameRecord;
const Game& chess = game_record(GameKind::chess);
const Game& makruk = game_record(GameKind::makruk);
const Game& xiangqi = game_record(GameKind::xiangqi);
const Game& shogi = game_record(GameKind::shogi);
const Game& draughts = game_record(GameKind::draughts);

// The screen as the menu opens it, then the four pairs as Space deals them, each rolled, shown
// and stored; the generator runs on from one iteration to the next.
void BM_GameScreen(benchmark::State& state, const Game& game) {
  start_up_as_the_program();
  for (auto _ : state) {
    clear_screen();
    draw_key_help_line();
    game.board.draw();
    draw_side_panels();
    enter_game(game.rules);
    for (int pair = 1; pair <= pair_count; ++pair) {
      if (pair > 1) draw_side_panels();
      place_pair(game.rules, pair);
      game.draw_pair();
      store_pair(game.rules, pair);
    }
  }
}
BENCHMARK_CAPTURE(BM_GameScreen, chess, chess);
BENCHMARK_CAPTURE(BM_GameScreen, makruk, makruk);
BENCHMARK_CAPTURE(BM_GameScreen, xiangqi, xiangqi);
BENCHMARK_CAPTURE(BM_GameScreen, shogi, shogi);
BENCHMARK_CAPTURE(BM_GameScreen, draughts, draughts);

// The text of one position of four pairs.
void BM_NotationText(benchmark::State& state, const Game& game) {
  start_up_as_the_program();
  place_position(game.rules);
  for (auto _ : state) {
    notation_text.clear();
    append_placement_text(notation_of(game));
    benchmark::DoNotOptimize(notation_text.data());
  }
  state.SetLabel(notation_text);
}
BENCHMARK_CAPTURE(BM_NotationText, chess, chess);
BENCHMARK_CAPTURE(BM_NotationText, makruk, makruk);
BENCHMARK_CAPTURE(BM_NotationText, xiangqi, xiangqi);
BENCHMARK_CAPTURE(BM_NotationText, shogi, shogi);
BENCHMARK_CAPTURE(BM_NotationText, draughts, draughts);

// The floor for the text: copying a string of a Draughts text's length (the longest board).
void BM_CopyTextOfNotationLength(benchmark::State& state) {
  const std::string text(40, '1');
  std::string copy;
  copy.reserve(text.size());
  for (auto _ : state) {
    copy.clear();
    copy += text;
    benchmark::DoNotOptimize(copy.data());
  }
}
BENCHMARK(BM_CopyTextOfNotationLength);

}  // namespace
}  // namespace quordel
