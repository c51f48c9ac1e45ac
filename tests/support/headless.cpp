/*
 * HeadlessHost records each host call under one mutex, so the test thread can read what the logic
 * thread did. HeadlessRunner's constructor resets the platform and the shared state and installs
 * that host; start() then runs the routine through run_logic on its own thread. That thread stores
 * the exit code, or an exception's text, before it raises finished_. wait_idle and wait_exit poll
 * the platform every 200 µs until a deadline. The destructor calls request_exit(0) and joins any
 * thread still running, then uninstalls the host.
 */
#include "support/headless.h"

#include <exception>

#include "shared_state.h"

namespace quordel {

// ---- HeadlessHost -------------------------------------------------------------------------

void HeadlessHost::wait_for_window() {
  std::lock_guard lock(mutex_);
  window_waited_for_ = true;
}

void HeadlessHost::set_title(std::string_view title) {
  std::lock_guard lock(mutex_);
  title_ = title;
}

void HeadlessHost::set_fullscreen() {
  std::lock_guard lock(mutex_);
  fullscreen_ = true;
}

void HeadlessHost::copy_text(std::string_view text) {
  std::lock_guard lock(mutex_);
  clipboard_ = text;
  ++clipboard_writes_;
}

bool HeadlessHost::ask_continue(std::string_view title, std::string_view text) {
  std::lock_guard lock(mutex_);
  boxes_.push_back({std::string(title), std::string(text), answer_});
  return answer_;
}

void HeadlessHost::set_answer(bool yes) {
  std::lock_guard lock(mutex_);
  answer_ = yes;
}

std::string HeadlessHost::clipboard() const {
  std::lock_guard lock(mutex_);
  return clipboard_;
}

int HeadlessHost::clipboard_writes() const {
  std::lock_guard lock(mutex_);
  return clipboard_writes_;
}

std::string HeadlessHost::title() const {
  std::lock_guard lock(mutex_);
  return title_;
}

bool HeadlessHost::fullscreen() const {
  std::lock_guard lock(mutex_);
  return fullscreen_;
}

bool HeadlessHost::window_waited_for() const {
  std::lock_guard lock(mutex_);
  return window_waited_for_;
}

std::vector<HeadlessHost::MessageBox> HeadlessHost::message_boxes() const {
  std::lock_guard lock(mutex_);
  return boxes_;
}

// ---- HeadlessRunner -----------------------------------------------------------------------

HeadlessRunner::HeadlessRunner() {
  // These steps happen before start(), so the logic thread begins from a reset platform and reset
  // shared state, with this host already installed.
  reset_platform();
  reset_shared_state();
  install_host(&host_);
}

HeadlessRunner::HeadlessRunner(std::function<void()> routine) : HeadlessRunner() {
  start(std::move(routine));
}

HeadlessRunner::~HeadlessRunner() {
  if (thread_.joinable()) {
    request_exit(0);
    thread_.join();
  }
  // The host is uninstalled only after the join, so a running logic thread never sees the host
  // removed.
  install_host(nullptr);
}

void HeadlessRunner::start(std::function<void()> routine) {
  thread_ = std::thread([this, routine = std::move(routine)] {
    // The code stays -1 when the routine throws, so wait_exit then returns -1 and failure() holds
    // the message.
    int code = -1;
    try {
      code = run_logic(routine);
    } catch (const std::exception& error) {
      std::lock_guard lock(failure_mutex_);
      failure_ = error.what();
    } catch (...) {
      std::lock_guard lock(failure_mutex_);
      failure_ = "unknown exception";
    }
    // The exit code is stored before the release store of finished_, so a reader that sees
    // finished() through its acquire load also sees the code, even though the code itself is
    // relaxed.
    exit_code_.store(code, std::memory_order_relaxed);
    finished_.store(true, std::memory_order_release);
  });
}

void HeadlessRunner::push_keys(std::string_view characters) {
  for (const char character : characters) push_character_key(static_cast<std::uint8_t>(character));
}

void HeadlessRunner::push_scan_code(std::uint8_t scan_code) { push_scan_code_key(scan_code); }

void HeadlessRunner::push_pause() { quordel::push_pause(); }

namespace {

template <typename Condition>
bool wait_until(std::chrono::milliseconds timeout, Condition condition) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // The condition is tested before the deadline, so a condition that is already true returns true
  // even with a zero timeout.
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return true;
}

}  // namespace

bool HeadlessRunner::wait_idle(std::chrono::milliseconds timeout) {
  bool idle = false;
  wait_until(timeout, [&] {
    if (finished()) return true;
    // idle is recomputed on each poll. With 0 keys waiting but only 1 idle poll, the wait goes on.
    // When the logic finishes, the lambda stops without updating idle, and the return below gives
    // false.
    idle = waiting_for_key() || (idle_polls() >= 2 && waiting_key_count() == 0);
    return idle;
  });
  return idle && !finished();
}

std::optional<int> HeadlessRunner::wait_exit(std::chrono::milliseconds timeout) {
  if (!wait_until(timeout, [&] { return finished(); })) return std::nullopt;
  // Joining only after finished() keeps the join short. The joinable check lets wait_exit be
  // called again, and it lets the destructor skip its own join.
  if (thread_.joinable()) thread_.join();
  return exit_code_.load(std::memory_order_relaxed);
}

std::string HeadlessRunner::failure() const {
  std::lock_guard lock(failure_mutex_);
  return failure_;
}

}  // namespace quordel
