/*
 * Zeroes each shared number and empties the strings and the four square-number tables.
 */
#include "shared_state.h"

namespace quordel {

void reset_shared_state() {
  cell_x = cell_y = 0;
  box_colour = pip_colour = label_colour = large_glyph_colour = piece_colour = line_colour =
      board_colour = light_square_colour = palace_colour = river_colour = 0;
  // Assigning in place keeps aliases such as white_kind and pair_white_square_1 bound to these
  // structs, so they also read 0 afterwards.
  current_roll = {};
  for (auto& pair : stored_pairs) pair = {};
  for (auto& squares : pair_squares) squares = {};
  choice_roll = tries = loop_i = loop_j = 0;
  notation_text.clear();
  menu_key.clear();
  chess_square_numbers.clear();
  xiangqi_square_numbers.clear();
  shogi_square_numbers.clear();
  draughts_square_numbers.clear();
}

}  // namespace quordel
