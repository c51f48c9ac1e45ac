// The key buffer, Pause, the exit request and the program's end.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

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
