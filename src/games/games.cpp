/*
 * Each game's routines look up that game's record and hand it, or the settings drawn from it, to
 * the shared screen, pair display or notation. Their addresses are stored in the same records in
 * game_records, so a record and its routines point at each other.
 */
#include "games/games.h"

namespace quordel {

void run_chess_game() { run_game_screen(game_record(GameKind::chess)); }
void run_makruk_game() { run_game_screen(game_record(GameKind::makruk)); }
void run_xiangqi_game() { run_game_screen(game_record(GameKind::xiangqi)); }
void run_shogi_game() { run_game_screen(game_record(GameKind::shogi)); }
void run_draughts_game() { run_game_screen(game_record(GameKind::draughts)); }

// The pair display takes the game's kinds and its board's geometry, as pair_display_of builds them
// from the record.
void draw_chess_pair() { draw_pair(pair_display_of(game_record(GameKind::chess))); }
void draw_makruk_pair() { draw_pair(pair_display_of(game_record(GameKind::makruk))); }
void draw_xiangqi_pair() { draw_pair(pair_display_of(game_record(GameKind::xiangqi))); }
void draw_shogi_pair() { draw_pair(pair_display_of(game_record(GameKind::shogi))); }
void draw_draughts_pair() { draw_pair(pair_display_of(game_record(GameKind::draughts))); }

void show_chess_notation() { show_notation(notation_of(game_record(GameKind::chess))); }
void show_makruk_notation() { show_notation(notation_of(game_record(GameKind::makruk))); }
void show_xiangqi_notation() { show_notation(notation_of(game_record(GameKind::xiangqi))); }
void show_shogi_notation() { show_notation(notation_of(game_record(GameKind::shogi))); }
void show_draughts_notation() { show_notation(notation_of(game_record(GameKind::draughts))); }

}  // namespace quordel
