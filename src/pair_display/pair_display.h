// The pair display: the accepted pair's dice, figures and glyphs in the side panels, and its two
// figures on the board. Every game runs the one procedure with its own settings, which the
// game's record supplies.
#pragma once

#include <span>
#include <string_view>

#include "pictures/boards.h"
#include "pictures/pictures.h"

namespace quordel {

// How one kind of piece shows: its name in the menu's legend, white's letter in the placement
// text (black's is its small form) and its figure in the panels and on the board.
struct KindLook {
  std::string_view name;
  char letter = '\0';
  PictureRoutine figure = nullptr;
};

struct PairDisplay {
  std::span<const KindLook> kinds;  // by kind code; entry 0 is no kind
  const BoardGeometry& board;
};

// Reads current_roll only; leaves piece_colour at 0 and the cell origin at black's board square.
void draw_pair(const PairDisplay& game);

}  // namespace quordel
