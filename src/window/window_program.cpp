#include "window/window_program.h"

// clang-format off
#include <GL/glew.h>
#include <GL/freeglut.h>
#include <GL/glx.h>
// clang-format on
#include <X11/Xlib.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <exception>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/host.h"
#include "platform/platform.h"
#include "window/display_modes.h"
#include "window/life_cycle.h"
#include "window/message_box.h"
#include "window/start.h"
#include "window/x_services.h"

namespace quordel {

namespace {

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

// Everything the threads share. The event-loop thread owns the GL and freeglut state; the
// others only set these and wake it.
struct Shared {
  XServices services;
  LifeCycle life{services};

  // What the logic and the services ask of the window, taken with the next frame.
  std::atomic<bool> commands_waiting{false};
  std::mutex commands_mutex;
  std::optional<std::string> pending_title;  // guarded by commands_mutex
  bool pending_fullscreen = false;           // guarded by commands_mutex
  // From the services' thread: the screen's size changed; the window manager said full screen
  // (1) or not (2); the server resized the window.
  std::atomic<bool> screen_resized{false};
  std::atomic<int> manager_said{0};
  std::atomic<bool> window_resized{false};

  std::atomic<std::uint64_t> version_sent{~std::uint64_t{0}};
  std::atomic<bool> logic_waiting{false};
};
Shared* shared = nullptr;

// Event-loop thread only.
struct Loop {
  GLuint texture = 0;
  std::vector<std::uint8_t> rgba = std::vector<std::uint8_t>(page_width * page_height * 4);
  std::uint64_t shown_version = ~std::uint64_t{0};
  bool first_frame = true;
  Display* display = nullptr;  // freeglut's connection
  Window window = 0;
  DisplayModes modes;
};
Loop* loop = nullptr;

void end_by_user() { shared->life.end_by_user(); }

// On the event loop's own thread.
void end_now() {
  end_by_user();
  glutLeaveMainLoop();
}

void apply_commands() {
  if (!shared->commands_waiting.exchange(false)) return;
  std::optional<std::string> title;
  bool fullscreen;
  {
    std::lock_guard lock(shared->commands_mutex);
    title.swap(shared->pending_title);
    fullscreen = std::exchange(shared->pending_fullscreen, false);
  }
  if (title) glutSetWindowTitle(title->c_str());
  if (fullscreen) loop->modes.go_fullscreen();
  if (shared->screen_resized.exchange(false)) loop->modes.follow_screen_size();
  if (const int said = shared->manager_said.exchange(0)) loop->modes.follow_manager(said == 1);
  if (shared->window_resized.exchange(false)) loop->modes.size_may_have_changed();
}

// Black outside the page's rectangle only: where the page covers the window, a clear would be
// painted over at once.
void clear_bars(const FrameLayout& frame) {
  const int x = frame.x, y = frame.y, w = frame.width, h = frame.height;
  const int width = frame.window_width, height = frame.window_height;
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
  if (shared->life.ending()) {
    glutLeaveMainLoop();
    return;
  }
  apply_commands();
  const std::uint64_t version = page_version();
  if (version != loop->shown_version) {
    copy_page_rgba(loop->rgba.data());
    glBindTexture(GL_TEXTURE_2D, loop->texture);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, page_width, page_height, GL_RGBA, GL_UNSIGNED_BYTE,
                    loop->rgba.data());
    loop->shown_version = version;
  }

  const FrameLayout frame = loop->modes.next_frame();
  clear_bars(frame);
  glViewport(frame.x, frame.y, frame.width, frame.height);
  const GLint filter = frame.smooth ? GL_LINEAR : GL_NEAREST;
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
    shared->life.first_frame_shown();
  }
}

void on_reshape(int width, int height) {
  loop->modes.size_may_have_changed(width, height);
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
    loop->modes.step();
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
  if (!shared->life.ending()) end_now();
}

// Another client may destroy the window, which unmaps it first; freeglut reports only the unmap
// (as for an iconified window), so ask the server whether the window is still there.
void on_window_status(int status) {
  if (status != GLUT_HIDDEN || shared->life.ending()) return;
  XWindowAttributes attributes;
  if (XGetWindowAttributes(loop->display, loop->window, &attributes) == 0) end_now();
}

// Taken with the next frame, which goes out when the logic waits or at the next tick.
void command_waits() {
  shared->commands_waiting = true;
  shared->services.resume_ticks();
}

class WindowHost final : public Host {
 public:
  void wait_for_window() override { shared->life.wait_for_window(); }
  void set_title(std::string_view title) override {
    {
      std::lock_guard lock(shared->commands_mutex);
      shared->pending_title = std::string(title);
    }
    command_waits();
  }
  void set_fullscreen() override {
    {
      std::lock_guard lock(shared->commands_mutex);
      shared->pending_fullscreen = true;
    }
    command_waits();
  }
  void copy_text(std::string_view text) override { shared->services.copy_text(std::string(text)); }
  bool ask_continue(std::string_view title, std::string_view text) override {
    return show_message_box(title, text, BoxButtons::yes_no, &shared->life.ending(), end_by_user);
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

// ---- The window's start, in the order open_window takes it -------------------------------------

void open_glut_window(int& argc, char** argv) {
  install_glut_handlers();
  glutInit(&argc, argv);
  glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_GLUTMAINLOOP_RETURNS);
  glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE);
  glutInitWindowSize(page_width, page_height);
  glutInitWindowPosition(loop->modes.windowed_x(), loop->modes.windowed_y());
  glutCreateWindow("Quordel");
}

void set_up_window() {
  loop->display = glXGetCurrentDisplay();
  loop->window = glXGetCurrentDrawable();
  watch_start_display(loop->display);
  loop->modes.attach(loop->display, loop->window);
  set_window_identity(loop->display, loop->window);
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
    say_start_failure(cause);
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

// What the services tell of the world around the window comes with the next frame.
void told_by_services(std::atomic<bool>& flag) {
  flag = true;
  shared->commands_waiting = true;
  shared->services.wake();
}

// Without the services there is no clipboard and no pacing: nothing would ever be shown.
bool start_services() {
  XServiceHooks hooks;
  hooks.frame_due = [] {
    const std::uint64_t version = page_version();
    return version != shared->version_sent.exchange(version) || shared->commands_waiting.load() ||
           shared->life.ending().load();
  };
  hooks.logic_idle = [] { return shared->logic_waiting.load(); };
  hooks.on_pause = [] { push_pause(); };
  hooks.on_break = end_by_user;
  hooks.on_screen_resized = [] { told_by_services(shared->screen_resized); };
  hooks.on_window_resized = [] { told_by_services(shared->window_resized); };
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
  loop->modes.centre_windowed(DisplayWidth(probe, DefaultScreen(probe)),
                              DisplayHeight(probe, DefaultScreen(probe)));
  open_glut_window(argc, argv);
  // Closed only now: a server left with no client at all may reset and refuse freeglut.
  XCloseDisplay(probe);
  if (!load_gl_functions()) return false;
  set_up_window();
  if (!create_page_texture()) return false;
  install_callbacks();
  return start_services();
}

}  // namespace

int run_window_program(int argc, char** argv, const std::function<void()>& logic) {
  prepare_process();
  Display* probe = open_probe_display();
  if (probe == nullptr) return 1;

  // Short of memory, even the page's buffer or the icon's few bytes may not be had. freeglut
  // calls back until its exit handler has run, after this function returned: what the callbacks
  // use lives as long as the process.
  bool opened = false;
  try {
    shared = new Shared;
    loop = new Loop;
    opened = open_window(argc, argv, probe);
  } catch (const std::bad_alloc&) {
    say_start_failure("cannot start: out of memory");
  } catch (const std::exception& error) {
    char cause[256];
    std::snprintf(cause, sizeof cause, "cannot start: %s", error.what());
    say_start_failure(cause);
  }
  if (!opened) return 1;

  WindowHost host;
  reset_platform();
  install_host(&host);
  if (!shared->life.start_logic(logic)) {
    install_host(nullptr);
    shared->services.stop();
    return 1;
  }
  glutMainLoop();
  const int exit_code = shared->life.shut_down();
  install_host(nullptr);
  return exit_code;
}

}  // namespace quordel
