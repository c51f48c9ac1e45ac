// The error box of a failed step: its texts, Yes and No.
#include <gtest/gtest.h>

#include "shared_state.h"
#include "support/headless.h"

namespace quordel {
namespace {

TEST(Errors, BoxTitleAndTextAndYesGoesOn) {
  HeadlessRunner run;
  int line = 0;
  // The failing call and the capture of its line share one source line, so the box's Line: text
  // can be matched; the second set_screen_mode is the step that raises error 5.
  run.start([&] {
    set_screen_mode(12);
    // clang-format off
    line = __LINE__; set_screen_mode(13);
    // clang-format on
    print_text("after");
  });
  ASSERT_EQ(run.wait_exit(), 0);
  const auto boxes = run.host().message_boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].title, "Unhandled Error #5 - quordel");
  EXPECT_EQ(boxes[0].text, "Line: " + std::to_string(line) +
                               " (in main module)\nIllegal function call\nContinue?");
  EXPECT_EQ(run.page().text_row(1).substr(0, 5), "after");
}

TEST(Errors, NoEndsTheProgram) {
  HeadlessRunner run;
  // Answering No ends the logic with exit_code_after_error, so the print after the out-of-range
  // subscript never runs and leaves no colour 15 on the page.
  run.host().set_answer(false);
  run.start([] {
    set_screen_mode(12);
    chess_square_numbers(9, 1) = 5;
    print_text("never");
  });
  EXPECT_EQ(run.wait_exit(), exit_code_after_error);
  const auto boxes = run.host().message_boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].title, "Unhandled Error #9 - quordel");
  EXPECT_NE(boxes[0].text.find("\nSubscript out of range\nContinue?"), std::string::npos);
  EXPECT_FALSE(boxes[0].answer);
  EXPECT_EQ(testing::PageCopy{}.count(15), 0);
}

TEST(Errors, WithoutAHostTheLogicGoesOn) {
  // With no host installed no box is asked, and run_logic returns 0 after the raised error.
  install_host(nullptr);
  reset_platform();
  EXPECT_EQ(run_logic([] { raise_error(error_illegal_function_call); }), 0);
}

}  // namespace
}  // namespace quordel
