// scripts/measure-window's eyes and fingers on the X server: screenshots of the whole screen
// taken every 2 ms with XGetImage, and keys sent through XTest, both far quicker than a tool run
// for each. Times are CLOCK_MONOTONIC seconds (Python's time.monotonic) or milliseconds.
//
//   measure_probe watch SETTLE_MS TIMEOUT_MS   prints "ready" once it has the screen, then
//       "first T" at the first change and "settled T" when the screen has stood still for
//       SETTLE_MS, T being when that last picture appeared; "timeout" when TIMEOUT_MS ran out.
//   measure_probe keys SETTLE_MS TIMEOUT_MS KEYSYM...   for each key, from a still screen: press
//       and release it, then print "key NAME FIRST_MS FINAL_MS": the first change and the last
//       picture (still for SETTLE_MS), since the press; "key NAME none" when nothing changed.
//   measure_probe press KEYSYM...   only sends the keys, 100 ms apart.
//   measure_probe redraws COUNT TIMEOUT_MS   asks the window under the middle of the screen to
//       redraw COUNT times with a synthetic Expose, as a window manager's uncovering would, each
//       once the window has received the whole of the frame before (the area the Damage extension
//       reports put on it). Prints "window WxH" and "redraws R", R being whole frames received
//       (of which no more than COUNT are answers); fails when a frame is TIMEOUT_MS late.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto poll_interval = std::chrono::milliseconds(2);

double seconds(Clock::time_point t) {
  return std::chrono::duration<double>(t.time_since_epoch()).count();
}

double milliseconds_between(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

class ScreenGrabber {
 public:
  explicit ScreenGrabber(Display* display) : display_(display), root_(DefaultRootWindow(display)) {
    width_ = static_cast<unsigned>(DisplayWidth(display, DefaultScreen(display)));
    height_ = static_cast<unsigned>(DisplayHeight(display, DefaultScreen(display)));
  }

  // The whole screen's pixels as the server has them now.
  std::vector<char> grab() {
    XImage* image = XGetImage(display_, root_, 0, 0, width_, height_, AllPlanes, ZPixmap);
    if (image == nullptr) return {};
    std::vector<char> pixels(image->data,
                             image->data + static_cast<std::size_t>(image->bytes_per_line) *
                                               static_cast<std::size_t>(image->height));
    XDestroyImage(image);
    return pixels;
  }

 private:
  Display* display_;
  Window root_;
  unsigned width_, height_;
};

struct Change {
  bool changed = false;
  Clock::time_point first, last;  // the first change, and when the final picture appeared
};

// Polls until the screen differs from `before` and then stands still for `settle`, or until
// `timeout` after `start` passes with no change at all.
Change follow(ScreenGrabber& screen, std::vector<char> before, Clock::time_point start,
              std::chrono::milliseconds settle, std::chrono::milliseconds timeout) {
  Change change;
  auto next = Clock::now();
  while (true) {
    std::this_thread::sleep_until(next);
    next += poll_interval;
    const auto taken = Clock::now();
    std::vector<char> now = screen.grab();
    if (now != before) {
      if (!change.changed) change.first = taken;
      change.changed = true;
      change.last = taken;
      before = std::move(now);
    } else if (change.changed && taken - change.last >= settle) {
      return change;
    }
    if (!change.changed && taken - start >= timeout) return change;
    if (taken - start >= timeout + settle * 10) return change;  // never stands still
  }
}

void send_key(Display* display, const char* name) {
  const KeySym keysym = XStringToKeysym(name);
  const KeyCode code = keysym == NoSymbol ? 0 : XKeysymToKeycode(display, keysym);
  if (code == 0) {
    std::fprintf(stderr, "measure_probe: no key %s\n", name);
    std::exit(2);
  }
  XTestFakeKeyEvent(display, code, True, CurrentTime);
  XTestFakeKeyEvent(display, code, False, CurrentTime);
  XFlush(display);
}

// Counts the pixels put on one window, as many times as they are put.
class DamageCounter {
 public:
  DamageCounter(Display* display, Window window) : display_(display) {
    int error_base;
    if (!XDamageQueryExtension(display, &event_base_, &error_base)) {
      std::fputs("measure_probe: the server has no Damage\n", stderr);
      std::exit(2);
    }
    damage_ = XDamageCreate(display, window, XDamageReportRawRectangles);
    XSync(display, False);
  }
  ~DamageCounter() { XDamageDestroy(display_, damage_); }
  DamageCounter(const DamageCounter&) = delete;
  DamageCounter& operator=(const DamageCounter&) = delete;

  // Reads what the server has reported, waiting until at least `area` pixels in all were put or
  // until `deadline`; false when the deadline came first.
  bool wait_for(double area, Clock::time_point deadline) {
    while (true) {
      while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        if (event.type != event_base_ + XDamageNotify) continue;
        const auto& notify = reinterpret_cast<const XDamageNotifyEvent&>(event);
        area_ += static_cast<double>(notify.area.width) * notify.area.height;
      }
      if (area_ >= area) return true;
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
      if (left.count() <= 0) return false;
      pollfd fd{ConnectionNumber(display_), POLLIN, 0};
      poll(&fd, 1, static_cast<int>(left.count()));
    }
  }

  double area() const { return area_; }

 private:
  Display* display_;
  int event_base_ = 0;
  Damage damage_ = 0;
  double area_ = 0;
};

void send_expose(Display* display, Window window, int width, int height) {
  XEvent expose{};
  expose.xexpose.type = Expose;
  expose.xexpose.window = window;
  expose.xexpose.width = width;
  expose.xexpose.height = height;
  XSendEvent(display, window, False, ExposureMask, &expose);
  XFlush(display);
}

int redraws(Display* display, int count, std::chrono::milliseconds timeout) {
  Window root, window = None;
  int root_x, root_y, x, y;
  unsigned mask;
  XQueryPointer(display, DefaultRootWindow(display), &root, &window, &root_x, &root_y, &x, &y,
                &mask);
  XWindowAttributes attributes;
  if (window == None || XGetWindowAttributes(display, window, &attributes) == 0) {
    std::fputs("measure_probe: no window under the middle of the screen\n", stderr);
    return 1;
  }
  DamageCounter damage(display, window);
  // The server reports a window's visible area once when the count begins.
  damage.wait_for(0, Clock::now());
  const double before = damage.area();
  const double frame = static_cast<double>(attributes.width) * attributes.height;
  // A frame drawn meanwhile on the window's own account counts as well; the next request then
  // waits for one more whole frame from where the count stands.
  for (int i = 0; i < count; ++i) {
    damage.wait_for(0, Clock::now());
    const double wanted = damage.area() + frame;
    send_expose(display, window, attributes.width, attributes.height);
    if (!damage.wait_for(wanted, Clock::now() + timeout)) {
      std::fprintf(stderr, "measure_probe: no frame %d within %d ms\n", i + 1,
                   static_cast<int>(timeout.count()));
      return 1;
    }
  }
  std::printf("window %dx%d\nredraws %.2f\n", attributes.width, attributes.height,
              (damage.area() - before) / frame);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fputs("measure_probe: cannot open the display\n", stderr);
    return 2;
  }
  int event_base, error_base, major, minor;
  if (!XTestQueryExtension(display, &event_base, &error_base, &major, &minor)) {
    std::fputs("measure_probe: the server has no XTest\n", stderr);
    return 2;
  }
  // Without a window manager the keyboard follows the pointer: keep it over the middle.
  XTestFakeMotionEvent(display, -1, DisplayWidth(display, DefaultScreen(display)) / 2,
                       DisplayHeight(display, DefaultScreen(display)) / 2, CurrentTime);
  XSetInputFocus(display, PointerRoot, RevertToPointerRoot, CurrentTime);
  XSync(display, False);
  ScreenGrabber screen(display);

  if (command == "watch" && argc == 4) {
    const std::chrono::milliseconds settle(std::atoi(argv[2])), timeout(std::atoi(argv[3]));
    std::vector<char> before = screen.grab();
    const auto start = Clock::now();
    std::printf("ready\n");
    std::fflush(stdout);
    const Change change = follow(screen, std::move(before), start, settle, timeout);
    if (!change.changed) {
      std::printf("timeout\n");
      return 1;
    }
    std::printf("first %.6f\nsettled %.6f\n", seconds(change.first), seconds(change.last));
    return 0;
  }
  if (command == "keys" && argc >= 5) {
    const std::chrono::milliseconds settle(std::atoi(argv[2])), timeout(std::atoi(argv[3]));
    for (int i = 4; i < argc; ++i) {
      std::vector<char> before = screen.grab();
      const auto pressed = Clock::now();
      send_key(display, argv[i]);
      const Change change = follow(screen, std::move(before), pressed, settle, timeout);
      if (change.changed) {
        std::printf("key %s %.3f %.3f\n", argv[i], milliseconds_between(pressed, change.first),
                    milliseconds_between(pressed, change.last));
      } else {
        std::printf("key %s none\n", argv[i]);
      }
      std::fflush(stdout);
    }
    return 0;
  }
  if (command == "press" && argc >= 3) {
    for (int i = 2; i < argc; ++i) {
      send_key(display, argv[i]);
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return 0;
  }
  if (command == "redraws" && argc == 4) {
    return redraws(display, std::atoi(argv[2]), std::chrono::milliseconds(std::atoi(argv[3])));
  }
  std::fputs("usage: measure_probe watch|keys|press|redraws ... (see the source)\n", stderr);
  return 2;
}
