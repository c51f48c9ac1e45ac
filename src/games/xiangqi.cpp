/*
 * Starts Xiangqi by handing its rule record, xiangqi_rules, to the shared game screen.
 */
#include "games/xiangqi.h"

#include "games/games.h"

namespace quordel {

void run_xiangqi_game() { run_game_screen(xiangqi_rules); }

}  // namespace quordel
