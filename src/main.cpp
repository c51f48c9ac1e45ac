// Quordel: the program's logic in its window.
#include "shell/shell.h"
#include "window/window_program.h"

int main(int argc, char** argv) {
  return quordel::run_window_program(argc, argv, [] { quordel::run_main_menu(); });
}
