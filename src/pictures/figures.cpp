// Placeholder until the piece figures are drawn.
#include "pictures/pictures.h"

namespace quordel {

void draw_figure_king() {}
void draw_figure_queen() {}
void draw_figure_bishop() {}
void draw_figure_knight() {}
void draw_figure_rook() {}
void draw_figure_pawn() {}
void draw_figure_cannon() {}
void draw_figure_silver() {}
void draw_figure_tokin() {}
void draw_figure_lance() {}
void draw_figure_dragon() {}
void draw_figure_shogi_horse() {}
void draw_figure_dame() {}
void draw_figure_checker() {}

}  // namespace quordel
