// Pictures are data: each picture is a constexpr table of primitives, drawn by one interpreter.
#pragma once

#include <cstdint>
#include <span>

namespace quordel {

enum class Op : std::uint8_t { line, outline, filled_box, pixel };

// Offsets from the origin; a pixel uses only (x1, y1). Corners in the order they are passed.
struct Primitive {
  Op op;
  std::int16_t x1, y1, x2, y2;
};

// The primitives as the picture tables write them.
constexpr Primitive box(int x1, int y1, int x2, int y2) {
  return {Op::filled_box, static_cast<std::int16_t>(x1), static_cast<std::int16_t>(y1),
          static_cast<std::int16_t>(x2), static_cast<std::int16_t>(y2)};
}
constexpr Primitive line(int x1, int y1, int x2, int y2) {
  return {Op::line, static_cast<std::int16_t>(x1), static_cast<std::int16_t>(y1),
          static_cast<std::int16_t>(x2), static_cast<std::int16_t>(y2)};
}
constexpr Primitive pixel(int x, int y) {
  return {Op::pixel, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
          static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)};
}

// How many primitives of one kind a family of pictures holds, for checks as the tables compile.
constexpr int count_primitives(std::span<const std::span<const Primitive>> family, Op op) {
  int n = 0;
  for (auto picture : family)
    for (const Primitive& p : picture) n += p.op == op ? 1 : 0;
  return n;
}

// Draws the table at the cell origin (cell_x, cell_y). The colour slot is read as each primitive
// is drawn, as the settings may say.
void draw_primitives(std::span<const Primitive> table, const std::int16_t& colour_slot);
// Draws the table at page coordinates, for the pictures with fixed positions.
void draw_primitives_on_page(std::span<const Primitive> table, const std::int16_t& colour_slot);

}  // namespace quordel
