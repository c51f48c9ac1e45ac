/*
 * Opens the Chess game screen by passing chess_rules to run_game_screen.
 */
#include "games/chess.h"

#include "games/games.h"

namespace quordel {

void run_chess_game() { run_game_screen(chess_rules); }

}  // namespace quordel
