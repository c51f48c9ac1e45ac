// Shogi: its rules table. Placeholder until its rules are built.
#pragma once

#include "games/frame.h"
#include "pair_display/pair_display.h"

namespace quordel {}  // namespace quordel
