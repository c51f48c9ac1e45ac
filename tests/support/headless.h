// The headless platform host for tests, benchmarks and fuzzers: no window, the page is read
// straight from memory (pictures drawn on the test's own thread need no runner; see
// support/page.h).
//
// Running a routine of the logic on its own thread:
//   HeadlessRunner run(run_main_menu);    // resets the platform and the shared state, installs
//                                         // its HeadlessHost and starts the routine
//   ASSERT_TRUE(run.wait_idle());         // the logic polls read_key with nothing waiting, or
//                                         // blocks in end_program's wait for a key
//   run.push_keys("1");                   // characters; push_scan_code(0x48); push_pause()
//   ASSERT_TRUE(run.wait_idle());
//   auto page = run.page();               // a testing::PageCopy (support/page.h)
//   run.text();  run.clipboard();  run.host().message_boxes();
//   run.push_keys("\x1b"); run.wait_idle(); run.push_keys(" ");
//   EXPECT_EQ(run.wait_exit(), 0);        // std::optional<int>: nullopt on timeout
// The destructor requests exit and joins, so no test hangs. Every wait takes a timeout
// (default 5 s) and returns false / nullopt when it runs out. One runner at a time: the
// platform is global. The error box is answered by the host's policy (Yes unless
// host().set_answer(false)); every box is recorded. Without any installed host (pictures on
// the test's thread) an error box is written to stderr and answered Yes.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/host.h"
#include "platform/platform.h"
#include "support/page.h"

namespace quordel {

inline constexpr std::chrono::milliseconds default_wait_timeout{5000};

class HeadlessHost final : public Host {
 public:
  struct MessageBox {
    std::string title, text;
    bool answer;
  };

  void wait_for_window() override;
  void set_title(std::string_view title) override;
  void set_fullscreen() override;
  void copy_text(std::string_view text) override;
  bool ask_continue(std::string_view title, std::string_view text) override;

  // The answer given to every later error box: true is Yes (go on).
  void set_answer(bool yes);

  std::string clipboard() const;
  // Number of copy_to_clipboard calls.
  int clipboard_writes() const;
  std::string title() const;
  bool fullscreen() const;
  bool window_waited_for() const;
  std::vector<MessageBox> message_boxes() const;

 private:
  mutable std::mutex mutex_;
  bool answer_ = true;
  std::string clipboard_, title_;
  int clipboard_writes_ = 0;
  bool fullscreen_ = false, window_waited_for_ = false;
  std::vector<MessageBox> boxes_;
};

class HeadlessRunner {
 public:
  // Resets the platform and the shared state and installs the host; start() runs the logic.
  HeadlessRunner();
  // As above, and starts the routine at once.
  explicit HeadlessRunner(std::function<void()> routine);
  ~HeadlessRunner();
  HeadlessRunner(const HeadlessRunner&) = delete;
  HeadlessRunner& operator=(const HeadlessRunner&) = delete;

  void start(std::function<void()> routine);
  HeadlessHost& host() { return host_; }

  // Each byte of the string as a key with that character code (e.g. "\r", "\x1b", " ", "1").
  void push_keys(std::string_view characters);
  void push_scan_code(std::uint8_t scan_code);
  void push_pause();

  // Until the logic, with no key waiting, has polled read_key twice in vain since the last
  // pushed key, or blocks in end_program's wait. False on timeout or when the logic ended.
  bool wait_idle(std::chrono::milliseconds timeout = default_wait_timeout);
  // The exit code once the logic has ended (0 when the routine returned); nullopt on timeout.
  std::optional<int> wait_exit(std::chrono::milliseconds timeout = default_wait_timeout);
  bool finished() const { return finished_.load(std::memory_order_acquire); }
  // Set when the routine ended by an exception other than ProgramEnd (its what()).
  std::string failure() const;

  testing::PageCopy page() const { return {}; }
  TextState text() const { return text_state(); }
  std::string clipboard() const { return host_.clipboard(); }

 private:
  HeadlessHost host_;
  std::thread thread_;
  std::atomic<bool> finished_{false};
  std::atomic<int> exit_code_{0};
  mutable std::mutex failure_mutex_;
  std::string failure_;
};

}  // namespace quordel
