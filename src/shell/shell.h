// Program shell and game menu.
#pragma once

namespace quordel {

// The program's logic from its first step to its end; never returns.
void run_main_menu();
void set_up_window();
void fill_square_tables();
void run_menu_key_loop();
void draw_start_menu();
void draw_key_help_line();

}  // namespace quordel
