// The key buffer shared with the window's event thread, Pause, and the exit request.
#include <array>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "platform/core.h"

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
std::array<Key, key_slots> ring_{};
int head_ = 0, tail_ = 0;  // guarded by mutex_
bool paused_ = false;      // guarded by mutex_
int exit_code_ = 0;        // guarded by mutex_, written once before exit_requested_
// Mirrors of the guarded flags, so that an operation tests them without taking the lock.
std::atomic<bool> pause_flag_{false};
std::atomic<bool> exit_requested_{false};
std::atomic<std::uint64_t> idle_polls_{0};
std::atomic<bool> waiting_for_key_{false};

int waiting_keys() { return (tail_ - head_ + key_slots) % key_slots; }

[[noreturn]] void end_by_request(std::unique_lock<std::mutex>& lock) {
  const int code = exit_code_;
  lock.unlock();
  throw ProgramEnd{code};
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
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [] { return !paused_ || exit_requested_.load(); });
    if (exit_requested_.load()) end_by_request(lock);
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
}

// Discards the waiting keys, then blocks until a new key comes and takes it.
void wait_for_new_key() {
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
    // A short wait that a new key cuts off makes the logic's polling loops nearly free.
    changed_.wait_for(lock, std::chrono::milliseconds(1),
                      [] { return waiting_keys() > 0 || exit_requested_.load(); });
    if (exit_requested_.load()) end_by_request(lock);
    if (waiting_keys() == 0) return {};
  }
  const Key key = ring_[head_];
  head_ = (head_ + 1) % key_slots;
  return as_string(key);
}

void push_character_key(std::uint8_t code) {
  if (code != 0) push_key({code, 0});
}

void push_scan_code_key(std::uint8_t scan_code) { push_key({0, scan_code}); }

void push_pause() {
  std::lock_guard lock(mutex_);
  paused_ = true;
  pause_flag_.store(true, std::memory_order_release);
}

void request_exit(int exit_code) {
  {
    std::lock_guard lock(mutex_);
    if (exit_requested_.load()) return;
    exit_code_ = exit_code;
    exit_requested_.store(true, std::memory_order_release);
  }
  changed_.notify_all();
}

std::uint64_t idle_polls() { return idle_polls_.load(std::memory_order_acquire); }

bool waiting_for_key() { return waiting_for_key_.load(std::memory_order_acquire); }

std::size_t waiting_key_count() {
  std::lock_guard lock(mutex_);
  return static_cast<std::size_t>(waiting_keys());
}

}  // namespace quordel
