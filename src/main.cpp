// Quordel: the program's logic in its window.
#include "platform/window/window_program.h"
#include "shell/shell.h"

int main(int argc, char** argv) {
  return quordel::run_window_program(argc, argv, [] { quordel::run_main_menu(); });
}
