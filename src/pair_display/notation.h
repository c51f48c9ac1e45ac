// The placement text of the stored pairs, apart from its dialogue, so that it can be checked
// without keys or a page.
#pragma once

#include "shared_state.h"

namespace quordel {

// Appends the game's placement text of stored_pairs to notation_text. A stored file or rank
// outside the board raises error 9 once for that piece, which is then left out.
void append_placement_text(GameKind game);

}  // namespace quordel
