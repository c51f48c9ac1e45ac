// The window's five display states, which Alt+Enter steps through, and how each is had from
// whatever looks after the window: a window manager that knows the full-screen state (asked, and
// its word read back), one that frames windows but knows no full screen (twm: the window leaves its
// care), or no manager at all. Full screen follows the screen's size, and the frame is drawn for
// the size the server gives the window, which a manager may announce before the server has made it.
// Event-loop thread only.
#pragma once

#include <X11/Xlib.h>

#include "platform/platform.h"

namespace quordel {

enum class DisplayState { windowed, stretched, stretched_smooth, square, square_smooth };
inline constexpr int display_state_count = 5;

// What the next frame draws: the window's size, and the page's place in it (in GL's window
// coordinates), smoothed or not.
struct FrameLayout {
  int window_width, window_height;
  int x, y, width, height;
  bool smooth;
};

class DisplayModes {
 public:
  // Before the window exists: the windowed place is the page centred on a screen of this size.
  void centre_windowed(int screen_width, int screen_height);
  int windowed_x() const { return windowed_x_; }
  int windowed_y() const { return windowed_y_; }
  // Once the window exists; it starts windowed.
  void attach(Display* display, Window window);

  // Alt+Enter: the next state, windowed again after square pixels smoothed.
  void step();
  // The logic's set_fullscreen: full screen stretched.
  void go_fullscreen();
  // The screen changed its size: full screen covers the new screen, the windowed place is centred
  // on it.
  void follow_screen_size();
  // The window manager's _NET_WM_STATE now says full screen, or not.
  void follow_manager(bool fullscreen);

  // freeglut reported a size, or the services saw the server resize the window: the size is read
  // from the server before the next frame. `width` x `height` stands in if the server cannot say.
  void size_may_have_changed(int width, int height);
  void size_may_have_changed() { size_stale_ = true; }
  FrameLayout next_frame();

 private:
  void set_state(DisplayState next);
  bool manager_does_fullscreen() const;
  bool framed() const;
  bool has_focus() const;
  bool viewable() const;
  void set_override_redirect(bool on);
  void cover_screen_unmanaged(int width, int height);
  void return_to_manager();
  bool size_of(Window window, int& width, int& height) const;
  void screen_size(int& width, int& height) const;
  void ask_manager_fullscreen(bool on) const;
  void read_window_size();

  Display* display_ = nullptr;  // freeglut's connection
  Window window_ = 0;
  DisplayState state_ = DisplayState::windowed;
  DisplayState fullscreen_state_ = DisplayState::stretched;  // the last one the user had
  int windowed_x_ = 0, windowed_y_ = 0;
  bool override_redirect_ = false;  // full screen under a manager that knows no full screen
  // The window's size as the server has it, which the frame is drawn for.
  int width_ = page_width, height_ = page_height;
  bool size_stale_ = true;
};

}  // namespace quordel
