// The program's logic from start to end: window set-up, the colour settings, the square-number
// tables, and the menu loop that hands each chosen game to its screen.
#include <array>
#include <string_view>

#include "games/games.h"
#include "pictures/pictures.h"
#include "platform/platform.h"
#include "shared_state.h"
#include "shell/shell.h"

namespace quordel {
namespace {

struct ColourSetting {
  std::int16_t* slot;
  std::int16_t value;
};

// Set once at start-up, in this order; only piece_colour changes afterwards.
constexpr std::array<ColourSetting, 10> colour_settings = {{
    {&box_colour, 2},
    {&pip_colour, 1},
    {&label_colour, 7},
    {&large_glyph_colour, 1},
    {&piece_colour, 1},
    {&line_colour, 7},
    {&board_colour, 6},
    {&light_square_colour, 3},
    {&palace_colour, 13},
    {&river_colour, 9},
}};

constexpr std::string_view escape_key = "\x1b";
constexpr std::int16_t menu_screen_mode = 12;

void set_colour_settings() {
  for (const ColourSetting& setting : colour_settings) *setting.slot = setting.value;
}

// Numbers the squares rank by rank from 101. A Draughts board skips one number after each rank
// so that an odd number marks a square whose file plus rank is even.
template <int ranks, int files>
void fill_square_table(SquareTable<ranks, files>& table, bool skip_after_rank) {
  std::int16_t square_counter = 100;
  for (loop_i = 1; loop_i <= ranks; ++loop_i) {
    for (loop_j = 1; loop_j <= files; ++loop_j) {
      table(loop_i, loop_j) = static_cast<std::int16_t>(square_counter + 1);
      ++square_counter;
    }
    if (skip_after_rank) ++square_counter;
  }
}

// The game screen finds the key-help line, its empty board and the empty panels on the page.
void open_game(const GameRecord& game) {
  clear_screen();
  draw_key_help_line();
  game.board.draw();
  draw_side_panels();
  game.run();
}

}  // namespace

void set_up_window() {
  set_window_icon();  // waits until the window exists
  set_window_title("Quordel");
  set_fullscreen();
}

void fill_square_tables() {
  fill_square_table(chess_square_numbers, false);
  fill_square_table(xiangqi_square_numbers, false);
  fill_square_table(shogi_square_numbers, false);
  fill_square_table(draughts_square_numbers, true);
}

// Polls without pause until a game's key or Escape; a game's screen runs before it returns. The
// keys are compared in the order of the games.
void run_menu_key_loop() {
  for (;;) {
    menu_key = read_key();
    for (const GameRecord& game : game_records) {
      const char key = key_of(game);
      if (menu_key == std::string_view(&key, 1)) {
        open_game(game);
        return;
      }
    }
    if (menu_key == escape_key) return;
  }
}

void run_main_menu() {
  set_up_window();
  set_colour_settings();
  fill_square_tables();
  for (;;) {
    clear_screen();
    seed_random(seconds_since_midnight());
    set_screen_mode(menu_screen_mode);
    draw_start_menu();
    run_menu_key_loop();
    if (menu_key == escape_key) break;
  }
  end_program();
}

}  // namespace quordel
