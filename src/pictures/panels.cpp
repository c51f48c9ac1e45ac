// Placeholder until the framed box and the side panels are drawn.
#include "pictures/pictures.h"

namespace quordel {

void draw_framed_box() {}
void draw_side_panels() {}

}  // namespace quordel
