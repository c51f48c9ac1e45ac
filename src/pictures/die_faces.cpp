// The die faces: a 41 by 41 body in box_colour, then 9 by 9 pips in pip_colour. The body is
// drawn first so that a face repaints its whole cell and only the last face drawn shows.
#include <iterator>

#include "pictures/pictures.h"
#include "pictures/primitive.h"
#include "shared_state.h"

namespace quordel {
namespace {

// A pip is named by its top-left corner, as the layouts below are easiest to read that way.
constexpr Primitive pip(std::int16_t x, std::int16_t y) {
  return {Op::filled_box, x, y, static_cast<std::int16_t>(x + 8), static_cast<std::int16_t>(y + 8)};
}

constexpr Primitive body[] = {{Op::filled_box, 0, 0, 40, 40}};

// Faces 1 to 9 use a 3 by 3 grid of places at 4, 16 and 28; the four-pip columns of faces 10
// and 11 use rows 1, 11, 21 and 31 so that four pips fit with one-pixel gaps.
// clang-format off
constexpr Primitive pips_1[] = {pip(16, 16)};
constexpr Primitive pips_2[] = {pip(28, 4), pip(4, 28)};
constexpr Primitive pips_3[] = {pip(28, 4), pip(16, 16), pip(4, 28)};
constexpr Primitive pips_4[] = {pip(4, 4), pip(28, 4), pip(4, 28), pip(28, 28)};
constexpr Primitive pips_5[] = {pip(4, 4), pip(28, 4), pip(16, 16), pip(4, 28), pip(28, 28)};
constexpr Primitive pips_6[] = {pip(4, 4), pip(28, 4), pip(4, 16), pip(28, 16), pip(4, 28),
                                pip(28, 28)};
constexpr Primitive pips_7[] = {pip(4, 4), pip(28, 4), pip(4, 16), pip(16, 16), pip(28, 16),
                                pip(4, 28), pip(28, 28)};
constexpr Primitive pips_8[] = {pip(4, 4), pip(16, 4), pip(28, 4), pip(4, 16), pip(28, 16),
                                pip(4, 28), pip(16, 28), pip(28, 28)};
constexpr Primitive pips_9[] = {pip(4, 4), pip(16, 4), pip(28, 4), pip(4, 16), pip(16, 16),
                                pip(28, 16), pip(4, 28), pip(16, 28), pip(28, 28)};
constexpr Primitive pips_10[] = {pip(4, 4), pip(28, 4), pip(4, 16), pip(28, 16), pip(4, 28),
                                 pip(28, 28), pip(16, 1), pip(16, 11), pip(16, 21), pip(16, 31)};
constexpr Primitive pips_11[] = {pip(4, 1), pip(4, 11), pip(4, 21), pip(4, 31),
                                 pip(16, 4), pip(16, 16), pip(16, 28),
                                 pip(28, 1), pip(28, 11), pip(28, 21), pip(28, 31)};
// clang-format on

static_assert(std::size(pips_1) == 1 && std::size(pips_2) == 2 && std::size(pips_3) == 3 &&
              std::size(pips_4) == 4 && std::size(pips_5) == 5 && std::size(pips_6) == 6 &&
              std::size(pips_7) == 7 && std::size(pips_8) == 8 && std::size(pips_9) == 9 &&
              std::size(pips_10) == 10 && std::size(pips_11) == 11);

void draw_die_face(std::span<const Primitive> pips) {
  draw_primitives(body, box_colour);
  draw_primitives(pips, pip_colour);
}

}  // namespace

void draw_die_face_1() { draw_die_face(pips_1); }
void draw_die_face_2() { draw_die_face(pips_2); }
void draw_die_face_3() { draw_die_face(pips_3); }
void draw_die_face_4() { draw_die_face(pips_4); }
void draw_die_face_5() { draw_die_face(pips_5); }
void draw_die_face_6() { draw_die_face(pips_6); }
void draw_die_face_7() { draw_die_face(pips_7); }
void draw_die_face_8() { draw_die_face(pips_8); }
void draw_die_face_9() { draw_die_face(pips_9); }
void draw_die_face_10() { draw_die_face(pips_10); }
void draw_die_face_11() { draw_die_face(pips_11); }

}  // namespace quordel
