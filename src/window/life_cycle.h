// The window's life across its three threads: freeglut's event loop on the process's first
// thread, the logic on a thread of its own, and the services (x_services.h). The life only moves
// forward, and its end waits for no thread past a deadline: a logic deep in a computation, or a GL
// driver stuck in a frame, never holds the program open.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/wakeup.h"

namespace quordel {

class XServices;

class LifeCycle {
 public:
  explicit LifeCycle(XServices& services) : services_(services) {}
  LifeCycle(const LifeCycle&) = delete;
  LifeCycle& operator=(const LifeCycle&) = delete;

  // The logic waits here until the first frame is on the screen.
  void wait_for_window();
  // From the event loop: its first frame is on the screen.
  void first_frame_shown();
  // Closed, Alt+F4 or Ctrl+Break, from any thread: exit code 0 whatever the logic was in the
  // middle of; the logic stops at its next operation and the event loop leaves at its next frame.
  void end_by_user();
  // True from the moment the end begins, for those that only poll it and must not wait for a
  // lock: the frames, the services' ticks, a message box.
  const std::atomic<bool>& ending() const { return ending_; }

  // Runs the logic on a thread of its own; its return begins the end. False (said why) when no
  // thread can be had.
  bool start_logic(const std::function<void()>& logic);
  // Once the event loop has left, however the end began: gives the logic a moment to stop, hands
  // the clipboard over and stops the services. Returns the process's exit code.
  int shut_down();

 private:
  enum class Phase {
    starting,  // no frame shown yet: the logic's wait_for_window waits
    running,   // the first frame is on the screen
    ending,    // closed, Alt+F4, Ctrl+Break or the logic returned: the loop leaves at its next
               // frame, the logic's waits and a message box give up
    ended,     // the event loop has left
  };
  using Clock = std::chrono::steady_clock;

  void begin_end_locked();
  int exit_code_locked() const;
  template <class Done>
  void wait_within_end(std::unique_lock<std::mutex>& lock, Wakeup& progress, Done done);
  void run_logic_thread(const std::function<void()>& logic);

  XServices& services_;
  std::thread logic_thread_;
  std::mutex mutex_;
  std::condition_variable changed_;
  Phase phase_ = Phase::starting;       // guarded by mutex_; every move told on changed_
  Clock::time_point end_deadline_;      // guarded by mutex_; set as the phase turns to ending
  bool ended_by_user_ = false;          // guarded by mutex_
  std::optional<int> logic_exit_code_;  // guarded by mutex_; once the logic has returned
  // Rung as the loop leaves (phase ended) and as the logic returns, each for its one waiter in
  // wait_within_end.
  Wakeup loop_left_, logic_returned_;
  std::atomic<bool> ending_{false};  // set with the move to ending
};

}  // namespace quordel
