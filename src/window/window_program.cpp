#include "window/window_program.h"

// clang-format off
#include <GL/glew.h>
#include <GL/freeglut.h>
#include <GL/glx.h>
// clang-format on
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/host.h"
#include "platform/platform.h"
#include "platform/steady_time.h"
#include "platform/wakeup.h"
#include "window/icon.h"
#include "window/message_box.h"
#include "window/x_services.h"

namespace quordel {

namespace {

// The five display states that Alt+Enter steps through, in order.
enum class DisplayState { windowed, stretched, stretched_smooth, square, square_smooth };
constexpr int display_state_count = 5;

constexpr std::uint8_t scan_delete = 83;

struct SpecialKey {
  int glut_key;
  std::uint8_t scan_code;
};
// clang-format off
constexpr SpecialKey special_keys[] = {
    {GLUT_KEY_F1, 59},  {GLUT_KEY_F2, 60},  {GLUT_KEY_F3, 61},   {GLUT_KEY_F4, 62},
    {GLUT_KEY_F5, 63},  {GLUT_KEY_F6, 64},  {GLUT_KEY_F7, 65},   {GLUT_KEY_F8, 66},
    {GLUT_KEY_F9, 67},  {GLUT_KEY_F10, 68}, {GLUT_KEY_F11, 133}, {GLUT_KEY_F12, 134},
    {GLUT_KEY_UP, 72},  {GLUT_KEY_DOWN, 80}, {GLUT_KEY_LEFT, 75}, {GLUT_KEY_RIGHT, 77},
    {GLUT_KEY_HOME, 71}, {GLUT_KEY_END, 79}, {GLUT_KEY_PAGE_UP, 73}, {GLUT_KEY_PAGE_DOWN, 81},
    {GLUT_KEY_INSERT, 82}, {GLUT_KEY_DELETE, scan_delete}, {GLUT_KEY_BEGIN, 76},
};
// clang-format on

using Clock = std::chrono::steady_clock;

// The window's life. It only moves forward, and every move is made under Shared::mutex and told
// on Shared::changed.
enum class Phase {
  starting,  // no frame shown yet: the logic's wait_for_window waits
  running,   // the first frame is on the screen
  ending,    // closed, Alt+F4, Ctrl+Break or the logic returned: the loop leaves at its next
             // frame, the logic's waits and a message box give up
  ended,     // the event loop has left
};

// How long the end waits for a thread that does not come (the logic deep in a computation, the
// GL driver stuck in a frame) before the process ends without it.
constexpr auto end_limit = std::chrono::seconds(2);

// Everything the threads share. The event-loop thread owns the GL and freeglut state; the
// others only set these and wake it.
struct Shared {
  std::mutex mutex;
  std::condition_variable changed;
  Phase phase = Phase::starting;   // guarded by mutex
  Clock::time_point end_deadline;  // guarded by mutex; set as the phase turns to ending
  // Rung as the loop leaves (phase ended) and as the logic returns, each for its one waiter in
  // wait_within_end.
  Wakeup loop_left, logic_returned;
  // Closed, Alt+F4 or Ctrl+Break: exit code 0 whatever the logic was in the middle of.
  bool ended_by_user = false;                // guarded by mutex
  std::optional<int> logic_exit_code;        // guarded by mutex; once the logic has returned
  std::optional<std::string> pending_title;  // guarded by mutex
  bool pending_fullscreen = false;           // guarded by mutex

  // The phase has reached ending, for those that only poll it and must not take the mutex (the
  // frames, the services' ticks, a message box); set with that move.
  std::atomic<bool> ending{false};

  std::atomic<bool> commands_waiting{false};
  std::atomic<std::uint64_t> version_sent{~std::uint64_t{0}};
  std::atomic<bool> logic_waiting{false};
  // From the services' thread, taken with the commands: the screen's size changed; the window
  // manager said full screen (1) or not (2).
  std::atomic<bool> screen_resized{false};
  std::atomic<int> manager_said{0};
  // From the services' thread, taken with the commands: the server resized the window.
  std::atomic<bool> window_resized{false};

  XServices services;
};

Shared* shared = nullptr;

// Event-loop thread only.
struct Loop {
  GLuint texture = 0;
  std::vector<std::uint8_t> rgba = std::vector<std::uint8_t>(page_width * page_height * 4);
  std::uint64_t shown_version = ~std::uint64_t{0};
  DisplayState state = DisplayState::windowed;
  DisplayState fullscreen_state = DisplayState::stretched;  // the last one the user had
  // The window's size as the server has it, which the frame is drawn for; read again before the
  // next frame whenever it may have changed.
  int width = page_width, height = page_height;
  bool size_stale = true;
  bool first_frame = true;
  Display* display = nullptr;  // freeglut's connection
  Window window = 0;
  int windowed_x = 0, windowed_y = 0;
  bool override_redirect = false;  // full screen under a manager that knows no full screen
};
Loop* loop = nullptr;

// The end begins, unless it has: from now on the end waits for nobody past the deadline.
// Under the mutex.
void begin_end_locked() {
  if (shared->phase >= Phase::ending) return;
  shared->phase = Phase::ending;
  shared->end_deadline = later_by(Clock::now(), end_limit);
  shared->ending = true;
  shared->changed.notify_all();
}

int exit_code_locked() { return shared->ended_by_user ? 0 : shared->logic_exit_code.value_or(0); }

// Waits until `done`, which `progress` rings for, but never past the end's deadline: then the
// process ends without whatever holds it up, with the exit code it has by then, after handing
// the clipboard over (a bounded wait). The services may stop under a thread that still uses them;
// they then do nothing. The kernel times the wait from its start: a condition variable's timed
// wait ends at a reading of the clock, which a clock set far off (faketime) puts in the past,
// where the wait spins, or decades ahead, where the fallback never comes.
template <class Done>
void wait_within_end(std::unique_lock<std::mutex>& lock, Wakeup& progress, Done done) {
  while (!done()) {
    const auto left = std::clamp(span_between(Clock::now(), shared->end_deadline),
                                 SteadySpan::zero(), SteadySpan(end_limit));
    bool rung = false;
    if (left > SteadySpan::zero()) {
      lock.unlock();
      rung = progress.wait_for(std::chrono::ceil<std::chrono::milliseconds>(left));
      lock.lock();
    }
    if (rung || done()) continue;
    const int code = exit_code_locked();
    lock.unlock();
    shared->services.stop();
    std::fflush(nullptr);
    std::_Exit(code);
  }
}

// Closed, Alt+F4 or Ctrl+Break, from any thread: the logic stops at its next operation and the
// event loop leaves at its next frame.
void end_by_user() {
  {
    std::lock_guard lock(shared->mutex);
    shared->ended_by_user = true;
    begin_end_locked();
  }
  request_exit(0);
  shared->services.wake();
}

// On the event loop's own thread.
void end_now() {
  end_by_user();
  glutLeaveMainLoop();
}

// A window manager that knows the full-screen state gets asked through freeglut; with none,
// the window itself is moved over the whole screen and back.
bool window_manager_does_fullscreen() {
  Display* display = loop->display;
  const Atom supported = XInternAtom(display, "_NET_SUPPORTED", True);
  const Atom fullscreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", True);
  if (supported == None || fullscreen == None) return false;
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  bool found = false;
  if (XGetWindowProperty(display, DefaultRootWindow(display), supported, 0, 4096, False, XA_ATOM,
                         &type, &format, &count, &after, &data) == Success &&
      data != nullptr) {
    const auto* atoms = reinterpret_cast<const Atom*>(data);
    found = std::find(atoms, atoms + count, fullscreen) != atoms + count;
  }
  if (data) XFree(data);
  return found;
}

// A window manager frames the windows it manages: the window's parent is its frame.
bool window_is_framed() {
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (XQueryTree(loop->display, loop->window, &root, &parent, &children, &count) == 0) {
    return false;
  }
  if (children) XFree(children);
  return parent != root;
}

bool window_has_focus() {
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(loop->display, &focus, &revert);
  return focus == loop->window;
}

void set_override_redirect(bool on) {
  XSetWindowAttributes attributes{};
  attributes.override_redirect = on ? True : False;
  XChangeWindowAttributes(loop->display, loop->window, CWOverrideRedirect, &attributes);
  loop->override_redirect = on;
}

bool window_is_viewable() {
  XWindowAttributes attributes;
  return XGetWindowAttributes(loop->display, loop->window, &attributes) != 0 &&
         attributes.map_state == IsViewable;
}

// A few seconds at most: a manager on a busy machine may take a while, one that never answers
// must not hold the window for ever.
template <typename Done>
void wait_for_manager(Done done) {
  for (int tries = 0; tries < 500 && !done(); ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// A manager that frames the window but knows no full-screen state (twm) would keep its title
// bar over the page: the window leaves its care and covers the screen on its own. A manager still
// busy putting the window into its frame would take it back after the withdrawal, so that is
// waited for first; then the manager lets go of the withdrawn window by moving it back to the
// root.
void cover_screen_unmanaged(int width, int height) {
  Display* display = loop->display;
  wait_for_manager(window_is_viewable);
  const bool focused = window_has_focus();
  XWithdrawWindow(display, loop->window, DefaultScreen(display));
  XSync(display, False);
  wait_for_manager([] { return !window_is_framed(); });
  set_override_redirect(true);
  XMoveResizeWindow(display, loop->window, 0, 0, static_cast<unsigned>(width),
                    static_cast<unsigned>(height));
  XMapRaised(display, loop->window);
  // Nobody hands the keyboard to a window that no manager looks after.
  if (focused) XSetInputFocus(display, loop->window, RevertToParent, CurrentTime);
}

void return_to_manager() {
  Display* display = loop->display;
  XUnmapWindow(display, loop->window);
  set_override_redirect(false);
  XMoveResizeWindow(display, loop->window, loop->windowed_x, loop->windowed_y, page_width,
                    page_height);
  XMapWindow(display, loop->window);
}

// The screen's size now. The connection's Screen keeps the size it had when the connection
// opened; the root window has the size the screen was given since (xrandr, a new monitor).
void screen_size(int& width, int& height) {
  Display* display = loop->display;
  Window root = 0;
  int x = 0, y = 0;
  unsigned w = 0, h = 0, border = 0, depth = 0;
  if (XGetGeometry(display, DefaultRootWindow(display), &root, &x, &y, &w, &h, &border, &depth)) {
    width = static_cast<int>(w);
    height = static_cast<int>(h);
  } else {
    width = DisplayWidth(display, DefaultScreen(display));
    height = DisplayHeight(display, DefaultScreen(display));
  }
}

// Asked of the manager directly rather than through glutFullScreen: freeglut keeps its own idea of
// whether the window is full screen, which goes wrong when the manager changes the state itself,
// and then refuses to ask again.
void ask_manager_fullscreen(bool on) {
  Display* display = loop->display;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = loop->window;
  event.xclient.message_type = XInternAtom(display, "_NET_WM_STATE", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = on ? 1 : 0;  // add or remove
  event.xclient.data.l[1] =
      static_cast<long>(XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False));
  event.xclient.data.l[3] = 1;  // asked by an application
  XSendEvent(display, DefaultRootWindow(display), False,
             SubstructureRedirectMask | SubstructureNotifyMask, &event);
  XFlush(display);
}

void set_display_state(DisplayState next) {
  const bool was_windowed = loop->state == DisplayState::windowed;
  loop->state = next;
  if (next != DisplayState::windowed) loop->fullscreen_state = next;
  Display* display = loop->display;
  if (next == DisplayState::windowed && !was_windowed) {
    if (loop->override_redirect) {
      return_to_manager();
    } else if (window_manager_does_fullscreen()) {
      ask_manager_fullscreen(false);
      glutReshapeWindow(page_width, page_height);
    } else {
      XMoveResizeWindow(display, loop->window, loop->windowed_x, loop->windowed_y, page_width,
                        page_height);
    }
  } else if (next != DisplayState::windowed && was_windowed) {
    int width = 0, height = 0;
    screen_size(width, height);
    if (window_manager_does_fullscreen()) {
      ask_manager_fullscreen(true);
    } else if (window_is_framed()) {
      cover_screen_unmanaged(width, height);
    } else {
      XMoveResizeWindow(display, loop->window, 0, 0, static_cast<unsigned>(width),
                        static_cast<unsigned>(height));
      XRaiseWindow(display, loop->window);
    }
  }
  glutPostRedisplay();
}

// The screen changed its size: full screen covers the new screen, and the windowed place is centred
// on it. A manager that keeps the window full screen follows by itself; a window outside any
// manager's care (no manager, or full screen under one that knows no full screen) is ours to move.
void follow_screen_size() {
  int width = 0, height = 0;
  screen_size(width, height);
  loop->windowed_x = std::max(0, (width - page_width) / 2);
  loop->windowed_y = std::max(0, (height - page_height) / 2);
  if (!loop->override_redirect && window_is_framed()) return;
  if (loop->state != DisplayState::windowed) {
    XMoveResizeWindow(loop->display, loop->window, 0, 0, static_cast<unsigned>(width),
                      static_cast<unsigned>(height));
  } else if (!loop->override_redirect) {
    XMoveWindow(loop->display, loop->window, loop->windowed_x, loop->windowed_y);
  }
}

// The manager may take the window out of full screen on its own (openbox does when another client
// unmaps the window and maps it again) or put it back: the next Alt+Enter starts from what the
// screen shows, windowed to full screen stretched, and full screen again is what the user had.
void follow_manager(bool fullscreen) {
  if (loop->override_redirect || !window_manager_does_fullscreen()) return;
  if (fullscreen == (loop->state != DisplayState::windowed)) return;
  loop->state = fullscreen ? loop->fullscreen_state : DisplayState::windowed;
  glutPostRedisplay();
}

void apply_commands() {
  if (!shared->commands_waiting.exchange(false)) return;
  std::optional<std::string> title;
  bool fullscreen;
  {
    std::lock_guard lock(shared->mutex);
    title.swap(shared->pending_title);
    fullscreen = std::exchange(shared->pending_fullscreen, false);
  }
  if (title) glutSetWindowTitle(title->c_str());
  if (fullscreen) set_display_state(DisplayState::stretched);
  if (shared->screen_resized.exchange(false)) follow_screen_size();
  if (const int said = shared->manager_said.exchange(0)) follow_manager(said == 1);
  if (shared->window_resized.exchange(false)) loop->size_stale = true;
}

// A frame drawn for any other size than the drawable's is lost: the driver's buffer has the
// drawable's size, and whatever the smaller picture leaves out is what the window shows.
void read_window_size() {
  Window root = 0;
  int x = 0, y = 0;
  unsigned width = 0, height = 0, border = 0, depth = 0;
  if (XGetGeometry(loop->display, loop->window, &root, &x, &y, &width, &height, &border, &depth)) {
    loop->width = std::max(1, static_cast<int>(width));
    loop->height = std::max(1, static_cast<int>(height));
  }
}

// Black outside the page's rectangle only: where the page covers the window, a clear would be
// painted over at once.
void clear_bars(int x, int y, int w, int h) {
  const int width = loop->width, height = loop->height;
  if (x <= 0 && y <= 0 && x + w >= width && y + h >= height) return;
  const int bars[4][4] = {{0, 0, x, height},
                          {x + w, 0, width - (x + w), height},
                          {x, 0, w, y},
                          {x, y + h, w, height - (y + h)}};
  glClearColor(0, 0, 0, 1);
  glEnable(GL_SCISSOR_TEST);
  for (const auto& bar : bars) {
    if (bar[2] <= 0 || bar[3] <= 0) continue;
    glScissor(bar[0], bar[1], bar[2], bar[3]);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  glDisable(GL_SCISSOR_TEST);
}

void on_display() {
  if (shared->ending) {
    glutLeaveMainLoop();
    return;
  }
  apply_commands();
  if (std::exchange(loop->size_stale, false)) read_window_size();
  const std::uint64_t version = page_version();
  if (version != loop->shown_version) {
    copy_page_rgba(loop->rgba.data());
    glBindTexture(GL_TEXTURE_2D, loop->texture);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, page_width, page_height, GL_RGBA, GL_UNSIGNED_BYTE,
                    loop->rgba.data());
    loop->shown_version = version;
  }

  const DisplayState state = loop->state;
  const bool smooth =
      state == DisplayState::stretched_smooth || state == DisplayState::square_smooth;
  int x = 0, y = 0, w = loop->width, h = loop->height;
  if (state == DisplayState::square || state == DisplayState::square_smooth) {
    // Square pixels: a whole-number scale when the page fits at least once, else the largest
    // that keeps the aspect; centred on black.
    double scale = std::min(static_cast<double>(loop->width) / page_width,
                            static_cast<double>(loop->height) / page_height);
    if (scale >= 1) scale = std::floor(scale);
    w = static_cast<int>(std::lround(page_width * scale));
    h = static_cast<int>(std::lround(page_height * scale));
    x = (loop->width - w) / 2;
    y = (loop->height - h) / 2;
  }
  clear_bars(x, y, w, h);
  glViewport(x, y, w, h);
  const GLint filter = smooth ? GL_LINEAR : GL_NEAREST;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glBegin(GL_QUADS);
  glTexCoord2f(0, 1);
  glVertex2f(-1, -1);
  glTexCoord2f(1, 1);
  glVertex2f(1, -1);
  glTexCoord2f(1, 0);
  glVertex2f(1, 1);
  glTexCoord2f(0, 0);
  glVertex2f(-1, 1);
  glEnd();
  glutSwapBuffers();

  if (loop->first_frame) {
    loop->first_frame = false;
    std::lock_guard lock(shared->mutex);
    if (shared->phase == Phase::starting) shared->phase = Phase::running;
    shared->changed.notify_all();
  }
}

// freeglut reports a size as soon as it hears of one, also from a window manager that announces
// it (a synthetic ConfigureNotify, openbox's on the way back from full screen) before the server
// has made it; freeglut then stays silent when the server's own notice of the same size comes. So
// the frame is drawn for the size the server gives, and the services' word of the server's change
// brings the frame for the final size.
void on_reshape(int width, int height) {
  loop->width = std::max(1, width);
  loop->height = std::max(1, height);
  loop->size_stale = true;
  glutPostRedisplay();
}

// freeglut reports Alt only on Mod1; where the keymap put Alt elsewhere (the services read the
// modifier mapping), the server's present state tells whether it is held.
bool alt_held() {
  const unsigned alt = shared->services.alt_mask();
  if ((alt & Mod1Mask) && (glutGetModifiers() & GLUT_ACTIVE_ALT)) return true;
  if ((alt & ~static_cast<unsigned>(Mod1Mask)) == 0) return false;
  Window root = 0, child = 0;
  int root_x = 0, root_y = 0, x = 0, y = 0;
  unsigned state = 0;
  XQueryPointer(loop->display, loop->window, &root, &child, &root_x, &root_y, &x, &y, &state);
  return (state & alt & ~static_cast<unsigned>(Mod1Mask)) != 0;
}

void on_keyboard(unsigned char key, int, int) {
  if (key == 13 && alt_held()) {
    // What the window manager said before the key counts: the step starts from what the screen
    // shows.
    apply_commands();
    set_display_state(
        static_cast<DisplayState>((static_cast<int>(loop->state) + 1) % display_state_count));
    return;
  }
  // Delete comes as the DEL character, but is a key without a character code.
  if (key == 127) {
    push_scan_code_key(scan_delete);
  } else {
    push_character_key(key);
  }
}

void on_special(int key, int, int) {
  if (key == GLUT_KEY_F4 && alt_held()) {
    end_now();
    return;
  }
  // Modifiers alone (Shift, Ctrl, Alt, Super, Num Lock) are in no table and put nothing in the
  // buffer; Ctrl+Num Lock is the services thread's.
  for (const auto& entry : special_keys) {
    if (entry.glut_key == key) push_scan_code_key(entry.scan_code);
  }
}

// freeglut also reports the window's close when glutMainLoop tears the window down after the
// logic ended by itself; that is no user's doing and must not replace the logic's exit code
// (No in the error box ends with exit_code_after_error).
void on_close() {
  if (!shared->ending) end_now();
}

// Another client may destroy the window, which unmaps it first; freeglut reports only the unmap
// (as for an iconified window), so ask the server whether the window is still there.
void on_window_status(int status) {
  if (status != GLUT_HIDDEN || shared->ending) return;
  XWindowAttributes attributes;
  if (XGetWindowAttributes(loop->display, loop->window, &attributes) == 0) end_now();
}

int on_x_error(Display*, XErrorEvent*) {
  // Selection requestors may vanish at any time; a failed request to one is no fault of ours,
  // and no other request of the program may end the process.
  return 0;
}

// Set once a failed start has said why. freeglut's exit handler still talks to the display after
// that; a server gone meanwhile adds no second line.
std::atomic<bool> start_failure_said{false};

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

// Out of file descriptors, each next step of the start fails for a reason of its own (no display
// to open, no visual to match, no second connection); a spare descriptor tells the real one.
bool descriptors_run_out() {
  const int spare = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
  if (spare >= 0) {
    close(spare);
    return false;
  }
  return errno == EMFILE;
}

// The one line of a start that failed: its cause, or the descriptors that ran out under it.
void say_start_failure(const char* cause, bool out_of_descriptors) {
  // A server that went away in the middle of the start is the cause of whatever failed after
  // it: asked once more, the lost connection says so, in the one line, and ends the process.
  if (loop != nullptr && loop->display != nullptr) XSync(loop->display, False);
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

// Said without allocating: short of memory, a thread is among the first things refused.
void say_thread_failure(const std::exception& error) {
  char cause[256];
  std::snprintf(cause, sizeof cause, "cannot start a thread: %s", error.what());
  say_start_failure(cause, false);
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

// What a task bar, a window manager's rules or "force quit" tie the window to the program by.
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

class WindowHost final : public Host {
 public:
  void wait_for_window() override {
    std::unique_lock lock(shared->mutex);
    shared->changed.wait(lock, [] { return shared->phase != Phase::starting; });
  }
  void set_title(std::string_view title) override {
    {
      std::lock_guard lock(shared->mutex);
      shared->pending_title = std::string(title);
    }
    // Taken with the next frame, which goes out when the logic waits or at the next tick.
    shared->commands_waiting = true;
    shared->services.resume_ticks();
  }
  void set_fullscreen() override {
    {
      std::lock_guard lock(shared->mutex);
      shared->pending_fullscreen = true;
    }
    shared->commands_waiting = true;
    shared->services.resume_ticks();
  }
  void copy_text(std::string_view text) override { shared->services.copy_text(std::string(text)); }
  bool ask_continue(std::string_view title, std::string_view text) override {
    return show_message_box(title, text, BoxButtons::yes_no, &shared->ending, end_by_user);
  }
  // What the logic painted before it waits is finished: show it now rather than at a tick.
  void logic_waiting(bool waiting) override {
    shared->logic_waiting = waiting;
    if (waiting) {
      shared->services.wake();
    } else {
      shared->services.resume_ticks();
    }
  }
};

// ---- The program's steps, in the order run_window_program takes them --------------------------

// glutInit aborts the process without a display; find out first. Null (and said why) when there
// is none.
Display* open_probe_display() {
  Display* probe = XOpenDisplay(nullptr);
  if (probe == nullptr) {
    const char* name = std::getenv("DISPLAY");
    const std::string cause =
        std::string("cannot open the display ") + (name && *name ? name : "(DISPLAY is not set)");
    say_start_failure(cause.c_str(), errno == EMFILE || descriptors_run_out());
  }
  return probe;
}

// Without GLX (a server started without it, or Xvfb with an 8-bit screen) freeglut would end
// the process with a line of its own.
bool has_opengl(Display* probe) {
  int opcode = 0, first_event = 0, first_error = 0;
  if (XQueryExtension(probe, "GLX", &opcode, &first_event, &first_error)) return true;
  std::fprintf(stderr, "quordel: the display %s (depth %d) has no OpenGL: no GLX extension\n",
               DisplayString(probe), DefaultDepth(probe, DefaultScreen(probe)));
  return false;
}

// The windowed place: the page centred on the screen.
void place_windowed(Display* probe) {
  const int screen = DefaultScreen(probe);
  loop->windowed_x = std::max(0, (DisplayWidth(probe, screen) - page_width) / 2);
  loop->windowed_y = std::max(0, (DisplayHeight(probe, screen) - page_height) / 2);
}

void open_glut_window(int& argc, char** argv) {
  // Before glutInit, which may fail already.
  glutInitErrorFunc(on_glut_error);
  glutInitWarningFunc(on_glut_warning);
  glutInit(&argc, argv);
  glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_GLUTMAINLOOP_RETURNS);
  glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE);
  glutInitWindowSize(page_width, page_height);
  glutInitWindowPosition(loop->windowed_x, loop->windowed_y);
  glutCreateWindow("Quordel");
}

bool load_gl_functions() {
  const GLenum glew_status = glewInit();
  if (glew_status != GLEW_OK) {
    const std::string message = reinterpret_cast<const char*>(glewGetErrorString(glew_status));
    say_start_failure(message.c_str(), false);
    show_message_box("Quordel", message, BoxButtons::ok);
    return false;
  }
  return true;
}

void set_up_window() {
  loop->display = glXGetCurrentDisplay();
  loop->window = glXGetCurrentDrawable();
  set_identity(loop->display, loop->window);
  set_icon(loop->display, loop->window);
  // Without a window manager the window's own border would show (and freeglut's full screen
  // would push the page one pixel off the screen to hide it).
  XSetWindowBorderWidth(loop->display, loop->window, 0);
}

bool create_page_texture() {
  for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
  }
  glGenTextures(1, &loop->texture);
  glBindTexture(GL_TEXTURE_2D, loop->texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, page_width, page_height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glEnable(GL_TEXTURE_2D);
  const GLenum error = glGetError();
  if (loop->texture == 0 || error != GL_NO_ERROR) {
    char cause[64];
    std::snprintf(cause, sizeof cause, "cannot create the page's texture (OpenGL error 0x%04x)",
                  error);
    say_start_failure(cause, false);
    return false;
  }
  return true;
}

void install_callbacks() {
  glutDisplayFunc(on_display);
  glutReshapeFunc(on_reshape);
  glutKeyboardFunc(on_keyboard);
  glutSpecialFunc(on_special);
  glutCloseFunc(on_close);
  glutWindowStatusFunc(on_window_status);
}

// Without the services there is no clipboard and no pacing: nothing would ever be shown.
bool start_services() {
  XServiceHooks hooks;
  hooks.frame_due = [] {
    const std::uint64_t version = page_version();
    const bool due = version != shared->version_sent.exchange(version) ||
                     shared->commands_waiting.load() || shared->ending.load();
    return due;
  };
  hooks.logic_idle = [] { return shared->logic_waiting.load(); };
  hooks.on_pause = [] { push_pause(); };
  hooks.on_break = end_by_user;
  hooks.on_screen_resized = [] {
    shared->screen_resized = true;
    shared->commands_waiting = true;
    shared->services.wake();
  };
  hooks.on_window_resized = [] {
    shared->window_resized = true;
    shared->commands_waiting = true;
    shared->services.wake();
  };
  hooks.on_manager_fullscreen = [](bool fullscreen) {
    shared->manager_said = fullscreen ? 1 : 2;
    shared->commands_waiting = true;
    shared->services.wake();
  };
  try {
    if (!shared->services.start(loop->window, std::move(hooks))) {
      say_start_failure("cannot open a second connection to the display",
                        errno == EMFILE || descriptors_run_out());
      return false;
    }
  } catch (const std::exception& error) {
    say_thread_failure(error);
    return false;
  }
  return true;
}

// The window and all it needs up to the services; false (and said why) when any of it cannot be
// had.
bool open_window(int& argc, char** argv, Display* probe) {
  place_windowed(probe);
  open_glut_window(argc, argv);
  // Closed only now: a server left with no client at all may reset and refuse freeglut.
  XCloseDisplay(probe);
  if (!load_gl_functions()) return false;
  set_up_window();
  if (!create_page_texture()) return false;
  install_callbacks();
  return start_services();
}

void run_logic_thread(const std::function<void()>& logic) {
  pthread_setname_np(pthread_self(), "quordel-logic");
  int code = 1;
  try {
    code = run_logic(logic);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "quordel: %s\n", error.what());
  }
  {
    std::lock_guard lock(shared->mutex);
    shared->logic_exit_code = code;
    begin_end_locked();
    shared->changed.notify_all();
  }
  shared->logic_returned.notify();
  shared->services.wake();
  // A GL driver that never comes back from a frame holds the event loop for ever (llvmpipe does
  // when it could start only some of its threads); the end must not wait for it.
  std::unique_lock lock(shared->mutex);
  wait_within_end(lock, shared->loop_left, [] { return shared->phase == Phase::ended; });
}

bool start_logic(const std::function<void()>& logic, std::thread& thread) {
  try {
    thread = std::thread(run_logic_thread, std::cref(logic));
  } catch (const std::exception& error) {
    say_thread_failure(error);
    return false;
  }
  return true;
}

// However the loop ended, the logic stops at its next operation; give it a moment, but never let
// a logic that is deep in a computation hold the program open. Returns the exit code.
int shut_down(std::thread& logic_thread) {
  {
    std::lock_guard lock(shared->mutex);
    begin_end_locked();
    shared->phase = Phase::ended;
    shared->changed.notify_all();
  }
  shared->loop_left.notify();
  request_exit(0);
  int exit_code;
  {
    std::unique_lock lock(shared->mutex);
    wait_within_end(lock, shared->logic_returned,
                    [] { return shared->logic_exit_code.has_value(); });
    exit_code = exit_code_locked();
  }
  shared->services.stop();  // hands the clipboard to a clipboard manager first
  logic_thread.join();
  return exit_code;
}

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

}  // namespace

int run_window_program(int argc, char** argv, const std::function<void()>& logic) {
  open_standard_descriptors();
  // Standard error may be a pipe whose reader has gone: saying why the program ends must not end
  // it by a signal. A display's connection that breaks then fails with EPIPE too, which Xlib and
  // XCB report as a lost display.
  std::signal(SIGPIPE, SIG_IGN);
  XInitThreads();
  Display* probe = open_probe_display();
  if (probe == nullptr) return 1;
  XSetErrorHandler(on_x_error);
  XSetIOErrorHandler(on_x_io_error);
  if (!has_opengl(probe)) return 1;

  // Short of memory, even the page's buffer or the icon's few bytes may not be had. freeglut
  // calls back until its exit handler has run, after this function returned: what the callbacks
  // use lives as long as the process.
  bool opened = false;
  try {
    shared = new Shared;
    loop = new Loop;
    opened = open_window(argc, argv, probe);
  } catch (const std::bad_alloc&) {
    say_start_failure("cannot start: out of memory", false);
  } catch (const std::exception& error) {
    char cause[256];
    std::snprintf(cause, sizeof cause, "cannot start: %s", error.what());
    say_start_failure(cause, false);
  }
  if (!opened) return 1;

  WindowHost host;
  reset_platform();
  install_host(&host);
  std::thread logic_thread;
  if (!start_logic(logic, logic_thread)) {
    install_host(nullptr);
    shared->services.stop();
    return 1;
  }
  glutMainLoop();
  const int exit_code = shut_down(logic_thread);
  install_host(nullptr);
  return exit_code;
}

}  // namespace quordel
