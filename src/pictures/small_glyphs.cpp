// The 10 by 10 board-label glyphs, drawn in label_colour. Strokes are two pixels thick; the
// slanted strokes of "1" and "7" are 45-degree lines laid side by side, so they cover exactly
// the same pixels on any page.
#include <array>
#include <span>

#include "pictures/pictures.h"
#include "pictures/primitive.h"
#include "shared_state.h"

namespace quordel {
namespace {

// clang-format off
constexpr Primitive digit_1[] = {box(1, 10, 10, 9), box(5, 8, 6, 1),
                                 line(4, 2, 1, 5), line(4, 3, 1, 6)};
// Uprights fill only the gaps between the three full-width bars: the left one in rows 7 and 8, the
// right one in rows 3 and 4.
constexpr Primitive digit_2[] = {box(1, 10, 10, 9), box(1, 6, 10, 5), box(1, 2, 10, 1),
                                 box(1, 8, 2, 7), box(10, 4, 9, 3)};
// Column 1 stays empty; the right uprights stop at rows 2 and 9 to cut the corners and leave
// column 10 open beside the middle bar.
constexpr Primitive digit_3[] = {box(2, 2, 9, 1), box(2, 10, 9, 9), box(5, 5, 9, 6),
                                 box(9, 2, 10, 4), box(9, 7, 10, 9)};
// The left upright stops at row 4, on the cross bar.
constexpr Primitive digit_4[] = {box(1, 6, 10, 5), box(1, 1, 2, 4), box(9, 1, 10, 10)};
// The 2 mirrored: the right upright is in rows 7 and 8, the left one in rows 3 and 4.
constexpr Primitive digit_5[] = {box(1, 10, 10, 9), box(1, 6, 10, 5), box(1, 2, 10, 1),
                                 box(10, 8, 9, 7), box(2, 4, 1, 3)};
constexpr Primitive digit_6[] = {box(1, 10, 10, 9), box(1, 6, 10, 5), box(1, 2, 10, 1),
                                 box(10, 8, 9, 7), box(1, 8, 2, 3)};
// Three 45-degree lines side by side, each one column left of the last, run from row 3 under the
// bar down to row 10.
constexpr Primitive digit_7[] = {box(1, 2, 10, 1),
                                 line(10, 3, 3, 10), line(9, 3, 2, 10), line(8, 3, 1, 10)};
// Bars stop at columns 2 and 9 and the uprights leave rows 5 and 6 open, so every corner and both
// sides of the waist are cut.
constexpr Primitive digit_8[] = {box(2, 2, 9, 1), box(2, 10, 9, 9), box(2, 6, 9, 5),
                                 box(1, 2, 2, 4), box(1, 7, 2, 9), box(9, 2, 10, 4),
                                 box(9, 7, 10, 9)};
// The right upright covers rows 3 to 8.
constexpr Primitive digit_9[] = {box(1, 10, 10, 9), box(1, 6, 10, 5), box(1, 2, 10, 1),
                                 box(10, 8, 9, 3), box(2, 4, 1, 3)};
// Bars stop at columns 2 and 9 and uprights at rows 2 and 9, leaving each outer corner pixel
// empty.
constexpr Primitive digit_0[] = {box(2, 2, 9, 1), box(2, 10, 9, 9), box(1, 2, 2, 9),
                                 box(9, 2, 10, 9)};
// Only the top corners are cut.
constexpr Primitive letter_a[] = {box(1, 6, 10, 5), box(1, 2, 2, 10), box(9, 2, 10, 10),
                                  box(2, 2, 9, 1)};
// The right side is cut as in the 3; the left side is square.
constexpr Primitive letter_b[] = {box(1, 1, 2, 10), box(1, 10, 9, 9), box(1, 6, 9, 5),
                                  box(1, 2, 9, 1), box(9, 2, 10, 4), box(9, 7, 10, 9)};
constexpr Primitive letter_c[] = {box(1, 2, 2, 9), box(2, 1, 10, 2), box(2, 10, 10, 9)};
// The left upright runs rows 1 to 10, so only the right corners are cut.
constexpr Primitive letter_d[] = {box(2, 2, 9, 1), box(2, 10, 9, 9), box(1, 1, 2, 10),
                                  box(9, 2, 10, 9)};
// The middle bar ends at column 6.
constexpr Primitive letter_e[] = {box(1, 1, 2, 10), box(1, 10, 10, 9), box(1, 6, 6, 5),
                                  box(1, 2, 10, 1)};
constexpr Primitive letter_f[] = {box(1, 1, 2, 10), box(1, 6, 6, 5), box(1, 2, 10, 1)};
// The middle bar covers columns 6 to 8 and meets the right upright, which rises to row 5.
constexpr Primitive letter_g[] = {box(1, 10, 10, 9), box(8, 6, 6, 5), box(1, 2, 10, 1),
                                  box(10, 8, 9, 5), box(1, 8, 2, 3)};
constexpr Primitive letter_h[] = {box(1, 6, 10, 5), box(1, 1, 2, 10), box(9, 1, 10, 10)};
// Bars in columns 3 to 8 cap a stem in columns 5 and 6.
constexpr Primitive letter_i[] = {box(3, 2, 8, 1), box(3, 10, 8, 9), box(5, 3, 6, 8)};
// Only the bottom corners are cut; the hook rises to row 6.
constexpr Primitive letter_j[] = {box(1, 6, 2, 9), box(9, 1, 10, 9), box(2, 9, 9, 10)};
// clang-format on

constexpr std::array<std::span<const Primitive>, 20> all_glyphs = {
    digit_1,  digit_2,  digit_3,  digit_4,  digit_5,  digit_6,  digit_7,
    digit_8,  digit_9,  digit_0,  letter_a, letter_b, letter_c, letter_d,
    letter_e, letter_f, letter_g, letter_h, letter_i, letter_j};

// Corners here are cut by shortening boxes, so no table may hold a pixel. The 5 lines are the 2 of
// the 1 and the 3 of the 7.
static_assert(count_primitives(all_glyphs, Op::filled_box) == 80 &&
              count_primitives(all_glyphs, Op::line) == 5 &&
              count_primitives(all_glyphs, Op::outline) == 0 &&
              count_primitives(all_glyphs, Op::pixel) == 0);

}  // namespace

// Each routine draws at the cell origin, reading label_colour as each primitive is drawn.
void draw_small_digit_1() { draw_primitives(digit_1, label_colour); }
void draw_small_digit_2() { draw_primitives(digit_2, label_colour); }
void draw_small_digit_3() { draw_primitives(digit_3, label_colour); }
void draw_small_digit_4() { draw_primitives(digit_4, label_colour); }
void draw_small_digit_5() { draw_primitives(digit_5, label_colour); }
void draw_small_digit_6() { draw_primitives(digit_6, label_colour); }
void draw_small_digit_7() { draw_primitives(digit_7, label_colour); }
void draw_small_digit_8() { draw_primitives(digit_8, label_colour); }
void draw_small_digit_9() { draw_primitives(digit_9, label_colour); }
void draw_small_digit_0() { draw_primitives(digit_0, label_colour); }
void draw_small_letter_a() { draw_primitives(letter_a, label_colour); }
void draw_small_letter_b() { draw_primitives(letter_b, label_colour); }
void draw_small_letter_c() { draw_primitives(letter_c, label_colour); }
void draw_small_letter_d() { draw_primitives(letter_d, label_colour); }
void draw_small_letter_e() { draw_primitives(letter_e, label_colour); }
void draw_small_letter_f() { draw_primitives(letter_f, label_colour); }
void draw_small_letter_g() { draw_primitives(letter_g, label_colour); }
void draw_small_letter_h() { draw_primitives(letter_h, label_colour); }
void draw_small_letter_i() { draw_primitives(letter_i, label_colour); }
void draw_small_letter_j() { draw_primitives(letter_j, label_colour); }

}  // namespace quordel
