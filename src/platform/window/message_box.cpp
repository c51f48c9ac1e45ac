/*
 * Shows a small X11 dialog on a display connection of its own and blocks until it is answered. It
 * returns true for Yes or OK, and false for No, when no display opens, or when give_up turns true
 * first. The text is split at newlines and measured to size the window, and the buttons are
 * centred along its bottom. The window manager is asked to keep that size and treat the window as
 * a dialog. An event loop redraws on Expose and turns keys, clicks and a close request into the
 * answer. Everything created is freed before returning.
 */
#include "platform/window/message_box.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <poll.h>

#include <algorithm>
#include <string>
#include <vector>

namespace quordel {

namespace {

constexpr int margin = 16, button_width = 80, button_height = 26, button_gap = 16;

// answer is what a click returns; x and y are filled in by the layout.
struct Button {
  const char* label;
  bool answer;
  int x = 0, y = 0;
  bool contains(int px, int py) const {
    return px >= x && px < x + button_width && py >= y && py < y + button_height;
  }
};

// Each newline starts a new line, so "a\n" gives "a" and "", and empty text gives one empty line.
std::vector<std::string> split_lines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find('\n', start);
    // With end at npos the count is npos too, which takes the rest of the text.
    lines.emplace_back(text.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return lines;
}

// Scales 8-bit components by 257 to X's 16 bits (0xE0 becomes 0xE0E0). Without a free colour it
// falls back to white when the sum tops 384, otherwise black.
unsigned long rgb(Display* display, int screen, unsigned short r, unsigned short g,
                  unsigned short b) {
  XColor colour{};
  colour.red = static_cast<unsigned short>(r * 257);
  colour.green = static_cast<unsigned short>(g * 257);
  colour.blue = static_cast<unsigned short>(b * 257);
  if (XAllocColor(display, DefaultColormap(display, screen), &colour)) return colour.pixel;
  return r + g + b > 3 * 128 ? WhitePixel(display, screen) : BlackPixel(display, screen);
}

}  // namespace

bool show_message_box(std::string_view title, std::string_view text, BoxButtons kind,
                      const std::atomic<bool>* give_up) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return false;
  const int screen = DefaultScreen(display);

  XFontStruct* font = XLoadQueryFont(display, "fixed");
  // Without the "fixed" font, fallback metrics of 11 px ascent, 14 px lines and 6 px per character
  // are used.
  const int ascent = font ? font->ascent : 11,
            line_height = font ? font->ascent + font->descent : 14;
  auto text_width = [&](const std::string& s) {
    return font ? XTextWidth(font, s.data(), static_cast<int>(s.size()))
                : 6 * static_cast<int>(s.size());
  };

  const std::vector<std::string> lines = split_lines(text);
  std::vector<Button> buttons;
  if (kind == BoxButtons::yes_no) {
    buttons = {{"Yes", true}, {"No", false}};
  } else {
    buttons = {{"OK", true}};
  }

  int width = 0;
  for (const auto& line : lines) width = std::max(width, text_width(line));
  const int buttons_width =
      static_cast<int>(buttons.size()) * (button_width + button_gap) - button_gap;
  // For example, short text with Yes and No: the buttons span 2 × 96 − 16 = 176, so the width is
  // 240 + 32 = 272.
  width = std::max({width, buttons_width, 240}) + 2 * margin;
  const int text_height = static_cast<int>(lines.size()) * line_height;
  // One 14 px line gives 16 + 14 + 16 + 26 + 16 = 88.
  const int height = margin + text_height + margin + button_height + margin;
  // In that 272-wide box, Yes starts at 48 and No at 144.
  int bx = (width - buttons_width) / 2;
  for (auto& button : buttons) {
    button.x = bx;
    button.y = height - margin - button_height;
    bx += button_width + button_gap;
  }

  const unsigned long face = rgb(display, screen, 0xE0, 0xE0, 0xE0);
  const unsigned long ink = BlackPixel(display, screen);
  const unsigned long button_face = rgb(display, screen, 0xF8, 0xF8, 0xF8);
  // Centred on the screen, but never at a negative position when the box is larger.
  const int x = std::max(0, (DisplayWidth(display, screen) - width) / 2);
  const int y = std::max(0, (DisplayHeight(display, screen) - height) / 2);
  const Window window =
      XCreateSimpleWindow(display, RootWindow(display, screen), x, y, static_cast<unsigned>(width),
                          static_cast<unsigned>(height), 1, ink, face);
  XSelectInput(display, window,
               ExposureMask | KeyPressMask | ButtonPressMask | StructureNotifyMask);

  const std::string title_text(title);
  XStoreName(display, window, title_text.c_str());
  XChangeProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False),
                  XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(title_text.data()),
                  static_cast<int>(title_text.size()));
  const Atom dialog = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
  XChangeProperty(display, window, XInternAtom(display, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(&dialog), 1);
  // Equal minimum and maximum sizes keep the window from being resized.
  XSizeHints* hints = XAllocSizeHints();
  if (hints) {
    hints->flags = PPosition | PMinSize | PMaxSize;
    hints->x = x;
    hints->y = y;
    hints->min_width = hints->max_width = width;
    hints->min_height = hints->max_height = height;
    XSetWMNormalHints(display, window, hints);
    XFree(hints);
  }
  // Registering WM_DELETE_WINDOW makes the close button arrive as a ClientMessage instead of
  // ending the connection.
  Atom delete_window = XInternAtom(display, "WM_DELETE_WINDOW", False);
  XSetWMProtocols(display, window, &delete_window, 1);

  GC gc = XCreateGC(display, window, 0, nullptr);
  if (font) XSetFont(display, gc, font->fid);
  XMapRaised(display, window);

  auto draw = [&] {
    XSetForeground(display, gc, ink);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      XDrawString(display, window, gc, margin, margin + static_cast<int>(i) * line_height + ascent,
                  lines[i].data(), static_cast<int>(lines[i].size()));
    }
    for (const auto& button : buttons) {
      XSetForeground(display, gc, button_face);
      XFillRectangle(display, window, gc, button.x, button.y, button_width, button_height);
      XSetForeground(display, gc, ink);
      XDrawRectangle(display, window, gc, button.x, button.y, button_width - 1, button_height - 1);
      const std::string label = button.label;
      XDrawString(display, window, gc, button.x + (button_width - text_width(label)) / 2,
                  button.y + (button_height - line_height) / 2 + ascent, label.data(),
                  static_cast<int>(label.size()));
    }
    XFlush(display);
  };

  // No answer yet; `answered` turns true with the answer in `yes`.
  bool answered = false, yes = false;
  auto answer = [&](bool value) {
    answered = true;
    yes = value;
  };
  const bool has_no = kind == BoxButtons::yes_no;
  XFlush(display);
  while (!answered) {
    // Checked every turn, so give_up is noticed within about 50 ms; breaking out leaves yes false.
    if (give_up != nullptr && give_up->load()) break;
    if (XPending(display) == 0) {
      pollfd fd{ConnectionNumber(display), POLLIN, 0};
      poll(&fd, 1, 50);
      continue;
    }
    XEvent event;
    XNextEvent(display, &event);
    switch (event.type) {
      case Expose:
        // Only the last Expose of a series redraws, and it redraws everything.
        if (event.xexpose.count == 0) draw();
        break;
      case MapNotify:
        // With no window manager nobody gives the box the keyboard; take it.
        XSetInputFocus(display, window, RevertToPointerRoot, CurrentTime);
        break;
      case KeyPress: {
        char buffer[8];
        KeySym keysym = NoSymbol;
        XLookupString(&event.xkey, buffer, sizeof buffer, &keysym, nullptr);
        // Return, Enter and y answer true even in an OK box.
        if (keysym == XK_Return || keysym == XK_KP_Enter || keysym == XK_y || keysym == XK_Y) {
          answer(true);
        } else if (keysym == XK_Escape || keysym == XK_n || keysym == XK_N) {
          // Escape and n give No in a Yes/No box, but OK in an OK box.
          answer(!has_no);
        }
        break;
      }
      case ButtonPress:
        if (event.xbutton.button == Button1) {
          for (const auto& button : buttons) {
            // Clicks outside every button change nothing.
            if (button.contains(event.xbutton.x, event.xbutton.y)) answer(button.answer);
          }
        }
        break;
      case ClientMessage:
        // Closing the window counts the same as Escape.
        if (static_cast<Atom>(event.xclient.data.l[0]) == delete_window) answer(!has_no);
        break;
      default:
        break;
    }
  }

  XFreeGC(display, gc);
  if (font) XFreeFont(display, font);
  XDestroyWindow(display, window);
  XCloseDisplay(display);
  return yes;
}

}  // namespace quordel
