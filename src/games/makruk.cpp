/*
 * Defines the Makruk screen's routine, which hands the Makruk rules to the shared game screen.
 */
#include "games/makruk.h"

#include "games/games.h"

namespace quordel {

void run_makruk_game() { run_game_screen(makruk_rules); }

}  // namespace quordel
