// Placeholder until the die faces are drawn.
#include "pictures/pictures.h"

namespace quordel {

void draw_die_face_1() {}
void draw_die_face_2() {}
void draw_die_face_3() {}
void draw_die_face_4() {}
void draw_die_face_5() {}
void draw_die_face_6() {}
void draw_die_face_7() {}
void draw_die_face_8() {}
void draw_die_face_9() {}
void draw_die_face_10() {}
void draw_die_face_11() {}

}  // namespace quordel
