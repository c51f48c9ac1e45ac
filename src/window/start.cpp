#include "window/start.h"

// clang-format off
#include <GL/glew.h>
#include <GL/freeglut.h>
// clang-format on
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "window/icon.h"
#include "window/message_box.h"

namespace quordel {

namespace {

// The window's connection once it is open, for a failed start to ask.
Display* start_display = nullptr;

// Set once a failed start has said why. freeglut's exit handler still talks to the display after
// that; a server gone meanwhile adds no second line.
std::atomic<bool> start_failure_said{false};

// Started with descriptor 0, 1 or 2 closed, the first file opened would take its number: the
// display's connection as standard error, say, where a library's chatter would go into the
// protocol and hang the connection. /dev/null holds them instead.
void open_standard_descriptors() {
  while (true) {
    const int fd = open("/dev/null", O_RDWR);
    if (fd < 0) return;
    if (fd > STDERR_FILENO) {
      close(fd);
      return;
    }
  }
}

int on_x_error(Display*, XErrorEvent*) {
  // Selection requestors may vanish at any time; a failed request to one is no fault of ours,
  // and no other request of the program may end the process.
  return 0;
}

// Xlib's own handler calls exit() on whichever thread noticed the lost server first, and the
// event loop, the services and a message box each have a connection that notices: two exits
// at once deadlock in the libraries' exit handlers. With the server gone there is nothing left
// to clean up or hand over, so the first thread ends the process outright.
// The thread that comes second must not end the process before the first has said why, so it
// waits for the first one's _Exit.
int on_x_io_error(Display*) {
  static std::atomic_flag reported;
  if (reported.test_and_set()) {
    for (;;) pause();
  }
  static constexpr char message[] = "quordel: the connection to the display was lost\n";
  if (!start_failure_said) {
    [[maybe_unused]] const auto written = write(STDERR_FILENO, message, sizeof message - 1);
  }
  std::_Exit(1);
}

// Without GLX (a server started without it, or Xvfb with an 8-bit screen) freeglut would end
// the process with a line of its own.
bool has_opengl(Display* probe) {
  int opcode = 0, first_event = 0, first_error = 0;
  if (XQueryExtension(probe, "GLX", &opcode, &first_event, &first_error)) return true;
  char cause[256];
  std::snprintf(cause, sizeof cause, "the display %s (depth %d) has no OpenGL: no GLX extension",
                DisplayString(probe), DefaultDepth(probe, DefaultScreen(probe)));
  say_start_failure(cause);
  return false;
}

// freeglut's fatal errors (no display for it, an OpenGL context that cannot be created) would
// print its own line and call exit() while the driver is half set up.
void on_glut_error(const char* format, va_list arguments) {
  char text[512];
  std::vsnprintf(text, sizeof text, format, arguments);
  say_start_failure(text, descriptors_run_out());
  std::fflush(stderr);
  std::_Exit(1);
}

void on_glut_warning(const char* format, va_list arguments) {
  char text[512];
  std::vsnprintf(text, sizeof text, format, arguments);
  std::fprintf(stderr, "quordel: %s\n", text);
}

void set_identity(Display* display, Window window) {
  XClassHint class_hint;
  class_hint.res_name = const_cast<char*>("quordel");
  class_hint.res_class = const_cast<char*>("Quordel");
  XSetClassHint(display, window, &class_hint);
  const unsigned long pid = static_cast<unsigned long>(getpid());
  XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);
  char host[256] = {};
  if (gethostname(host, sizeof host - 1) == 0) {
    char* names[] = {host};
    XTextProperty machine;
    if (XStringListToTextProperty(names, 1, &machine) != 0) {
      XSetWMClientMachine(display, window, &machine);
      XFree(machine.value);
    }
  }
}

void set_icon(Display* display, Window window) {
  std::vector<unsigned long> property;  // Xlib's format 32 is long.
  for (int size : {32, 16}) {
    const IconImage image = decode_icon_image(program_icon(), size);
    if (image.size == 0) continue;
    property.push_back(static_cast<unsigned long>(image.size));
    property.push_back(static_cast<unsigned long>(image.size));
    for (std::uint32_t pixel : image.argb) property.push_back(pixel);
  }
  if (property.empty()) return;
  XChangeProperty(display, window, XInternAtom(display, "_NET_WM_ICON", False), XA_CARDINAL, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(property.data()),
                  static_cast<int>(property.size()));
  XFlush(display);
}

}  // namespace

void prepare_process() {
  open_standard_descriptors();
  // Standard error may be a pipe whose reader has gone: saying why the program ends must not end
  // it by a signal. A display's connection that breaks then fails with EPIPE too, which Xlib and
  // XCB report as a lost display.
  std::signal(SIGPIPE, SIG_IGN);
  XInitThreads();
}

// glutInit aborts the process without a display; find out first.
Display* open_probe_display() {
  Display* probe = XOpenDisplay(nullptr);
  if (probe == nullptr) {
    const char* name = std::getenv("DISPLAY");
    const std::string cause =
        std::string("cannot open the display ") + (name && *name ? name : "(DISPLAY is not set)");
    say_start_failure(cause.c_str(), errno == EMFILE || descriptors_run_out());
    return nullptr;
  }
  XSetErrorHandler(on_x_error);
  XSetIOErrorHandler(on_x_io_error);
  if (!has_opengl(probe)) return nullptr;
  return probe;
}

void install_glut_handlers() {
  glutInitErrorFunc(on_glut_error);
  glutInitWarningFunc(on_glut_warning);
}

void watch_start_display(Display* display) { start_display = display; }

bool load_gl_functions() {
  const GLenum glew_status = glewInit();
  if (glew_status != GLEW_OK) {
    const std::string message = reinterpret_cast<const char*>(glewGetErrorString(glew_status));
    say_start_failure(message.c_str());
    show_message_box("Quordel", message, BoxButtons::ok);
    return false;
  }
  return true;
}

bool descriptors_run_out() {
  const int spare = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
  if (spare >= 0) {
    close(spare);
    return false;
  }
  return errno == EMFILE;
}

void say_start_failure(const char* cause, bool out_of_descriptors) {
  // A server that went away in the middle of the start is the cause of whatever failed after
  // it: asked once more, the lost connection says so, in the one line, and ends the process.
  if (start_display != nullptr) XSync(start_display, False);
  if (out_of_descriptors) {
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    std::fprintf(stderr, "quordel: cannot start: out of file descriptors (the limit is %llu)\n",
                 static_cast<unsigned long long>(limit.rlim_cur));
  } else {
    std::fprintf(stderr, "quordel: %s\n", cause);
  }
  start_failure_said = true;
}

void say_thread_failure(const std::exception& error) {
  char cause[256];
  std::snprintf(cause, sizeof cause, "cannot start a thread: %s", error.what());
  say_start_failure(cause);
}

void set_window_identity(Display* display, Window window) {
  set_identity(display, window);
  set_icon(display, window);
}

}  // namespace quordel
