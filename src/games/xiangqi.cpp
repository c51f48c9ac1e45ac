// Placeholder until the Xiangqi rules are built on the frame (see frame.h and chess.h).
#include "games/xiangqi.h"

#include "games/games.h"

namespace quordel {

void run_xiangqi_game() {}

}  // namespace quordel
