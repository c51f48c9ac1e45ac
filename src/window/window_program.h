// The real window: freeglut's window and event loop on the process's first thread, the logic on
// a thread of its own, and the display paced from the services thread.
#pragma once

#include <functional>

namespace quordel {

// Runs `logic` in the program's window and returns the process's exit code: the logic's own
// (0 after end_program), 0 when the window is closed or Alt+F4 or Ctrl+Break is pressed, and 1
// when there is no display or OpenGL cannot be loaded.
int run_window_program(int argc, char** argv, const std::function<void()>& logic);

}  // namespace quordel
