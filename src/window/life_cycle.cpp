#include "window/life_cycle.h"

#include <pthread.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "platform/host.h"
#include "platform/steady_time.h"
#include "window/start.h"
#include "window/x_services.h"

namespace quordel {

namespace {

// How long the end waits for a thread that does not come (the logic deep in a computation, the
// GL driver stuck in a frame) before the process ends without it.
constexpr auto end_limit = std::chrono::seconds(2);

}  // namespace

void LifeCycle::wait_for_window() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return phase_ != Phase::starting; });
}

void LifeCycle::first_frame_shown() {
  std::lock_guard lock(mutex_);
  if (phase_ == Phase::starting) phase_ = Phase::running;
  changed_.notify_all();
}

// The end begins, unless it has: from now on the end waits for nobody past the deadline.
void LifeCycle::begin_end_locked() {
  if (phase_ >= Phase::ending) return;
  phase_ = Phase::ending;
  end_deadline_ = later_by(Clock::now(), end_limit);
  ending_ = true;
  changed_.notify_all();
}

int LifeCycle::exit_code_locked() const {
  return ended_by_user_ ? 0 : logic_exit_code_.value_or(0);
}

void LifeCycle::end_by_user() {
  {
    std::lock_guard lock(mutex_);
    ended_by_user_ = true;
    begin_end_locked();
  }
  request_exit(0);
  services_.wake();
}

// Waits until `done`, which `progress` rings for, but never past the end's deadline: then the
// process ends without whatever holds it up, with the exit code it has by then, after handing
// the clipboard over (a bounded wait). The services may stop under a thread that still uses them;
// they then do nothing. The kernel times the wait from its start: a condition variable's timed
// wait ends at a reading of the clock, which a clock set far off (faketime) puts in the past,
// where the wait spins, or decades ahead, where the fallback never comes.
template <class Done>
void LifeCycle::wait_within_end(std::unique_lock<std::mutex>& lock, Wakeup& progress, Done done) {
  while (!done()) {
    const auto left = std::clamp(span_between(Clock::now(), end_deadline_), SteadySpan::zero(),
                                 SteadySpan(end_limit));
    bool rung = false;
    if (left > SteadySpan::zero()) {
      lock.unlock();
      rung = progress.wait_for(std::chrono::ceil<std::chrono::milliseconds>(left));
      lock.lock();
    }
    if (rung || done()) continue;
    const int code = exit_code_locked();
    lock.unlock();
    services_.stop();
    std::fflush(nullptr);
    std::_Exit(code);
  }
}

void LifeCycle::run_logic_thread(const std::function<void()>& logic) {
  pthread_setname_np(pthread_self(), "quordel-logic");
  int code = 1;
  try {
    code = run_logic(logic);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "quordel: %s\n", error.what());
  }
  {
    std::lock_guard lock(mutex_);
    logic_exit_code_ = code;
    begin_end_locked();
    changed_.notify_all();
  }
  logic_returned_.notify();
  services_.wake();
  // A GL driver that never comes back from a frame holds the event loop for ever (llvmpipe does
  // when it could start only some of its threads); the end must not wait for it.
  std::unique_lock lock(mutex_);
  wait_within_end(lock, loop_left_, [this] { return phase_ == Phase::ended; });
}

bool LifeCycle::start_logic(const std::function<void()>& logic) {
  try {
    logic_thread_ = std::thread(&LifeCycle::run_logic_thread, this, std::cref(logic));
  } catch (const std::exception& error) {
    say_thread_failure(error);
    return false;
  }
  return true;
}

// However the loop ended, the logic stops at its next operation; give it a moment, but never let
// a logic that is deep in a computation hold the program open.
int LifeCycle::shut_down() {
  {
    std::lock_guard lock(mutex_);
    begin_end_locked();
    phase_ = Phase::ended;
    changed_.notify_all();
  }
  loop_left_.notify();
  request_exit(0);
  int exit_code;
  {
    std::unique_lock lock(mutex_);
    wait_within_end(lock, logic_returned_, [this] { return logic_exit_code_.has_value(); });
    exit_code = exit_code_locked();
  }
  services_.stop();  // hands the clipboard to a clipboard manager first
  logic_thread_.join();
  return exit_code;
}

}  // namespace quordel
