#include "platform/window/x_services.h"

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
#include <chrono>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace quordel {

namespace {

using Clock = std::chrono::steady_clock;
// About 30 frames a second, paced by the monotonic clock, so that the wall clock stopping or
// jumping never stalls the display.
constexpr auto frame_interval = std::chrono::microseconds(33333);
constexpr auto handover_limit = std::chrono::seconds(2);

std::string to_latin1(const std::string& utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if ((c & 0xE0) == 0xC0 && i + 1 < utf8.size()) {
      const unsigned code = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu);
      out += code < 0x100 ? static_cast<char>(code) : '?';
      ++i;
    } else if ((c & 0xC0) != 0x80) {
      out += '?';
    }
  }
  return out;
}

}  // namespace

struct XServices::State {
  Display* display = nullptr;
  Window window = 0;  // the program's
  Window owner = 0;   // our hidden selection owner
  XServiceHooks hooks;
  std::thread thread;
  int wake_read = -1, wake_write = -1;
  // Set by wake() and resume_ticks(), each writing the pipe only when it was clear, so that a
  // caller that wakes often costs one byte per turn of the thread.
  std::atomic<bool> check_requested{false}, ticks_requested{false};

  std::mutex mutex;
  std::optional<std::string> pending_text;  // guarded by mutex
  bool stopping = false;                    // guarded by mutex

  // Thread-only state.
  std::string text;
  bool owning = false;
  Atom clipboard{}, targets{}, utf8_string{}, text_atom{}, text_plain{}, text_plain_utf8{},
      multiple{}, atom_pair{}, clipboard_manager{}, save_targets{}, handover_property{};

  void run();
  void take_selection();
  void serve(const XSelectionRequestEvent& request);
  bool convert(Window requestor, Atom target, Atom property);
  bool convert_multiple(Window requestor, Atom property);
  void on_key(XKeyEvent& key);
  void hand_over();
  void send_expose();
  void signal() {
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
};

XServices::XServices() : state_(std::make_unique<State>()) {}
XServices::~XServices() { stop(); }

bool XServices::start(unsigned long window, XServiceHooks hooks) {
  State& s = *state_;
  s.display = XOpenDisplay(nullptr);
  if (s.display == nullptr) return false;
  int fds[2];
  if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) {
    XCloseDisplay(s.display);
    s.display = nullptr;
    return false;
  }
  s.wake_read = fds[0];
  s.wake_write = fds[1];
  s.window = window;
  s.hooks = std::move(hooks);
  Display* d = s.display;
  s.clipboard = XInternAtom(d, "CLIPBOARD", False);
  s.targets = XInternAtom(d, "TARGETS", False);
  s.utf8_string = XInternAtom(d, "UTF8_STRING", False);
  s.text_atom = XInternAtom(d, "TEXT", False);
  s.text_plain = XInternAtom(d, "text/plain", False);
  s.text_plain_utf8 = XInternAtom(d, "text/plain;charset=utf-8", False);
  s.multiple = XInternAtom(d, "MULTIPLE", False);
  s.atom_pair = XInternAtom(d, "ATOM_PAIR", False);
  s.clipboard_manager = XInternAtom(d, "CLIPBOARD_MANAGER", False);
  s.save_targets = XInternAtom(d, "SAVE_TARGETS", False);
  s.handover_property = XInternAtom(d, "QUORDEL_SAVE_TARGETS", False);
  s.owner = XCreateSimpleWindow(d, DefaultRootWindow(d), -10, -10, 1, 1, 0, 0, 0);
  XSelectInput(d, s.owner, PropertyChangeMask);
  // Pause, Break and Ctrl+Num Lock never reach freeglut's callbacks; watch the window's keys on
  // this connection as well (KeyPress may be selected by several clients).
  XSelectInput(d, s.window, KeyPressMask);
  XFlush(d);
  s.thread = std::thread([&s] {
    pthread_setname_np(pthread_self(), "quordel-x");
    s.run();
  });
  return true;
}

void XServices::copy_text(std::string text) {
  State& s = *state_;
  if (s.display == nullptr) return;
  {
    std::lock_guard lock(s.mutex);
    s.pending_text = std::move(text);
  }
  s.signal();
}

void XServices::wake() {
  State& s = *state_;
  if (!s.check_requested.exchange(true)) s.signal();
}

void XServices::resume_ticks() {
  State& s = *state_;
  if (!s.ticks_requested.exchange(true)) s.signal();
}

void XServices::stop() {
  State& s = *state_;
  if (!s.thread.joinable()) return;
  {
    std::lock_guard lock(s.mutex);
    s.stopping = true;
  }
  s.signal();
  s.thread.join();
  XDestroyWindow(s.display, s.owner);
  XCloseDisplay(s.display);
  s.display = nullptr;
  close(s.wake_read);
  close(s.wake_write);
  s.wake_read = s.wake_write = -1;
}

void XServices::State::run() {
  // No frame has gone out yet, so the first wake shows one at once; the logic starts at work, so
  // the ticks run.
  auto last_frame = Clock::now() - frame_interval;
  constexpr auto never = Clock::time_point::max();
  auto check_at = Clock::now() + frame_interval;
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
    if (new_text) {
      text = std::move(*new_text);
      take_selection();
    }
    if (stop_now) {
      hand_over();
      return;
    }

    // Paced by the monotonic clock, so that the wall clock stopping or jumping never stalls the
    // display; and a poll that ran out is a check too, so that even a monotonic clock that stands
    // still (or jumped back) keeps the display going.
    const auto now = Clock::now();
    if (last_frame > now) last_frame = now - frame_interval;
    if (check_at != never && check_at - now > frame_interval) check_at = now;
    if (woken) check_at = std::min(check_at, std::max(now, last_frame + frame_interval));
    if (resumed && check_at == never) check_at = now + frame_interval;
    if (check_at != never && (timed_out || now >= check_at)) {
      check_at = never;
      if (hooks.frame_due && hooks.frame_due()) {
        send_expose();
        last_frame = now;
      }
      // The page of a logic at work may change at any moment: look again a frame later.
      if (!hooks.logic_idle || !hooks.logic_idle()) check_at = now + frame_interval;
    }

    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      switch (event.type) {
        case SelectionRequest:
          serve(event.xselectionrequest);
          break;
        case SelectionClear:
          if (event.xselectionclear.selection == clipboard) owning = false;
          break;
        case KeyPress:
          on_key(event.xkey);
          break;
        default:
          break;
      }
    }

    // With nothing to check, sleep until the server, a wake or a request.
    int timeout = -1;
    if (check_at != never) {
      const auto wait = std::chrono::ceil<std::chrono::milliseconds>(check_at - Clock::now());
      timeout = static_cast<int>(std::clamp<long>(
          wait.count(), 0, std::chrono::ceil<std::chrono::milliseconds>(frame_interval).count()));
    }
    std::array<pollfd, 2> fds{{{ConnectionNumber(display), POLLIN, 0}, {wake_read, POLLIN, 0}}};
    timed_out = poll(fds.data(), fds.size(), timeout) == 0;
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

void XServices::State::take_selection() {
  XSetSelectionOwner(display, clipboard, owner, CurrentTime);
  owning = XGetSelectionOwner(display, clipboard) == owner;
}

void XServices::State::serve(const XSelectionRequestEvent& request) {
  XEvent reply{};
  reply.xselection.type = SelectionNotify;
  reply.xselection.display = display;
  reply.xselection.requestor = request.requestor;
  reply.xselection.selection = request.selection;
  reply.xselection.target = request.target;
  reply.xselection.property = None;
  reply.xselection.time = request.time;

  // Clients older than the ICCCM's second edition name no property: use the target.
  const Atom property = request.property == None ? request.target : request.property;
  if (owning && request.selection == clipboard && request.owner == owner) {
    if (request.target == multiple) {
      // MULTIPLE needs the requestor's list of pairs, so it never comes without a property.
      if (request.property != None && convert_multiple(request.requestor, request.property)) {
        reply.xselection.property = request.property;
      }
    } else if (convert(request.requestor, request.target, property)) {
      reply.xselection.property = property;
    }
  }
  // A requestor that has gone away makes these fail; the error handler drops such errors.
  XSendEvent(display, request.requestor, False, NoEventMask, &reply);
  XFlush(display);
}

bool XServices::State::convert(Window requestor, Atom target, Atom property) {
  if (target == targets) {
    const std::array<Atom, 7> offered = {targets,    utf8_string,     XA_STRING, text_atom,
                                         text_plain, text_plain_utf8, multiple};
    XChangeProperty(display, requestor, property, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(offered.data()),
                    static_cast<int>(offered.size()));
    return true;
  }
  if (target == utf8_string || target == text_atom || target == text_plain ||
      target == text_plain_utf8 || target == XA_STRING) {
    const bool latin1 = target == XA_STRING;
    const std::string bytes = latin1 ? to_latin1(text) : text;
    // No incremental transfer: a text too large for one request is refused.
    const long max_bytes = XMaxRequestSize(display) * 4 - 256;
    if (static_cast<long>(bytes.size()) > max_bytes) return false;
    const Atom type = latin1 ? XA_STRING : (target == text_atom ? utf8_string : target);
    XChangeProperty(display, requestor, property, type, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(bytes.data()),
                    static_cast<int>(bytes.size()));
    return true;
  }
  return false;
}

// Clipboard managers may save every target at once: the requestor lists
// (target, property) pairs, and a pair that cannot be converted gets None for its property.
bool XServices::State::convert_multiple(Window requestor, Atom property) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  // A requestor that has gone away fails here; the error handler drops the error.
  if (XGetWindowProperty(display, requestor, property, 0, 1024, False, AnyPropertyType, &type,
                         &format, &count, &after, &data) != Success) {
    return false;
  }
  const bool listed = data != nullptr && format == 32 && count > 0 && count % 2 == 0;
  if (listed) {
    // Xlib hands format 32 out as longs, which an Atom is.
    const auto* atoms = reinterpret_cast<const Atom*>(data);
    std::vector<Atom> pairs(atoms, atoms + count);
    for (std::size_t i = 0; i < pairs.size(); i += 2) {
      if (pairs[i] == multiple || pairs[i + 1] == None ||
          !convert(requestor, pairs[i], pairs[i + 1])) {
        pairs[i + 1] = None;
      }
    }
    XChangeProperty(display, requestor, property, type == None ? atom_pair : type, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(pairs.data()),
                    static_cast<int>(pairs.size()));
  }
  if (data != nullptr) XFree(data);
  return listed;
}

void XServices::State::on_key(XKeyEvent& key) {
  char buffer[16];
  KeySym keysym = NoSymbol;
  XLookupString(&key, buffer, sizeof buffer, &keysym, nullptr);
  const bool control = key.state & ControlMask;
  if (keysym == XK_Break || (keysym == XK_Pause && control)) {
    if (hooks.on_break) hooks.on_break();
  } else if (keysym == XK_Pause || (keysym == XK_Num_Lock && control)) {
    if (hooks.on_pause) hooks.on_pause();
  }
}

void XServices::State::hand_over() {
  if (!owning || XGetSelectionOwner(display, clipboard) != owner) return;
  if (XGetSelectionOwner(display, clipboard_manager) == None) return;
  // The manager asks for our targets and copies them while we keep serving, then tells us it
  // is done with a SelectionNotify; past the limit the text is given up.
  XConvertSelection(display, clipboard_manager, save_targets, handover_property, owner,
                    CurrentTime);
  XFlush(display);
  const auto deadline = Clock::now() + handover_limit;
  while (Clock::now() < deadline) {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == SelectionRequest) {
        serve(event.xselectionrequest);
      } else if (event.type == SelectionNotify && event.xselection.selection == clipboard_manager) {
        return;
      } else if (event.type == SelectionClear && event.xselectionclear.selection == clipboard) {
        owning = false;
      }
    }
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    pollfd fd{ConnectionNumber(display), POLLIN, 0};
    poll(&fd, 1, static_cast<int>(std::max<long>(0, left.count())));
  }
}

}  // namespace quordel
