// Placeholder until the pairs are shown.
#include "pair_display/pair_display.h"

namespace quordel {

void draw_chess_pair() {}
void draw_makruk_pair() {}
void draw_xiangqi_pair() {}
void draw_shogi_pair() {}
void draw_draughts_pair() {}

}  // namespace quordel
