// Placeholder until the start menu is drawn.
#include "shell/shell.h"

namespace quordel {

void draw_start_menu() {}

}  // namespace quordel
