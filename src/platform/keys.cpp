// The key buffer shared with the window's event thread, Pause, and the exit request.
#include <array>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "platform/core.h"
#include "platform/wakeup.h"

namespace quordel {
namespace detail {
namespace {

struct Key {
  std::uint8_t character;  // 0 for a key without a character code
  std::uint8_t scan_code;
};

// Sixteen slots, one always free: at most fifteen keys wait.
constexpr int key_slots = 16;

std::mutex mutex_;
std::condition_variable changed_;
// read_key's timed wait, which a condition variable would end at a reading of the clock; rung
// with every change that changed_ announces. Made at its first use, long after the program has
// put its standard descriptors in place: made before main, its descriptor could become a closed
// stderr's.
Wakeup& changed_wakeup() {
  static Wakeup wakeup;
  return wakeup;
}
std::array<Key, key_slots> ring_{};
int head_ = 0, tail_ = 0;  // guarded by mutex_
bool paused_ = false;      // guarded by mutex_
int exit_code_ = 0;        // guarded by mutex_, written once before exit_requested_
// Mirrors of the guarded flags, so that an operation tests them without taking the lock.
std::atomic<bool> pause_flag_{false};
std::atomic<bool> exit_requested_{false};
std::atomic<std::uint64_t> idle_polls_{0};
std::atomic<bool> waiting_for_key_{false};
std::atomic<std::int64_t> idle_wait_ms_{default_idle_key_wait.count()};

// The logic thread's own view of its waiting, told to the host when it changes. Atomics only
// because a test resets them from its own thread between runs.
std::atomic<bool> logic_waits_{false};
std::atomic<std::uint64_t> version_at_wait_{0};
// Empty polls in a row with the page unchanged: past a few, the logic is idle and may wait long.
std::atomic<int> quiet_polls_{0};
constexpr int quick_polls = 4;

int waiting_keys() { return (tail_ - head_ + key_slots) % key_slots; }

[[noreturn]] void end_by_request(std::unique_lock<std::mutex>& lock) {
  const int code = exit_code_;
  lock.unlock();
  throw ProgramEnd{code};
}

// The host learns that the logic waits (and so the page it drew is finished) or works again.
void tell_host_waiting(bool waiting) {
  logic_waits_.store(waiting, std::memory_order_relaxed);
  if (waiting) version_at_wait_.store(page_version(), std::memory_order_relaxed);
  current_host().logic_waiting(waiting);
}

// Called without the lock: the host may wake its display from here.
void begin_waiting() {
  if (!logic_waits_.load(std::memory_order_relaxed) ||
      version_at_wait_.load(std::memory_order_relaxed) != page_version()) {
    quiet_polls_.store(0, std::memory_order_relaxed);
    tell_host_waiting(true);
  }
}

void end_waiting() {
  quiet_polls_.store(0, std::memory_order_relaxed);
  if (logic_waits_.load(std::memory_order_relaxed)) tell_host_waiting(false);
}

void push_key(Key key) {
  {
    std::lock_guard lock(mutex_);
    idle_polls_.store(0, std::memory_order_relaxed);
    if (paused_) {
      // The key that ends a Pause is swallowed.
      paused_ = false;
      pause_flag_.store(false, std::memory_order_release);
    } else if (waiting_keys() < key_slots - 1) {
      ring_[tail_] = key;
      tail_ = (tail_ + 1) % key_slots;
    }
  }
  changed_.notify_all();
  changed_wakeup().notify();
}

std::string as_string(Key key) {
  if (key.character != 0) return std::string(1, static_cast<char>(key.character));
  return std::string{'\0', static_cast<char>(key.scan_code)};
}

}  // namespace

void begin_operation() {
  if (exit_requested_.load(std::memory_order_acquire)) {
    std::unique_lock lock(mutex_);
    end_by_request(lock);
  }
  if (pause_flag_.load(std::memory_order_acquire)) {
    // A Pause in the middle of work is a wait too: the display may rest.
    const bool was_waiting = logic_waits_.load(std::memory_order_relaxed);
    begin_waiting();
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [] { return !paused_ || exit_requested_.load(); });
    if (exit_requested_.load()) end_by_request(lock);
    lock.unlock();
    // The logic goes on as if it had just started to poll: its first waits are short again.
    quiet_polls_.store(0, std::memory_order_relaxed);
    if (!was_waiting) end_waiting();
  }
}

void reset_keys() {
  std::lock_guard lock(mutex_);
  head_ = tail_ = 0;
  paused_ = false;
  pause_flag_.store(false);
  exit_code_ = 0;
  exit_requested_.store(false);
  idle_polls_.store(0);
  waiting_for_key_.store(false);
  idle_wait_ms_.store(default_idle_key_wait.count());
  logic_waits_.store(false);
  version_at_wait_.store(0);
  quiet_polls_.store(0);
}

// Discards the waiting keys, then blocks until a new key comes and takes it.
void wait_for_new_key() {
  begin_waiting();
  std::unique_lock lock(mutex_);
  head_ = tail_;
  waiting_for_key_.store(true);
  changed_.wait(lock, [] { return waiting_keys() > 0 || exit_requested_.load(); });
  waiting_for_key_.store(false);
  if (exit_requested_.load()) end_by_request(lock);
  head_ = (head_ + 1) % key_slots;
}

}  // namespace detail

using namespace detail;

std::string read_key() {
  begin_operation();
  std::unique_lock lock(mutex_);
  if (waiting_keys() == 0) {
    // Counted before the wait, so that a watcher sees the logic idle a millisecond sooner; a key
    // that cuts the wait short resets the count anyway.
    idle_polls_.fetch_add(1, std::memory_order_release);
    lock.unlock();
    begin_waiting();
    // The first few waits are short, then the logic is idle and waits for as long as nothing
    // happens: a new key, a Pause starting or ending, or the exit request cuts any wait off, so
    // the logic's polling loops cost nothing and still answer at once. A change since the look
    // above has rung already and ends the wait at once; without the lock meanwhile, the event
    // loop never waits for the logic.
    const auto wait =
        quiet_polls_.fetch_add(1, std::memory_order_relaxed) < quick_polls
            ? std::chrono::milliseconds(1)
            : std::chrono::milliseconds(idle_wait_ms_.load(std::memory_order_relaxed));
    changed_wakeup().wait_for(wait);
    lock.lock();
    if (exit_requested_.load()) end_by_request(lock);
    if (waiting_keys() == 0) return {};
  }
  const Key key = ring_[head_];
  head_ = (head_ + 1) % key_slots;
  lock.unlock();
  end_waiting();
  return as_string(key);
}

void push_character_key(std::uint8_t code) {
  if (code != 0) push_key({code, 0});
}

void push_scan_code_key(std::uint8_t scan_code) { push_key({0, scan_code}); }

void push_pause() {
  {
    std::lock_guard lock(mutex_);
    paused_ = true;
    pause_flag_.store(true, std::memory_order_release);
  }
  // A read_key waiting for a key returns, so that the logic halts at its next operation.
  changed_.notify_all();
  changed_wakeup().notify();
}

void request_exit(int exit_code) {
  {
    std::lock_guard lock(mutex_);
    if (exit_requested_.load()) return;
    exit_code_ = exit_code;
    exit_requested_.store(true, std::memory_order_release);
  }
  changed_.notify_all();
  changed_wakeup().notify();
}

std::uint64_t idle_polls() { return idle_polls_.load(std::memory_order_acquire); }

bool waiting_for_key() { return waiting_for_key_.load(std::memory_order_acquire); }

void set_idle_key_wait(std::chrono::milliseconds wait) {
  idle_wait_ms_.store(wait.count(), std::memory_order_relaxed);
}

std::size_t waiting_key_count() {
  std::lock_guard lock(mutex_);
  return static_cast<std::size_t>(waiting_keys());
}

}  // namespace quordel
