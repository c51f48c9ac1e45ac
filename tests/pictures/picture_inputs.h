// The pictures' tests: a page on which every colour slot draws in a colour of its own, and the
// inputs that a cell picture reads and must leave as it found them.
#pragma once

#include <cstdint>

#include "shared_state.h"
#include "support/page.h"

namespace quordel {

// Every colour slot differs from the others and from 0, so a pixel tells which slot drew it.
inline void set_distinct_colour_slots() {
  box_colour = 2;
  pip_colour = 4;
  label_colour = 7;
  large_glyph_colour = 9;
  piece_colour = 5;
  line_colour = 8;
  board_colour = 6;
  light_square_colour = 3;
  palace_colour = 13;
  river_colour = 10;
}

// The page as the logic's first set_screen_mode leaves it (all colour 0), the shared state at
// its start values and the colour slots told apart.
inline void fresh_picture_page() {
  testing::fresh_page();
  reset_shared_state();
  set_distinct_colour_slots();
}

// What a cell picture reads and must leave as it found it: the cell origin and the colour slots.
struct PictureInputs {
  std::int16_t x, y, box, pip, label, large_glyph, piece, line, board, light_square, palace, river;
  static PictureInputs now() {
    return {cell_x,        cell_y,
            box_colour,    pip_colour,
            label_colour,  large_glyph_colour,
            piece_colour,  line_colour,
            board_colour,  light_square_colour,
            palace_colour, river_colour};
  }
  bool operator==(const PictureInputs&) const = default;
};

}  // namespace quordel
