// Placeholder until the side-panel glyphs are drawn.
#include "pictures/pictures.h"

namespace quordel {

void draw_large_digit_1() {}
void draw_large_digit_2() {}
void draw_large_digit_3() {}
void draw_large_digit_4() {}
void draw_large_digit_5() {}
void draw_large_digit_6() {}
void draw_large_digit_7() {}
void draw_large_digit_8() {}
void draw_large_digit_9() {}
void draw_large_digit_0() {}
void draw_large_letter_a() {}
void draw_large_letter_b() {}
void draw_large_letter_c() {}
void draw_large_letter_d() {}
void draw_large_letter_e() {}
void draw_large_letter_f() {}
void draw_large_letter_g() {}
void draw_large_letter_h() {}
void draw_large_letter_i() {}
void draw_large_letter_j() {}

}  // namespace quordel
