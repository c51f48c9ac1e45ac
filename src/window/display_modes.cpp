#include "window/display_modes.h"

// clang-format off
#include <GL/freeglut.h>
// clang-format on
#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>
#include <utility>

namespace quordel {

namespace {

// A few seconds at most: a manager on a busy machine may take a while, one that never answers
// must not hold the window for ever.
template <typename Done>
void wait_for_manager(Done done) {
  for (int tries = 0; tries < 500 && !done(); ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace

void DisplayModes::centre_windowed(int screen_width, int screen_height) {
  windowed_x_ = std::max(0, (screen_width - page_width) / 2);
  windowed_y_ = std::max(0, (screen_height - page_height) / 2);
}

void DisplayModes::attach(Display* display, Window window) {
  display_ = display;
  window_ = window;
}

void DisplayModes::step() {
  set_state(static_cast<DisplayState>((static_cast<int>(state_) + 1) % display_state_count));
}

void DisplayModes::go_fullscreen() { set_state(DisplayState::stretched); }

// A window manager that knows the full-screen state gets asked; with none, the window itself is
// moved over the whole screen and back.
bool DisplayModes::manager_does_fullscreen() const {
  const Atom supported = XInternAtom(display_, "_NET_SUPPORTED", True);
  const Atom fullscreen = XInternAtom(display_, "_NET_WM_STATE_FULLSCREEN", True);
  if (supported == None || fullscreen == None) return false;
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  bool found = false;
  if (XGetWindowProperty(display_, DefaultRootWindow(display_), supported, 0, 4096, False, XA_ATOM,
                         &type, &format, &count, &after, &data) == Success &&
      data != nullptr) {
    const auto* atoms = reinterpret_cast<const Atom*>(data);
    found = std::find(atoms, atoms + count, fullscreen) != atoms + count;
  }
  if (data) XFree(data);
  return found;
}

// A window manager frames the windows it manages: the window's parent is its frame.
bool DisplayModes::framed() const {
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (XQueryTree(display_, window_, &root, &parent, &children, &count) == 0) return false;
  if (children) XFree(children);
  return parent != root;
}

bool DisplayModes::has_focus() const {
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(display_, &focus, &revert);
  return focus == window_;
}

bool DisplayModes::viewable() const {
  XWindowAttributes attributes;
  return XGetWindowAttributes(display_, window_, &attributes) != 0 &&
         attributes.map_state == IsViewable;
}

void DisplayModes::set_override_redirect(bool on) {
  XSetWindowAttributes attributes{};
  attributes.override_redirect = on ? True : False;
  XChangeWindowAttributes(display_, window_, CWOverrideRedirect, &attributes);
  override_redirect_ = on;
}

// A manager that frames the window but knows no full-screen state (twm) would keep its title
// bar over the page: the window leaves its care and covers the screen on its own. A manager still
// busy putting the window into its frame would take it back after the withdrawal, so that is
// waited for first; then the manager lets go of the withdrawn window by moving it back to the
// root.
void DisplayModes::cover_screen_unmanaged(int width, int height) {
  wait_for_manager([this] { return viewable(); });
  const bool focused = has_focus();
  XWithdrawWindow(display_, window_, DefaultScreen(display_));
  XSync(display_, False);
  wait_for_manager([this] { return !framed(); });
  set_override_redirect(true);
  XMoveResizeWindow(display_, window_, 0, 0, static_cast<unsigned>(width),
                    static_cast<unsigned>(height));
  XMapRaised(display_, window_);
  // Nobody hands the keyboard to a window that no manager looks after.
  if (focused) XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
}

void DisplayModes::return_to_manager() {
  XUnmapWindow(display_, window_);
  set_override_redirect(false);
  XMoveResizeWindow(display_, window_, windowed_x_, windowed_y_, page_width, page_height);
  XMapWindow(display_, window_);
}

// The size the server gives `window` now; false when it cannot say.
bool DisplayModes::size_of(Window window, int& width, int& height) const {
  Window root = 0;
  int x = 0, y = 0;
  unsigned w = 0, h = 0, border = 0, depth = 0;
  if (XGetGeometry(display_, window, &root, &x, &y, &w, &h, &border, &depth) == 0) return false;
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}

// The screen's size now. The connection's Screen keeps the size it had when the connection
// opened; the root window has the size the screen was given since (xrandr, a new monitor).
void DisplayModes::screen_size(int& width, int& height) const {
  if (!size_of(DefaultRootWindow(display_), width, height)) {
    width = DisplayWidth(display_, DefaultScreen(display_));
    height = DisplayHeight(display_, DefaultScreen(display_));
  }
}

// Asked of the manager directly rather than through glutFullScreen: freeglut keeps its own idea of
// whether the window is full screen, which goes wrong when the manager changes the state itself,
// and then refuses to ask again.
void DisplayModes::ask_manager_fullscreen(bool on) const {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window_;
  event.xclient.message_type = XInternAtom(display_, "_NET_WM_STATE", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = on ? 1 : 0;  // add or remove
  event.xclient.data.l[1] =
      static_cast<long>(XInternAtom(display_, "_NET_WM_STATE_FULLSCREEN", False));
  event.xclient.data.l[3] = 1;  // asked by an application
  XSendEvent(display_, DefaultRootWindow(display_), False,
             SubstructureRedirectMask | SubstructureNotifyMask, &event);
  XFlush(display_);
}

void DisplayModes::set_state(DisplayState next) {
  const bool was_windowed = state_ == DisplayState::windowed;
  state_ = next;
  if (next != DisplayState::windowed) fullscreen_state_ = next;
  if (next == DisplayState::windowed && !was_windowed) {
    if (override_redirect_) {
      return_to_manager();
    } else if (manager_does_fullscreen()) {
      ask_manager_fullscreen(false);
      glutReshapeWindow(page_width, page_height);
    } else {
      XMoveResizeWindow(display_, window_, windowed_x_, windowed_y_, page_width, page_height);
    }
  } else if (next != DisplayState::windowed && was_windowed) {
    int width = 0, height = 0;
    screen_size(width, height);
    if (manager_does_fullscreen()) {
      ask_manager_fullscreen(true);
    } else if (framed()) {
      cover_screen_unmanaged(width, height);
    } else {
      XMoveResizeWindow(display_, window_, 0, 0, static_cast<unsigned>(width),
                        static_cast<unsigned>(height));
      XRaiseWindow(display_, window_);
    }
  }
  glutPostRedisplay();
}

// A manager that keeps the window full screen follows by itself; a window outside any manager's
// care (no manager, or full screen under one that knows no full screen) is ours to move.
void DisplayModes::follow_screen_size() {
  int width = 0, height = 0;
  screen_size(width, height);
  centre_windowed(width, height);
  if (!override_redirect_ && framed()) return;
  if (state_ != DisplayState::windowed) {
    XMoveResizeWindow(display_, window_, 0, 0, static_cast<unsigned>(width),
                      static_cast<unsigned>(height));
  } else if (!override_redirect_) {
    XMoveWindow(display_, window_, windowed_x_, windowed_y_);
  }
}

// The manager may take the window out of full screen on its own (openbox does when another client
// unmaps the window and maps it again) or put it back: the next Alt+Enter starts from what the
// screen shows, windowed to full screen stretched, and full screen again is what the user had.
void DisplayModes::follow_manager(bool fullscreen) {
  if (override_redirect_ || !manager_does_fullscreen()) return;
  if (fullscreen == (state_ != DisplayState::windowed)) return;
  state_ = fullscreen ? fullscreen_state_ : DisplayState::windowed;
  glutPostRedisplay();
}

// freeglut reports a size as soon as it hears of one, also from a window manager that announces
// it (a synthetic ConfigureNotify, openbox's on the way back from full screen) before the server
// has made it; freeglut then stays silent when the server's own notice of the same size comes. So
// the frame is drawn for the size the server gives, and the services' word of the server's change
// brings the frame for the final size.
void DisplayModes::size_may_have_changed(int width, int height) {
  width_ = std::max(1, width);
  height_ = std::max(1, height);
  size_stale_ = true;
}

// A frame drawn for any other size than the drawable's is lost: the driver's buffer has the
// drawable's size, and whatever the smaller picture leaves out is what the window shows.
void DisplayModes::read_window_size() {
  int width = 0, height = 0;
  if (size_of(window_, width, height)) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
  }
}

FrameLayout DisplayModes::next_frame() {
  if (std::exchange(size_stale_, false)) read_window_size();
  const bool square = state_ == DisplayState::square || state_ == DisplayState::square_smooth;
  const bool smooth =
      state_ == DisplayState::stretched_smooth || state_ == DisplayState::square_smooth;
  FrameLayout frame{width_, height_, 0, 0, width_, height_, smooth};
  if (square) {
    // Square pixels: a whole-number scale when the page fits at least once, else the largest
    // that keeps the aspect; centred on black.
    double scale = std::min(static_cast<double>(width_) / page_width,
                            static_cast<double>(height_) / page_height);
    if (scale >= 1) scale = std::floor(scale);
    frame.width = static_cast<int>(std::lround(page_width * scale));
    frame.height = static_cast<int>(std::lround(page_height * scale));
    frame.x = (width_ - frame.width) / 2;
    frame.y = (height_ - frame.height) / 2;
  }
  return frame;
}

}  // namespace quordel
