// The framed box that the menu's legend figures stand on, and the two side panels of a game
// screen: six framed boxes a side, which the pair display fills for each pair.
#include <array>

#include "pictures/pictures.h"
#include "pictures/primitive.h"
#include "shared_state.h"

namespace quordel {
namespace {

constexpr std::array<Primitive, 1> framed_box_fill = {{
    {Op::filled_box, 0, 0, 40, 40},
}};
// One pixel outside the fill.
constexpr std::array<Primitive, 1> framed_box_frame = {{
    {Op::outline, -1, -1, 41, 41},
}};

// White's panel on the left, black's on the right, each top down: kind die, file die, rank die,
// figure, file letter, rank digit. All the fills come before all the frames.
// clang-format off
constexpr std::array<Primitive, 12> side_panel_fills = {{
    {Op::filled_box, 20, 60, 60, 100},
    {Op::filled_box, 20, 120, 60, 160},
    {Op::filled_box, 20, 180, 60, 220},
    {Op::filled_box, 20, 260, 60, 300},
    {Op::filled_box, 20, 320, 60, 360},
    {Op::filled_box, 20, 380, 60, 420},
    {Op::filled_box, 580, 60, 620, 100},
    {Op::filled_box, 580, 120, 620, 160},
    {Op::filled_box, 580, 180, 620, 220},
    {Op::filled_box, 580, 260, 620, 300},
    {Op::filled_box, 580, 320, 620, 360},
    {Op::filled_box, 580, 380, 620, 420},
}};
constexpr std::array<Primitive, 12> side_panel_frames = {{
    {Op::outline, 19, 59, 61, 101},
    {Op::outline, 19, 119, 61, 161},
    {Op::outline, 19, 179, 61, 221},
    {Op::outline, 19, 259, 61, 301},
    {Op::outline, 19, 319, 61, 361},
    {Op::outline, 19, 379, 61, 421},
    {Op::outline, 579, 59, 621, 101},
    {Op::outline, 579, 119, 621, 161},
    {Op::outline, 579, 179, 621, 221},
    {Op::outline, 579, 259, 621, 301},
    {Op::outline, 579, 319, 621, 361},
    {Op::outline, 579, 379, 621, 421},
}};
// clang-format on

}  // namespace

void draw_framed_box() {
  draw_primitives(framed_box_fill, box_colour);
  draw_primitives(framed_box_frame, line_colour);
}

void draw_side_panels() {
  draw_primitives_on_page(side_panel_fills, box_colour);
  draw_primitives_on_page(side_panel_frames, line_colour);
}

}  // namespace quordel
