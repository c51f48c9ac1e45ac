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

constexpr Primitive moved(const Primitive& p, int x, int y) {
  return {p.op, static_cast<std::int16_t>(p.x1 + x), static_cast<std::int16_t>(p.y1 + y),
          static_cast<std::int16_t>(p.x2 + x), static_cast<std::int16_t>(p.y2 + y)};
}
// A side panel's box at (x, y) is a framed box drawn there.
constexpr Primitive fill_at(int x, int y) { return moved(framed_box_fill[0], x, y); }
constexpr Primitive frame_at(int x, int y) { return moved(framed_box_frame[0], x, y); }

// White's panel, then black's, each top down.
template <Primitive (*at)(int, int)>
constexpr std::array<Primitive, 12> side_panel_boxes() {
  std::array<Primitive, 12> boxes{};
  std::size_t i = 0;
  for (const std::int16_t x : {white_panel_x, black_panel_x})
    for (const SidePanelRow row : side_panel_rows) boxes[i++] = at(x, static_cast<int>(row));
  return boxes;
}
constexpr auto side_panel_fills = side_panel_boxes<fill_at>();
constexpr auto side_panel_frames = side_panel_boxes<frame_at>();
static_assert(side_panel_fills[0].x2 == 60 && side_panel_fills[11].y2 == 420);
static_assert(side_panel_frames[0].x1 == 19 && side_panel_frames[11].y2 == 421);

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
