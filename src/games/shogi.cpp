// Placeholder until the Shogi rules are built on the frame (see frame.h and chess.h).
#include "games/shogi.h"

#include "games/games.h"

namespace quordel {

void run_shogi_game() {}

}  // namespace quordel
