// Placeholder until the notation is shown.
#include "pair_display/pair_display.h"

namespace quordel {

void show_chess_notation() {}
void show_makruk_notation() {}
void show_xiangqi_notation() {}
void show_shogi_notation() {}
void show_draughts_notation() {}

}  // namespace quordel
