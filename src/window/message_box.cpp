/*
 * Shows a modal OK or Yes/No dialog drawn with Xlib on a connection opened just for it.
 * show_message_box opens that connection and drives a Box through its steps in order: the
 * constructor loads the font and picks the buttons, lay_out measures the text and places the
 * buttons and the window, create_window creates and maps the window, and wait_for_answer handles
 * events until there is an answer or give_up turns true. The Box owns the connection, and its
 * destructor frees the GC, the font and the window and then closes it. Every way of dismissing the
 * box without choosing answers as its close button does.
 */
#include "window/message_box.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <poll.h>

#include <algorithm>
#include <string>
#include <vector>

#include "window/alt_modifiers.h"

namespace quordel {

namespace {

// Layout sizes in pixels.
constexpr int margin = 16, button_width = 80, button_height = 26, button_gap = 16;

struct Button {
  const char* label;
  bool answer;
  int x = 0, y = 0;
  // Half-open: a click at x + button_width is outside the button.
  bool contains(int px, int py) const {
    return px >= x && px < x + button_width && py >= y && py < y + button_height;
  }
};

// "a\nb" gives {"a", "b"}, a trailing newline gives a final empty line, and empty text gives one
// empty line.
std::vector<std::string> split_lines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find('\n', start);
    lines.emplace_back(text.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return lines;
}

// Scaling by 257 maps 8-bit channels onto X's 16-bit range, so 0xFF becomes 0xFFFF. If the colour
// cannot be allocated, light colours (channel sum above 384, such as 3 × 0xE0 = 672) fall back to
// white and others to black.
unsigned long rgb(Display* display, int screen, unsigned short r, unsigned short g,
                  unsigned short b) {
  XColor colour{};
  colour.red = static_cast<unsigned short>(r * 257);
  colour.green = static_cast<unsigned short>(g * 257);
  colour.blue = static_cast<unsigned short>(b * 257);
  if (XAllocColor(display, DefaultColormap(display, screen), &colour)) return colour.pixel;
  return r + g + b > 3 * 128 ? WhitePixel(display, screen) : BlackPixel(display, screen);
}

// The box's steps, in the order show_message_box takes them.
class Box {
 public:
  Box(Display* display, BoxButtons kind)
      : display_(display),
        screen_(DefaultScreen(display)),
        has_no_(kind == BoxButtons::yes_no),
        alt_(read_alt_modifiers(display)) {
    // Without the "fixed" font, the fallback metrics are an ascent of 11, a line height of 14, and
    // 6 pixels per character in text_width.
    font_ = XLoadQueryFont(display_, "fixed");
    ascent_ = font_ ? font_->ascent : 11;
    line_height_ = font_ ? font_->ascent + font_->descent : 14;
    if (has_no_) {
      buttons_ = {{"Yes", true}, {"No", false}};
    } else {
      buttons_ = {{"OK", true}};
    }
  }

  // The text's lines above a row of buttons, centred on the screen.
  void lay_out(std::string_view text) {
    lines_ = split_lines(text);
    for (const auto& line : lines_) width_ = std::max(width_, text_width(line));
    // Two buttons give 2 × (80 + 16) - 16 = 176; one gives 80.
    const int buttons_width =
        static_cast<int>(buttons_.size()) * (button_width + button_gap) - button_gap;
    // The content is at least 240 wide, so a short one-button box is 240 + 32 = 272 pixels.
    width_ = std::max({width_, buttons_width, 240}) + 2 * margin;
    const int text_height = static_cast<int>(lines_.size()) * line_height_;
    height_ = margin + text_height + margin + button_height + margin;
    int bx = (width_ - buttons_width) / 2;
    for (auto& button : buttons_) {
      button.x = bx;
      button.y = height_ - margin - button_height;
      bx += button_width + button_gap;
    }
    // Clamped at 0, so a box larger than the screen starts at its top-left corner.
    x_ = std::max(0, (DisplayWidth(display_, screen_) - width_) / 2);
    y_ = std::max(0, (DisplayHeight(display_, screen_) - height_) / 2);
  }

  // A fixed-size dialog window with its title, closable through the window manager.
  void create_window(std::string_view title) {
    face_ = rgb(display_, screen_, 0xE0, 0xE0, 0xE0);
    ink_ = BlackPixel(display_, screen_);
    button_face_ = rgb(display_, screen_, 0xF8, 0xF8, 0xF8);
    window_ = XCreateSimpleWindow(display_, RootWindow(display_, screen_), x_, y_,
                                  static_cast<unsigned>(width_), static_cast<unsigned>(height_), 1,
                                  ink_, face_);
    // StructureNotifyMask brings the MapNotify and DestroyNotify events that handle relies on.
    XSelectInput(display_, window_,
                 ExposureMask | KeyPressMask | ButtonPressMask | StructureNotifyMask);
    set_title(title);
    const Atom dialog = XInternAtom(display_, "_NET_WM_WINDOW_TYPE_DIALOG", False);
    XChangeProperty(display_, window_, XInternAtom(display_, "_NET_WM_WINDOW_TYPE", False), XA_ATOM,
                    32, PropModeReplace, reinterpret_cast<const unsigned char*>(&dialog), 1);
    // Equal minimum and maximum sizes keep a window manager from resizing the box.
    fix_size();
    delete_window_ = XInternAtom(display_, "WM_DELETE_WINDOW", False);
    // With the protocol set, a manager's close arrives as a ClientMessage that handle turns into
    // an answer.
    XSetWMProtocols(display_, window_, &delete_window_, 1);
    gc_ = XCreateGC(display_, window_, 0, nullptr);
    if (font_) XSetFont(display_, gc_, font_->fid);
    // The flush sends the requests before the loop waits on the socket.
    XMapRaised(display_, window_);
    XFlush(display_);
  }

  // Until an answer, or until `give_up` turns true (then No).
  bool wait_for_answer(const std::atomic<bool>* give_up, const std::function<void()>& on_break) {
    while (!answered_) {
      if (give_up != nullptr && give_up->load()) break;
      // With nothing queued, the socket is polled for at most 50 ms, so give_up is checked at
      // least that often even when no events come.
      if (XPending(display_) == 0) {
        pollfd fd{ConnectionNumber(display_), POLLIN, 0};
        poll(&fd, 1, 50);
        continue;
      }
      XEvent event;
      XNextEvent(display_, &event);
      handle(event, on_break);
    }
    // After giving up with no answer, yes_ is still false, so the result is No.
    return yes_;
  }

  ~Box() {
    if (gc_) XFreeGC(display_, gc_);
    if (font_) XFreeFont(display_, font_);
    // window_ is 0 once a DestroyNotify has reported the window gone, so it is not destroyed a
    // second time.
    if (window_) XDestroyWindow(display_, window_);
    XCloseDisplay(display_);
  }
  Box(const Box&) = delete;
  Box& operator=(const Box&) = delete;

 private:
  int text_width(const std::string& s) const {
    return font_ ? XTextWidth(font_, s.data(), static_cast<int>(s.size()))
                 : 6 * static_cast<int>(s.size());
  }

  void set_title(std::string_view title) {
    const std::string text(title);
    // WM_NAME is set for older managers; _NET_WM_NAME carries the same bytes as UTF-8.
    XStoreName(display_, window_, text.c_str());
    XChangeProperty(display_, window_, XInternAtom(display_, "_NET_WM_NAME", False),
                    XInternAtom(display_, "UTF8_STRING", False), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(text.data()),
                    static_cast<int>(text.size()));
  }

  void fix_size() {
    XSizeHints* hints = XAllocSizeHints();
    if (!hints) return;
    hints->flags = PPosition | PMinSize | PMaxSize;
    hints->x = x_;
    hints->y = y_;
    hints->min_width = hints->max_width = width_;
    hints->min_height = hints->max_height = height_;
    XSetWMNormalHints(display_, window_, hints);
    XFree(hints);
  }

  void draw() {
    XSetForeground(display_, gc_, ink_);
    for (std::size_t i = 0; i < lines_.size(); ++i) {
      // The baseline of line i lies at margin + i × line_height_ + ascent_.
      XDrawString(display_, window_, gc_, margin,
                  margin + static_cast<int>(i) * line_height_ + ascent_, lines_[i].data(),
                  static_cast<int>(lines_[i].size()));
    }
    for (const auto& button : buttons_) {
      XSetForeground(display_, gc_, button_face_);
      XFillRectangle(display_, window_, gc_, button.x, button.y, button_width, button_height);
      XSetForeground(display_, gc_, ink_);
      XDrawRectangle(display_, window_, gc_, button.x, button.y, button_width - 1,
                     button_height - 1);
      const std::string label = button.label;
      XDrawString(display_, window_, gc_, button.x + (button_width - text_width(label)) / 2,
                  button.y + (button_height - line_height_) / 2 + ascent_, label.data(),
                  static_cast<int>(label.size()));
    }
    XFlush(display_);
  }

  void answer(bool value) {
    answered_ = true;
    yes_ = value;
  }
  // However the box goes (closed by a window manager or Alt+F4, destroyed by another client, or
  // Escape), it answers as its close button does: OK for a box with one button, else No.
  void answer_closed() { answer(!has_no_); }

  void handle(XEvent& event, const std::function<void()>& on_break) {
    switch (event.type) {
      case Expose:
        // Only the last Expose of a series redraws, so a burst of exposures draws once.
        if (event.xexpose.count == 0) draw();
        break;
      case MapNotify:
        // With no window manager nobody gives the box the keyboard; take it.
        XSetInputFocus(display_, window_, RevertToPointerRoot, CurrentTime);
        break;
      case KeyPress:
        on_key(event.xkey, on_break);
        break;
      case ButtonPress:
        // Only the left mouse button answers.
        if (event.xbutton.button == Button1) {
          for (const auto& button : buttons_) {
            if (button.contains(event.xbutton.x, event.xbutton.y)) answer(button.answer);
          }
        }
        break;
      case ClientMessage:
        if (static_cast<Atom>(event.xclient.data.l[0]) == delete_window_) answer_closed();
        break;
      case DestroyNotify:
        // Destroyed by another client: there is nothing left to wait on, nor to destroy.
        if (event.xdestroywindow.window == window_) {
          window_ = 0;
          answer_closed();
        }
        break;
      default:
        break;
    }
  }

  void on_key(XKeyEvent& key, const std::function<void()>& on_break) {
    char buffer[8];
    KeySym keysym = NoSymbol;
    XLookupString(&key, buffer, sizeof buffer, &keysym, nullptr);
    const bool ctrl_break = keysym == XK_Break || (keysym == XK_Pause && (key.state & ControlMask));
    // With no window manager, Alt+F4 reaches the box itself: it closes it as a manager would.
    const bool alt_f4 = keysym == XK_F4 && (key.state & alt_);
    // Without on_break, Ctrl+Break falls to the close branch below, which for an OK box answers
    // true.
    if (ctrl_break && on_break) {
      on_break();
      answer(false);
    } else if (keysym == XK_Return || keysym == XK_KP_Enter || keysym == XK_y || keysym == XK_Y) {
      answer(true);
    } else if (ctrl_break || alt_f4 || keysym == XK_Escape || keysym == XK_n || keysym == XK_N) {
      answer_closed();
    }
  }

  Display* display_;
  int screen_;
  bool has_no_;
  unsigned alt_;  // the modifiers that Alt sets, read as the box opens
  XFontStruct* font_ = nullptr;
  int ascent_ = 0, line_height_ = 0;
  std::vector<std::string> lines_;
  std::vector<Button> buttons_;
  int width_ = 0, height_ = 0, x_ = 0, y_ = 0;
  unsigned long face_ = 0, ink_ = 0, button_face_ = 0;
  Window window_ = 0;
  GC gc_ = nullptr;
  Atom delete_window_ = None;
  // No answer yet; `answered_` turns true with the answer in `yes_`.
  bool answered_ = false, yes_ = false;
};

}  // namespace

bool show_message_box(std::string_view title, std::string_view text, BoxButtons kind,
                      const std::atomic<bool>* give_up, const std::function<void()>& on_break) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return false;
  // The box takes over the connection and closes it when it goes out of scope, on every return
  // path.
  Box box(display, kind);
  box.lay_out(text);
  box.create_window(title);
  return box.wait_for_answer(give_up, on_break);
}

}  // namespace quordel
