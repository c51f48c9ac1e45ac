// Placeholder until the games roll.
#include "games/games.h"

namespace quordel {

void run_chess_game() {}
void run_makruk_game() {}
void run_xiangqi_game() {}
void run_shogi_game() {}
void run_draughts_game() {}

}  // namespace quordel
