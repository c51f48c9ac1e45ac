// Placeholder until the board-label glyphs are drawn.
#include "pictures/pictures.h"

namespace quordel {

void draw_small_digit_1() {}
void draw_small_digit_2() {}
void draw_small_digit_3() {}
void draw_small_digit_4() {}
void draw_small_digit_5() {}
void draw_small_digit_6() {}
void draw_small_digit_7() {}
void draw_small_digit_8() {}
void draw_small_digit_9() {}
void draw_small_digit_0() {}
void draw_small_letter_a() {}
void draw_small_letter_b() {}
void draw_small_letter_c() {}
void draw_small_letter_d() {}
void draw_small_letter_e() {}
void draw_small_letter_f() {}
void draw_small_letter_g() {}
void draw_small_letter_h() {}
void draw_small_letter_i() {}
void draw_small_letter_j() {}

}  // namespace quordel
