// Placeholder until the menu runs.
#include "shell/shell.h"

namespace quordel {

void run_main_menu() {}
void set_up_window() {}
void fill_square_tables() {}
void run_menu_key_loop() {}

}  // namespace quordel
