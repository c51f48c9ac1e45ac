#include "window/x_services.h"

#include "platform/steady_time.h"
#include "window/alt_modifiers.h"
#include "window/clipboard_owner.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace quordel {

namespace {

using Clock = std::chrono::steady_clock;
// About 30 frames a second, paced by the monotonic clock, so that the wall clock stopping or
// jumping never stalls the display.
constexpr auto frame_interval = std::chrono::microseconds(33333);
constexpr auto handover_limit = std::chrono::seconds(2);
// Clipboard requests served between two looks at the stop flag, the text and the frames.
constexpr int clipboard_batch = 64;

}  // namespace

struct XServices::State {
  Display* display = nullptr;
  Window window = 0;  // the program's
  Window root = 0;
  Atom wm_state = None, wm_state_fullscreen = None;
  bool manager_fullscreen = false;          // what the window's _NET_WM_STATE said last
  int window_width = 0, window_height = 0;  // the window's size in the server's last notice
  int xkb_event = -1;                       // the keyboard extension's event code
  std::atomic<unsigned> alt_modifiers{Mod1Mask};
  XServiceHooks hooks;
  std::thread thread;
  int wake_read = -1;  // the thread's, but for start and stop
  // Set by wake() and resume_ticks(), each writing the pipe only when it was clear, so that a
  // caller that wakes often costs one byte per turn of the thread.
  std::atomic<bool> check_requested{false}, ticks_requested{false};

  std::mutex mutex;
  std::optional<std::string> pending_text;  // guarded by mutex
  bool stopping = false;                    // guarded by mutex
  // Written and closed only under the mutex: a wake that comes late, from a thread that is still
  // at work while the services stop, writes nothing rather than into a descriptor that has been
  // closed and perhaps given to another file.
  int wake_write = -1;    // guarded by mutex
  std::mutex stop_mutex;  // one stop at a time, whichever thread asks

  // The thread's, but for start and stop.
  ClipboardOwner clipboard;

  void run();
  void on_key(XKeyEvent& key);
  void read_manager_state();
  void lost_clipboard();
  void send_expose();
  void signal() {
    std::lock_guard lock(mutex);
    signal_locked();
  }
  void signal_locked() {
    if (wake_write >= 0) {
      const char byte = 1;
      [[maybe_unused]] const auto written = write(wake_write, &byte, 1);
    }
  }
  void drain_wake_pipe() {
    char buffer[64];
    while (read(wake_read, buffer, sizeof buffer) > 0) {
    }
  }
  // With the thread gone (or never started). Keeps errno, which tells why a start failed.
  void close_connections() {
    const int error = errno;
    clipboard.close();
    if (display != nullptr) XCloseDisplay(display);
    display = nullptr;
    {
      std::lock_guard lock(mutex);
      if (wake_write >= 0) close(wake_write);
      wake_write = -1;
    }
    if (wake_read >= 0) close(wake_read);
    wake_read = -1;
    errno = error;
  }
};

XServices::XServices() : state_(std::make_unique<State>()) {}
XServices::~XServices() { stop(); }

bool XServices::start(unsigned long window, XServiceHooks hooks) {
  State& s = *state_;
  s.display = XOpenDisplay(nullptr);
  if (s.display == nullptr) return false;
  int fds[2];
  if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) {
    s.close_connections();
    return false;
  }
  s.wake_read = fds[0];
  {
    std::lock_guard lock(s.mutex);
    s.wake_write = fds[1];
  }
  s.window = window;
  s.hooks = std::move(hooks);
  if (!s.clipboard.open()) {
    s.close_connections();
    return false;
  }
  // Pause, Break and Ctrl+Num Lock never reach freeglut's callbacks; watch the window's keys on
  // this connection as well (KeyPress may be selected by several clients). The window's properties
  // tell what the window manager did with it, its structure when the server really resized it,
  // and the root's size is the screen's.
  s.root = DefaultRootWindow(s.display);
  s.wm_state = XInternAtom(s.display, "_NET_WM_STATE", False);
  s.wm_state_fullscreen = XInternAtom(s.display, "_NET_WM_STATE_FULLSCREEN", False);
  XSelectInput(s.display, s.window, KeyPressMask | PropertyChangeMask | StructureNotifyMask);
  XSelectInput(s.display, s.root, StructureNotifyMask);
  // A connection that knows the keyboard extension (Xlib's do, at once) hears of a new mapping
  // only through the extension's events, never by MappingNotify.
  int xkb_opcode = 0, xkb_error = 0, xkb_major = XkbMajorVersion, xkb_minor = XkbMinorVersion;
  if (XkbQueryExtension(s.display, &xkb_opcode, &s.xkb_event, &xkb_error, &xkb_major, &xkb_minor)) {
    constexpr unsigned long changes = XkbModifierMapMask | XkbKeySymsMask;
    XkbSelectEventDetails(s.display, XkbUseCoreKbd, XkbMapNotify, changes, changes);
  } else {
    s.xkb_event = -1;
  }
  s.alt_modifiers = read_alt_modifiers(s.display);
  XFlush(s.display);
  try {
    s.thread = std::thread([&s] {
      pthread_setname_np(pthread_self(), "quordel-x");
      s.run();
    });
  } catch (...) {
    s.close_connections();
    throw;
  }
  return true;
}

void XServices::copy_text(std::string text) {
  State& s = *state_;
  std::lock_guard lock(s.mutex);
  if (s.wake_write < 0 || s.stopping) return;
  s.pending_text = std::move(text);
  s.signal_locked();
}

void XServices::wake() {
  State& s = *state_;
  if (!s.check_requested.exchange(true)) s.signal();
}

void XServices::resume_ticks() {
  State& s = *state_;
  if (!s.ticks_requested.exchange(true)) s.signal();
}

unsigned XServices::alt_mask() const { return state_->alt_modifiers.load(); }

void XServices::stop() {
  State& s = *state_;
  std::lock_guard one_at_a_time(s.stop_mutex);
  if (!s.thread.joinable()) return;
  {
    std::lock_guard lock(s.mutex);
    s.stopping = true;
    s.signal_locked();
  }
  s.thread.join();
  s.close_connections();
}

void XServices::State::run() {
  // No frame has gone out yet, so the first wake shows one at once; the logic starts at work, so
  // the ticks run.
  auto last_frame = later_by(Clock::now(), -frame_interval);
  // When to look whether a frame is due; none while the logic waits, until a wake.
  std::optional<Clock::time_point> check_at = later_by(Clock::now(), frame_interval);
  bool timed_out = false;
  while (true) {
    drain_wake_pipe();
    const bool woken = check_requested.exchange(false);
    const bool resumed = ticks_requested.exchange(false);
    std::optional<std::string> new_text;
    bool stop_now;
    {
      std::lock_guard lock(mutex);
      new_text.swap(pending_text);
      stop_now = stopping;
    }
    if (new_text) clipboard.take(std::move(*new_text));
    if (stop_now) {
      clipboard.hand_over(handover_limit);
      return;
    }

    // Paced by the monotonic clock, so that the wall clock stopping or jumping never stalls the
    // display; and a poll that ran out is a check too, so that even a monotonic clock that stands
    // still (or jumped back) keeps the display going. Whatever the clock reads, the arithmetic
    // stops at its ends rather than overflow.
    const auto now = Clock::now();
    if (last_frame > now) last_frame = later_by(now, -frame_interval);
    if (check_at && span_between(now, *check_at) > frame_interval) check_at = now;
    if (woken) {
      const auto next_frame = std::max(now, later_by(last_frame, frame_interval));
      check_at = check_at ? std::min(*check_at, next_frame) : next_frame;
    }
    if (resumed && !check_at) check_at = later_by(now, frame_interval);
    if (check_at && (timed_out || now >= *check_at)) {
      check_at.reset();
      if (hooks.frame_due()) {
        send_expose();
        last_frame = now;
      }
      // The page of a logic at work may change at any moment: look again a frame later.
      if (!hooks.logic_idle()) check_at = later_by(now, frame_interval);
    }

    // Keys, the root's size, the window's properties and the keyboard's mapping arrive here. A
    // burst of changes to the screen or the window's state is answered once, after the burst.
    bool screen_resized = false, window_resized = false, state_changed = false;
    while (XPending(display) > 0) {
      XkbEvent any;
      XNextEvent(display, &any.core);
      XEvent& event = any.core;
      if (event.type == KeyPress) {
        on_key(event.xkey);
      } else if (event.type == ConfigureNotify && event.xconfigure.window == root) {
        screen_resized = true;
      } else if (event.type == ConfigureNotify && event.xconfigure.window == window &&
                 !event.xconfigure.send_event) {
        // A manager's synthetic notice tells of a size the window is about to have, and the
        // real one may follow with the same size: only the server's own says the drawable
        // has it.
        const XConfigureEvent& size = event.xconfigure;
        window_resized |= std::exchange(window_width, size.width) != size.width;
        window_resized |= std::exchange(window_height, size.height) != size.height;
      } else if (event.type == PropertyNotify && event.xproperty.atom == wm_state) {
        state_changed = true;
      } else if (event.type == MappingNotify) {
        // Keys after it in the queue are judged by the new mapping.
        XRefreshKeyboardMapping(&event.xmapping);
        if (event.xmapping.request == MappingModifier) alt_modifiers = read_alt_modifiers(display);
      } else if (event.type == xkb_event && any.any.xkb_type == XkbMapNotify) {
        XkbRefreshKeyboardMapping(&any.map);
        alt_modifiers = read_alt_modifiers(display);
      }
    }
    if (screen_resized) hooks.on_screen_resized();
    if (window_resized) hooks.on_window_resized();
    if (state_changed) read_manager_state();
    // A bounded batch of clipboard requests, then the stop flag, the text and the frames again:
    // a flood of requests waits in the server, not here, and holds up nothing else.
    const bool more_requests = clipboard.serve(clipboard_batch);
    if (clipboard.broken()) lost_clipboard();

    // With nothing to check, sleep until the server, a wake or a request; with requests left
    // over, only look whether anything else came.
    int timeout = -1;
    if (more_requests) {
      timeout = 0;
    } else if (check_at) {
      const auto wait = std::clamp<Clock::duration>(span_between(Clock::now(), *check_at),
                                                    Clock::duration::zero(), frame_interval);
      timeout = static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(wait).count());
    }
    std::array<pollfd, 3> fds{{{ConnectionNumber(display), POLLIN, 0},
                               {wake_read, POLLIN, 0},
                               {clipboard.descriptor(), POLLIN, 0}}};
    timed_out = poll(fds.data(), fds.size(), timeout) == 0 && !more_requests;
  }
}

// A synthetic Expose wakes freeglut's loop on its own thread, which then redraws.
void XServices::State::send_expose() {
  XEvent expose{};
  expose.xexpose.type = Expose;
  expose.xexpose.window = window;
  expose.xexpose.width = 1;
  expose.xexpose.height = 1;
  XSendEvent(display, window, False, ExposureMask, &expose);
  XFlush(display);
}

void XServices::State::on_key(XKeyEvent& key) {
  char buffer[16];
  KeySym keysym = NoSymbol;
  XLookupString(&key, buffer, sizeof buffer, &keysym, nullptr);
  const bool control = key.state & ControlMask;
  // Alt+F4 as well: freeglut's thread may be held up inside the GL driver.
  const bool alt_f4 = keysym == XK_F4 && (key.state & alt_modifiers.load());
  if (keysym == XK_Break || (keysym == XK_Pause && control) || alt_f4) {
    hooks.on_break();
  } else if (keysym == XK_Pause || (keysym == XK_Num_Lock && control)) {
    hooks.on_pause();
  }
}

// Only a change of the full-screen state is passed on: the manager rewrites _NET_WM_STATE for
// many other reasons, and reading it afresh each time gives the state it settled on.
void XServices::State::read_manager_state() {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  bool fullscreen = false;
  if (XGetWindowProperty(display, window, wm_state, 0, 64, False, XA_ATOM, &type, &format, &count,
                         &after, &data) == Success &&
      data != nullptr) {
    if (format == 32) {
      const auto* atoms = reinterpret_cast<const Atom*>(data);
      fullscreen = std::find(atoms, atoms + count, wm_state_fullscreen) != atoms + count;
    }
    XFree(data);
  }
  if (fullscreen == manager_fullscreen) return;
  manager_fullscreen = fullscreen;
  hooks.on_manager_fullscreen(fullscreen);
}

// The clipboard's connections broke. Xlib finds out at once whether the server has gone, and
// then calls the program's handler for a lost display; if it has not, the server closed only
// the clipboard's connections, and the program goes on without a clipboard.
void XServices::State::lost_clipboard() {
  XSync(display, False);
  clipboard.close();
}

}  // namespace quordel
