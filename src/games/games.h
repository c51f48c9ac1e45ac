// The five game screens: each rolls its four pairs and answers Space, Enter and Escape.
#pragma once

namespace quordel {

void run_chess_game();
void run_makruk_game();
void run_xiangqi_game();
void run_shogi_game();
void run_draughts_game();

}  // namespace quordel
