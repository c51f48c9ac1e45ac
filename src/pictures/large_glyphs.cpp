// The large glyphs of the side panels, drawn in large_glyph_colour inside offsets 4 to 36 of a
// 41 by 41 panel box. Bars are five pixels thick; rounded corners stop the bars two pixels
// short and set one pixel in the notch, with a small fillet inside, so the shapes read as
// rounded at this size. The top bar of "I" is one row taller than the other bars.
#include <array>
#include <span>

#include "pictures/pictures.h"
#include "pictures/primitive.h"
#include "shared_state.h"

namespace quordel {
namespace {

// clang-format off
constexpr Primitive digit_1[] = {
    box(4, 36, 36, 32), box(18, 31, 22, 4),
    line(17, 4, 4, 17), line(17, 5, 5, 17), line(17, 6, 6, 17), line(17, 7, 7, 17)};
// Square-cornered: uprights fill only the gaps between the three full-width bars, the right one in
// rows 9 to 17 and the left one in rows 23 to 31.
constexpr Primitive digit_2[] = {
    box(4, 4, 36, 8), box(4, 18, 36, 22), box(4, 36, 36, 32), box(32, 9, 36, 17),
    box(4, 23, 8, 31)};
// The outer bars stop at column 34 and the uprights at rows 6 and 34, with notch pixels at (35, 5)
// and (35, 35); (35, 18) and (35, 22) round the waist where the middle bar meets the right side.
constexpr Primitive digit_3[] = {
    box(4, 4, 34, 8), box(4, 36, 34, 32), box(36, 23, 32, 34), box(32, 6, 36, 17),
    box(18, 18, 34, 22),
    line(30, 17, 31, 17), line(30, 23, 31, 23), line(30, 9, 31, 9), line(30, 31, 31, 31),
    pixel(31, 10), pixel(31, 30), pixel(31, 16), pixel(31, 24), pixel(35, 18), pixel(35, 22),
    pixel(35, 5), pixel(35, 35)};
// The left upright stops at row 17, on the cross bar.
constexpr Primitive digit_4[] = {
    box(4, 4, 8, 17), box(32, 4, 36, 36), box(4, 18, 34, 22)};
// The 2 mirrored: the left upright is in rows 9 to 17, the right one in rows 23 to 31.
constexpr Primitive digit_5[] = {
    box(4, 4, 36, 8), box(4, 18, 36, 22), box(4, 36, 36, 32), box(4, 9, 8, 17),
    box(32, 23, 36, 31)};
// As the 5, with the left upright running from row 9 to row 31.
constexpr Primitive digit_6[] = {
    box(4, 4, 36, 8), box(4, 18, 36, 22), box(4, 36, 36, 32), box(4, 9, 8, 31),
    box(32, 23, 36, 31)};
// Four 45-degree lines, each one column left of the last, run from row 36 up to row 9 under the
// bar: 27 columns over 27 rows.
constexpr Primitive digit_7[] = {
    box(4, 4, 36, 8),
    line(8, 36, 35, 9), line(7, 36, 34, 9), line(6, 36, 33, 9), line(5, 36, 32, 9)};
// All four corners are rounded and each side has a waist: eight notch pixels in columns 5 and 35,
// and eight lines plus eight pixels as fillets inside both loops.
constexpr Primitive digit_8[] = {
    box(8, 23, 4, 34), box(4, 6, 8, 17), box(6, 4, 34, 8), box(6, 36, 34, 32),
    box(36, 23, 32, 34), box(32, 6, 36, 17), box(6, 18, 34, 22),
    line(30, 17, 31, 17), line(30, 23, 31, 23), line(10, 17, 9, 17), line(10, 23, 9, 23),
    line(9, 31, 10, 31), line(30, 31, 31, 31), line(9, 9, 10, 9), line(30, 9, 31, 9),
    pixel(35, 5), pixel(35, 35), pixel(5, 5), pixel(5, 35), pixel(9, 30), pixel(31, 30),
    pixel(9, 10), pixel(31, 10), pixel(5, 18), pixel(5, 22), pixel(9, 16), pixel(9, 24),
    pixel(31, 16), pixel(31, 24), pixel(35, 18), pixel(35, 22)};
// The left upright spans rows 4 to 18, overlapping the top and middle bars.
constexpr Primitive digit_9[] = {
    box(4, 4, 36, 8), box(4, 4, 8, 18), box(4, 18, 36, 22), box(4, 36, 36, 32),
    box(32, 9, 36, 31)};
// Each corner has one notch pixel and, inside it, a two-pixel line and a pixel as fillet.
constexpr Primitive digit_0[] = {
    box(6, 4, 34, 8), box(6, 36, 34, 32), box(4, 6, 8, 34), box(36, 6, 32, 34),
    line(9, 9, 10, 9), line(30, 9, 31, 9), line(9, 31, 10, 31), line(30, 31, 31, 31),
    pixel(35, 5), pixel(35, 35), pixel(5, 5), pixel(5, 35), pixel(9, 30), pixel(31, 30),
    pixel(9, 10), pixel(31, 10)};
// Rounded only at the top; the legs end square at row 36.
constexpr Primitive letter_a[] = {
    box(4, 6, 8, 36), box(32, 6, 36, 36), box(4, 18, 34, 22), box(6, 4, 34, 8),
    line(30, 9, 31, 9), line(9, 9, 10, 9),
    pixel(9, 10), pixel(31, 10), pixel(5, 5), pixel(35, 5)};
// The right side is the 3's; the left corners are square.
constexpr Primitive letter_b[] = {
    box(4, 9, 8, 31), box(4, 4, 34, 8), box(4, 36, 34, 32), box(36, 23, 32, 34),
    box(32, 6, 36, 17), box(9, 18, 34, 22),
    line(30, 17, 31, 17), line(30, 23, 31, 23), line(30, 9, 31, 9), line(30, 31, 31, 31),
    pixel(31, 10), pixel(31, 30), pixel(31, 16), pixel(31, 24), pixel(35, 18), pixel(35, 22),
    pixel(35, 5), pixel(35, 35)};
// Only the left corners are rounded; the bars run to column 36.
constexpr Primitive letter_c[] = {
    box(6, 4, 36, 8), box(6, 36, 36, 32), box(4, 6, 8, 34),
    line(9, 9, 10, 9), line(9, 31, 10, 31),
    pixel(9, 10), pixel(9, 30), pixel(5, 5), pixel(5, 35)};
// The left upright runs rows 4 to 36, so only the right corners are rounded.
constexpr Primitive letter_d[] = {
    box(4, 4, 34, 8), box(4, 36, 34, 32), box(4, 4, 8, 36), box(32, 6, 36, 34),
    line(30, 9, 31, 9), line(30, 31, 31, 31),
    pixel(31, 10), pixel(31, 30), pixel(35, 5), pixel(35, 35)};
// The middle bar ends at column 22.
constexpr Primitive letter_e[] = {
    box(4, 4, 36, 8), box(4, 18, 22, 22), box(4, 36, 36, 32), box(4, 4, 8, 36)};
constexpr Primitive letter_f[] = {
    box(4, 4, 36, 8), box(4, 18, 22, 22), box(4, 4, 8, 36)};
// The middle bar covers columns 20 to 36, directly above the right upright.
constexpr Primitive letter_g[] = {
    box(4, 4, 36, 8), box(20, 18, 36, 22), box(4, 36, 36, 32), box(4, 9, 8, 31),
    box(32, 23, 36, 31)};
constexpr Primitive letter_h[] = {
    box(4, 4, 8, 36), box(32, 4, 36, 36), box(4, 18, 34, 22)};
// The top bar spans rows 3 to 8, one row above the panel's offset 4.
constexpr Primitive letter_i[] = {
    box(8, 36, 32, 32), box(18, 31, 22, 9), box(8, 8, 32, 3)};
// Rounded only at the bottom; the left hook rises to row 18.
constexpr Primitive letter_j[] = {
    box(6, 36, 34, 32), box(32, 4, 36, 34), box(4, 18, 8, 34),
    line(9, 31, 10, 31), line(30, 31, 31, 31),
    pixel(9, 30), pixel(31, 30), pixel(5, 35), pixel(35, 35)};
// clang-format on

constexpr std::array<std::span<const Primitive>, 20> all_glyphs = {
    digit_1,  digit_2,  digit_3,  digit_4,  digit_5,  digit_6,  digit_7,
    digit_8,  digit_9,  digit_0,  letter_a, letter_b, letter_c, letter_d,
    letter_e, letter_f, letter_g, letter_h, letter_i, letter_j};

// Adding, dropping or retyping an entry in any table breaks the build until these totals match.
// For example, the 56 pixels are 8 in the 3, 16 in the 8, 8 each in the 0 and B, and 4 each in the
// A, C, D and J.
static_assert(count_primitives(all_glyphs, Op::filled_box) == 80 &&
              count_primitives(all_glyphs, Op::line) == 36 &&
              count_primitives(all_glyphs, Op::pixel) == 56 &&
              count_primitives(all_glyphs, Op::outline) == 0);

}  // namespace

// Each routine draws its table at the cell origin, reading large_glyph_colour as each primitive is
// drawn.
void draw_large_digit_1() { draw_primitives(digit_1, large_glyph_colour); }
void draw_large_digit_2() { draw_primitives(digit_2, large_glyph_colour); }
void draw_large_digit_3() { draw_primitives(digit_3, large_glyph_colour); }
void draw_large_digit_4() { draw_primitives(digit_4, large_glyph_colour); }
void draw_large_digit_5() { draw_primitives(digit_5, large_glyph_colour); }
void draw_large_digit_6() { draw_primitives(digit_6, large_glyph_colour); }
void draw_large_digit_7() { draw_primitives(digit_7, large_glyph_colour); }
void draw_large_digit_8() { draw_primitives(digit_8, large_glyph_colour); }
void draw_large_digit_9() { draw_primitives(digit_9, large_glyph_colour); }
// large_digits also maps rank 10 here.
void draw_large_digit_0() { draw_primitives(digit_0, large_glyph_colour); }
void draw_large_letter_a() { draw_primitives(letter_a, large_glyph_colour); }
void draw_large_letter_b() { draw_primitives(letter_b, large_glyph_colour); }
void draw_large_letter_c() { draw_primitives(letter_c, large_glyph_colour); }
void draw_large_letter_d() { draw_primitives(letter_d, large_glyph_colour); }
void draw_large_letter_e() { draw_primitives(letter_e, large_glyph_colour); }
void draw_large_letter_f() { draw_primitives(letter_f, large_glyph_colour); }
void draw_large_letter_g() { draw_primitives(letter_g, large_glyph_colour); }
void draw_large_letter_h() { draw_primitives(letter_h, large_glyph_colour); }
void draw_large_letter_i() { draw_primitives(letter_i, large_glyph_colour); }
void draw_large_letter_j() { draw_primitives(letter_j, large_glyph_colour); }

}  // namespace quordel
