// Placeholder until the boards are drawn.
#include "pictures/pictures.h"

namespace quordel {

void draw_chess_board() {}
void draw_makruk_board() {}
void draw_xiangqi_board() {}
void draw_shogi_board() {}
void draw_draughts_board() {}

}  // namespace quordel
