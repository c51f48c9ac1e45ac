// The window's helpers that run on a thread of their own: the CLIPBOARD selection (on
// connections of its own, see clipboard_owner.h) and, on an Xlib connection of its own, the keys
// freeglut does not report (Pause, Break, Ctrl+Num Lock), what changes around the window (the
// screen's size, the window's own, the keyboard's modifiers, the window manager's full-screen
// state) and the display's pace: a frame goes out at once when woken, at most about 30 a second,
// and while the logic works a tick every frame looks for one; while the logic waits the thread
// sleeps.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace quordel {

// Every hook is set: the thread calls them without looking.
struct XServiceHooks {
  // Asked at every tick and wake; true when the window should be redrawn.
  std::function<bool()> frame_due;
  // True while the logic waits for a key: no tick is needed then, only wakes.
  std::function<bool()> logic_idle;
  std::function<void()> on_pause;
  std::function<void()> on_break;
  // The screen (the root window) changed its size.
  std::function<void()> on_screen_resized;
  // The server changed the window's size: its own notice, never a window manager's word of a
  // size to come.
  std::function<void()> on_window_resized;
  // The window manager's _NET_WM_STATE of the window now says full screen (true) or not (false);
  // called only when that changes.
  std::function<void(bool)> on_manager_fullscreen;
};

class XServices {
 public:
  XServices();
  ~XServices();
  XServices(const XServices&) = delete;
  XServices& operator=(const XServices&) = delete;

  // Opens the connection and starts the thread; false when the display cannot be opened (errno
  // tells why), and throws what std::thread throws when the thread cannot start. Either way
  // nothing is left open.
  // `window` is the program's window: its frames are woken and its keys watched.
  bool start(unsigned long window, XServiceHooks hooks);
  // Takes the CLIPBOARD selection with this text; silently nothing when it cannot be had. From
  // any thread; like wake() and resume_ticks(), nothing at all once the services stop.
  void copy_text(std::string text);
  // Checks at once whether a frame is due, instead of at the next tick; when a frame went out less
  // than a frame's time ago, checks as soon as that time is over. From any thread.
  void wake();
  // The logic works again: tick every frame until it waits. From any thread.
  void resume_ticks();
  // The modifier bits that Alt sets in a key's state, from the keyboard's modifier mapping; Mod1
  // until the mapping has been read. From any thread.
  unsigned alt_mask() const;
  // Hands the clipboard's text to a running clipboard manager (bounded wait), then stops the
  // thread and closes the connection. From any thread; a second call waits for the first.
  void stop();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace quordel
