/*
 * Interprets picture tables. Each primitive's offsets are added to an origin and turned into float
 * coordinates. A line, outline or filled box then goes to draw_line_box with the matching shape,
 * and a pixel goes to set_pixel at its first corner only. The two public routines differ only in
 * the origin: the current cell, or the page corner (0, 0).
 */
#include "pictures/primitive.h"

#include "platform/platform.h"
#include "shared_state.h"

namespace quordel {
namespace {

void draw_one(const Primitive& p, int origin_x, int origin_y, std::int16_t colour) {
  const auto x1 = static_cast<float>(origin_x + p.x1), y1 = static_cast<float>(origin_y + p.y1);
  const auto x2 = static_cast<float>(origin_x + p.x2), y2 = static_cast<float>(origin_y + p.y2);
  switch (p.op) {
    case Op::line:
      draw_line_box(x1, y1, x2, y2, colour, Shape::line);
      break;
    case Op::outline:
      draw_line_box(x1, y1, x2, y2, colour, Shape::outline);
      break;
    case Op::filled_box:
      draw_line_box(x1, y1, x2, y2, colour, Shape::filled_box);
      break;
    case Op::pixel:
      set_pixel(x1, y1, colour);
      break;
  }
}

}  // namespace

void draw_primitives(std::span<const Primitive> table, const std::int16_t& colour_slot) {
  for (const Primitive& p : table) draw_one(p, cell_x, cell_y, colour_slot);
}

void draw_primitives_on_page(std::span<const Primitive> table, const std::int16_t& colour_slot) {
  for (const Primitive& p : table) draw_one(p, 0, 0, colour_slot);
}

}  // namespace quordel
