// Placeholder until the key-help line is printed.
#include "shell/shell.h"

namespace quordel {

void draw_key_help_line() {}

}  // namespace quordel
