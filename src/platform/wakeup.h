// A wake-up call between threads, with a wait that the kernel times from the moment it starts.
// A timed wait of std::condition_variable ends at a reading of the monotonic clock instead: with
// a clock set far off (faketime) that end lies in the past, where the wait returns at once and a
// loop around it spins, or so far ahead that it never comes. No clock reading goes in here.
#pragma once

#include <chrono>

namespace quordel {

class Wakeup {
 public:
  Wakeup();
  ~Wakeup();
  Wakeup(const Wakeup&) = delete;
  Wakeup& operator=(const Wakeup&) = delete;

  // From any thread: ends the wait under way, or else the next one, at once.
  void notify();
  // Until notified or for `timeout`; true when notified. Every notification given since the
  // last wait is taken by this one.
  bool wait_for(std::chrono::milliseconds timeout);

 private:
  int descriptor_ = -1;
};

}  // namespace quordel
