// The pair display and the placement notation of each game.
#pragma once

namespace quordel {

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

}  // namespace quordel
