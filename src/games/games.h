// The five games, one record each, in the order of their menu keys.
#pragma once

#include <array>

#include "games/chess.h"
#include "games/draughts.h"
#include "games/makruk.h"
#include "games/record.h"
#include "games/shogi.h"
#include "games/xiangqi.h"
#include "pictures/boards.h"

namespace quordel {

// Each game's screen, pair display and placement notation.
void run_chess_game();
void run_makruk_game();
void run_xiangqi_game();
void run_shogi_game();
void run_draughts_game();

void draw_chess_pair();
void draw_makruk_pair();
void draw_xiangqi_pair();
void draw_shogi_pair();
void draw_draughts_pair();

void show_chess_notation();
void show_makruk_notation();
void show_xiangqi_notation();
void show_shogi_notation();
void show_draughts_notation();

// clang-format off
inline constexpr std::array<GameRecord, game_count> game_records = {{
    // game              title       board           kinds           rules           notation:
    //                                                                               column, indent
    // game screen, pair display, notation
    {GameKind::chess,    "Chess",    chess_board,    chess_looks,    chess_rules,    {28, 11},
     run_chess_game,    draw_chess_pair,    show_chess_notation},
    {GameKind::makruk,   "Makruk",   makruk_board,   makruk_looks,   makruk_rules,   {28, 11},
     run_makruk_game,   draw_makruk_pair,   show_makruk_notation},
    {GameKind::xiangqi,  "Xiangqi",  xiangqi_board,  xiangqi_looks,  xiangqi_rules,  {24, 11},
     run_xiangqi_game,  draw_xiangqi_pair,  show_xiangqi_notation},
    {GameKind::shogi,    "Shogi",    shogi_board,    shogi_looks,    shogi_rules,    {25, 11},
     run_shogi_game,    draw_shogi_pair,    show_shogi_notation},
    {GameKind::draughts, "Draughts", draughts_board, draughts_looks, draughts_rules, {23,  8},
     run_draughts_game, draw_draughts_pair, show_draughts_notation},
}};
// clang-format on

constexpr const GameRecord& game_record(GameKind game) {
  // GameKind numbers start at 1 and follow the records' order, as records_in_menu_order checks at
  // compile time, so chess (1) is entry 0 and draughts (5) entry 4.
  return game_records[static_cast<std::size_t>(game) - 1];
}

// True when every record's game number is its index plus one, e.g. the third record must be number
// 3. In any other order game_record and the menu keys would pick the wrong game.
constexpr bool records_in_menu_order() {
  for (std::size_t i = 0; i < game_records.size(); ++i)
    if (static_cast<std::size_t>(game_records[i].game) != i + 1) return false;
  return true;
}
static_assert(records_in_menu_order());
// Each record is checked at compile time. Its rules' kind table must match its looks table in
// size, its kind die must stay within codes 1 to the last, its file and rank dice must cover the
// board, and the board must fit the notation's largest size.
static_assert(holds_together(game_records[0]) && holds_together(game_records[1]) &&
              holds_together(game_records[2]) && holds_together(game_records[3]) &&
              holds_together(game_records[4]));

}  // namespace quordel
