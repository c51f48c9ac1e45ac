// The placement notation: the stored pairs as the piece-placement field of FEN on the game's
// board, shown on text row 2 and copied to the clipboard. Every game runs the one procedure with
// its own settings, which the game's record supplies.
#pragma once

#include <cstdint>
#include <span>

#include "pair_display/pair_display.h"
#include "shared_state.h"

namespace quordel {

// Where a game's notation stands on row 2.
struct NotationLayout {
  std::int16_t text_column;    // where the text starts
  std::int16_t prompt_indent;  // spaces before the prompt's words
};

// The most files and ranks a board of the notation may have.
inline constexpr int largest_notation_board = 10;

struct NotationSettings {
  std::span<const KindLook> kinds;  // by kind code: the letters
  BoardSize board;
  NotationLayout layout;
};

// Appends the game's placement text of stored_pairs to notation_text. A stored file or rank
// outside the board raises error 9 once for that piece, which is then left out.
void append_placement_text(const NotationSettings& game);

// The prompt, a key, the text with its copy on the clipboard, and a second key.
void show_notation(const NotationSettings& game);

}  // namespace quordel
