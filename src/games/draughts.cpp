// Placeholder until the Draughts rules are built on the frame (see frame.h and chess.h).
#include "games/draughts.h"

#include "games/games.h"

namespace quordel {

void run_draughts_game() {}

}  // namespace quordel
