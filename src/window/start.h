// The window's start up to the window itself: the process made safe to start (standard
// descriptors, SIGPIPE, Xlib's threads and error handlers), the display and its OpenGL checked
// before freeglut, which would end the process its own way, and the one line that every failed
// start says, naming its cause.
#pragma once

#include <X11/Xlib.h>

#include <exception>

namespace quordel {

// Before anything opens a file: /dev/null onto standard descriptors that are closed, SIGPIPE
// ignored, Xlib made safe for threads.
void prepare_process();
// The display, with the program's error handlers installed; null (and said why) when there is
// none, or it has no OpenGL. The caller closes it once freeglut has its own connection.
Display* open_probe_display();
// freeglut's errors and warnings said as the program's own; before glutInit, which may fail
// already.
void install_glut_handlers();
// Once the window's connection is open: a failed start asks it whether the server went away.
void watch_start_display(Display* display);
// GLEW's entry points; false (said why, and shown in a box) when OpenGL is too old or missing.
bool load_gl_functions();

// Out of file descriptors, each next step of the start fails for a reason of its own (no display
// to open, no visual to match, no second connection); a spare descriptor tells the real one.
bool descriptors_run_out();
// The one line of a failed start: "quordel: " and its cause, or the descriptors that ran out
// under it.
void say_start_failure(const char* cause, bool out_of_descriptors = false);
// A thread that could not start, said without allocating.
void say_thread_failure(const std::exception& error);

// What a task bar, a window manager's rules or "force quit" tie the window to the program by, and
// its icon.
void set_window_identity(Display* display, Window window);

}  // namespace quordel
