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
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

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
  std::fputs("usage: measure_probe watch|keys|press ... (see the source)\n", stderr);
  return 2;
}
