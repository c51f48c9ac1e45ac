// The key buffer, Pause, the exit request and the program's end.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/steady_time.h"
#include "support/headless.h"

namespace quordel {
namespace {

class Keys : public ::testing::Test {
 protected:
  void SetUp() override { reset_platform(); }
};

TEST_F(Keys, FifteenWaitAndTheSixteenthIsDropped) {
  for (char key = 'a'; key <= 'p'; ++key) push_character_key(static_cast<std::uint8_t>(key));
  EXPECT_EQ(waiting_key_count(), 15u);
  std::string read;
  for (std::string key = read_key(); !key.empty(); key = read_key()) read += key;
  EXPECT_EQ(read, "abcdefghijklmno");
  // With room again, keys are taken once more.
  push_character_key('z');
  EXPECT_EQ(read_key(), "z");
}

TEST_F(Keys, ScanCodeKeysAreZeroThenTheCode) {
  push_scan_code_key(0x48);
  push_character_key(27);
  push_scan_code_key(0x3B);
  EXPECT_EQ(read_key(), std::string("\0\x48", 2));
  EXPECT_EQ(read_key(), "\x1b");
  EXPECT_EQ(read_key(), std::string("\0\x3B", 2));
  EXPECT_EQ(read_key(), "");
}

TEST_F(Keys, EmptyPollsAreCountedUntilTheNextKey) {
  EXPECT_EQ(read_key(), "");
  EXPECT_EQ(read_key(), "");
  EXPECT_EQ(idle_polls(), 2u);
  push_character_key('k');
  EXPECT_EQ(idle_polls(), 0u);
}

TEST_F(Keys, PauseHaltsTheNextOperationAndSwallowsTheKeyThatEndsIt) {
  push_character_key('a');
  push_pause();
  std::atomic<bool> released{false};
  std::thread presser([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    released = true;
    push_character_key('x');  // ends the pause and is swallowed
    push_character_key('y');
  });
  EXPECT_EQ(read_key(), "a");  // halts first, then reads what waited before the pause
  EXPECT_TRUE(released);
  presser.join();
  EXPECT_EQ(read_key(), "y");
  EXPECT_EQ(read_key(), "");
}

TEST_F(Keys, ExitRequestEndsTheNextOperation) {
  request_exit(0);
  request_exit(7);  // the first request counts
  EXPECT_EQ(run_logic([] { set_pixel(1, 1, 1); }), 0);
  reset_platform();
  request_exit(3);
  EXPECT_EQ(run_logic([] { read_key(); }), 3);
}

TEST_F(Keys, ExitRequestWakesEveryWait) {
  // A pause and end_program's wait for a key each block until the request arrives.
  for (const bool pause : {true, false}) {
    reset_platform();
    if (pause) push_pause();
    std::atomic<int> code{-1};
    std::thread logic(
        [&] { code = run_logic(pause ? [] { read_key(); } : [] { end_program(); }); });
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(code, -1);
    request_exit(4);
    logic.join();
    EXPECT_EQ(code, 4);
  }
}

TEST_F(Keys, RunLogicReturnsZeroWhenTheRoutineReturns) {
  EXPECT_EQ(run_logic([] {}), 0);
  EXPECT_EQ(run_logic([] { throw ProgramEnd{9}; }), 9);
}

// Once the logic is idle, read_key waits long. Here that wait is far longer than any test runs,
// so that "at once" means "long before that wait would have ended", however busy the machine.
class IdleWait : public Keys {
 protected:
  static constexpr auto long_wait = std::chrono::minutes(5);
  static constexpr auto at_once = std::chrono::seconds(30);

  void SetUp() override {
    Keys::SetUp();
    set_idle_key_wait(long_wait);
  }
  void TearDown() override {
    request_exit(0);
    if (logic_.joinable()) logic_.join();
    reset_platform();
  }

  void start(std::function<void()> routine) {
    logic_ = std::thread([this, routine = std::move(routine)] {
      exit_code_ = run_logic(routine);
      finished_ = true;
    });
  }

  // Until read_key has stopped polling, that is, sleeps in its long wait: the count of empty
  // polls stands still. A logic that kept polling every millisecond never gets there.
  static bool wait_for_long_wait() {
    const auto deadline = std::chrono::steady_clock::now() + at_once;
    std::uint64_t last = ~std::uint64_t{0};
    while (std::chrono::steady_clock::now() < deadline) {
      const std::uint64_t polls = idle_polls();
      if (polls >= 2 && polls == last) return true;
      last = polls;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }

  template <typename Condition>
  static bool within_at_once(Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + at_once;
    while (!condition()) {
      if (std::chrono::steady_clock::now() >= deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  std::thread logic_;
  std::atomic<int> exit_code_{-1};
  std::atomic<bool> finished_{false};
};

TEST_F(IdleWait, ANewKeyEndsTheLongWaitAtOnce) {
  std::string key;
  start([&] {
    while (key.empty()) key = read_key();
  });
  ASSERT_TRUE(wait_for_long_wait());
  push_character_key('k');
  ASSERT_TRUE(within_at_once([&] { return finished_.load(); }));
  EXPECT_EQ(key, "k");
}

TEST_F(IdleWait, PauseStartingAndEndingEachEndAWaitAtOnce) {
  std::atomic<int> returned{0};
  start([&] {
    for (;;) {
      EXPECT_EQ(read_key(), "");
      ++returned;
    }
  });
  ASSERT_TRUE(wait_for_long_wait());
  const int before = returned;
  push_pause();
  ASSERT_TRUE(within_at_once([&] { return returned == before + 1; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(returned, before + 1) << "the next read_key halts while the Pause lasts";
  push_character_key('x');  // ends the Pause and is swallowed
  ASSERT_TRUE(within_at_once([&] { return returned > before + 1; }));
}

TEST_F(IdleWait, TheExitRequestEndsTheLongWaitAtOnce) {
  start([] {
    for (;;) read_key();
  });
  ASSERT_TRUE(wait_for_long_wait());
  request_exit(6);
  ASSERT_TRUE(within_at_once([&] { return finished_.load(); }));
  EXPECT_EQ(exit_code_, 6);
}

// The window shows a page as soon as the logic waits after painting it, and rests while it waits.
class WaitRecordingHost final : public Host {
 public:
  struct Event {
    bool waiting;
    std::uint64_t page_version;
  };
  void copy_text(std::string_view) override {}
  bool ask_continue(std::string_view, std::string_view) override { return true; }
  void logic_waiting(bool waiting) override {
    std::lock_guard lock(mutex_);
    events_.push_back({waiting, page_version()});
  }
  std::vector<Event> events() const {
    std::lock_guard lock(mutex_);
    return events_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<Event> events_;
};

TEST_F(IdleWait, TheHostIsToldWhenTheLogicWaitsWithItsPageAndWhenItWorksAgain) {
  WaitRecordingHost host;
  install_host(&host);
  start([] {
    set_screen_mode(12);
    for (std::string key; key != "q"; key = read_key()) {
      if (!key.empty()) print_text(key, false);
    }
  });
  ASSERT_TRUE(wait_for_long_wait());
  auto events = host.events();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_TRUE(events[0].waiting);
  EXPECT_EQ(events[0].page_version, page_version()) << "told after painting";

  push_character_key('a');
  ASSERT_TRUE(within_at_once([&] { return host.events().size() >= 3; }));
  ASSERT_TRUE(wait_for_long_wait());
  events = host.events();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_FALSE(events[1].waiting) << "the key sets the logic to work";
  EXPECT_TRUE(events[2].waiting);
  EXPECT_EQ(events[2].page_version, page_version());
  EXPECT_NE(events[2].page_version, events[0].page_version);

  push_character_key('q');
  ASSERT_TRUE(within_at_once([&] { return finished_.load(); }));
  install_host(nullptr);
}

// The window's pacing and the clipboard's hand-over add to and subtract readings of the
// monotonic clock, which a clock set far off puts near either end of its count.
TEST(SteadyTime, SumsAndDifferencesStopAtTheEndsOfTheClock) {
  using namespace std::chrono_literals;
  const SteadyTime first = SteadyTime::min(), last = SteadyTime::max(), zero{};
  struct Sum {
    SteadyTime t;
    SteadySpan d;
    SteadyTime expected;
  };
  for (const auto& [t, d, expected] : std::vector<Sum>{
           {zero, 33ms, zero + 33ms},
           {zero, -33ms, zero - 33ms},
           {last - 1ms, 33ms, last},
           {last, 1ns, last},
           {first + 1ms, -33ms, first},
           {first, -1ns, first},
           {last, -1ns, last - 1ns},
           {first, SteadySpan::max(), first + SteadySpan::max()},
       }) {
    EXPECT_EQ(later_by(t, d), expected) << t.time_since_epoch().count() << " + " << d.count();
  }
  struct Difference {
    SteadyTime from, to;
    SteadySpan expected;
  };
  for (const auto& [from, to, expected] : std::vector<Difference>{
           {zero, zero + 2s, 2s},
           {zero + 2s, zero, -2s},
           {first, last, SteadySpan::max()},
           {last, first, SteadySpan::min()},
           {zero - 1s, last, SteadySpan::max()},
           {last - 1ms, last, 1ms},
           {first, first + 1ms, 1ms},
       }) {
    EXPECT_EQ(span_between(from, to), expected)
        << to.time_since_epoch().count() << " - " << from.time_since_epoch().count();
  }
}

TEST(ProgramEndTest, WritesThePromptOnRow30AndWaitsForANewKey) {
  HeadlessRunner run([] {
    set_screen_mode(12);
    print_text("menu");
    set_text_position(30, 1);
    set_text_colour(4, 6);
    print_text(std::string(80, '#'), false);
    set_text_colour(11, 0);
    push_character_key('a');  // typed before the end: discarded
    end_program();
  });
  ASSERT_TRUE(run.wait_idle());
  EXPECT_TRUE(waiting_for_key());
  const auto page = run.page();
  EXPECT_EQ(page.text_row(30), "Press any key to continue" + std::string(55, ' '));
  EXPECT_EQ(page.cell_foreground(30, 1), 11);
  EXPECT_EQ(page.count(0, {0, 464, 639, 479}) + page.count(11, {0, 464, 639, 479}), 640 * 16);
  EXPECT_EQ(page.text_row(1).substr(0, 4), "menu");
  EXPECT_FALSE(run.finished());
  run.push_keys("q");
  EXPECT_EQ(run.wait_exit(), 0);
}

}  // namespace
}  // namespace quordel
