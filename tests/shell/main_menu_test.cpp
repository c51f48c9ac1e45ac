#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "pictures/pictures.h"
#include "platform/host.h"
#include "shared_state.h"
#include "shell/shell.h"
#include "support/headless.h"
#include "support/page_checks.h"

namespace quordel {
namespace {

using testing::PageCopy;
using testing::Rect;

constexpr std::uint8_t up_arrow_scan_code = 0x48;

PageCopy menu_alone() { return testing::drawn_alone(draw_start_menu); }

// Counts the menu passes: each one seeds the generator from the time of day once.
class MenuRun {
 public:
  MenuRun() {
    set_time_of_day_source([passes = passes_] {
      ++*passes;
      return 3600.0;
    });
  }
  void start() { run_.start(run_main_menu); }
  HeadlessRunner& run() { return run_; }
  int passes() const { return passes_->load(); }

 private:
  HeadlessRunner run_;
  std::shared_ptr<std::atomic<int>> passes_ = std::make_shared<std::atomic<int>>(0);
};

TEST(MainMenu, StartsUpDrawsTheMenuAndEndsOnEscape) {
  const PageCopy menu = menu_alone();
  MenuRun menu_run;
  HeadlessRunner& run = menu_run.run();
  menu_run.start();
  ASSERT_TRUE(run.wait_idle());

  EXPECT_TRUE(run.host().window_waited_for());
  EXPECT_EQ(run.host().title(), "Quordel");
  EXPECT_TRUE(run.host().fullscreen());
  const std::int16_t settings[] = {box_colour,    pip_colour,  label_colour, large_glyph_colour,
                                   piece_colour,  line_colour, board_colour, light_square_colour,
                                   palace_colour, river_colour};
  const std::int16_t expected[] = {2, 1, 7, 1, 1, 7, 6, 3, 13, 9};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(settings[i], expected[i]) << "setting " << i;
  EXPECT_EQ(chess_square_numbers(8, 8), 164);
  EXPECT_EQ(draughts_square_numbers(10, 10), 209);
  EXPECT_TRUE(testing::same_pixels(run.page(), menu));
  EXPECT_EQ(menu_run.passes(), 1);

  run.push_keys("\x1b");
  ASSERT_TRUE(run.wait_idle());
  const PageCopy page = run.page();
  EXPECT_EQ(page.text_row(30).substr(0, 26), "Press any key to continue ");
  EXPECT_EQ(page.cell_foreground(30, 1), 11);
  const PageCopy& end = page;
  const Rect row_30 = {0, 464, 639, 479};
  EXPECT_EQ(end.count(11, row_30) + end.count(0, row_30), row_30.area());
  run.push_keys(" ");
  EXPECT_EQ(run.wait_exit(), 0);
  EXPECT_EQ(menu_run.passes(), 1);
}

TEST(MainMenu, IgnoresEveryOtherKey) {
  MenuRun menu_run;
  HeadlessRunner& run = menu_run.run();
  menu_run.start();
  ASSERT_TRUE(run.wait_idle());
  const PageCopy before = run.page();
  run.push_keys("a06 \r9");
  run.push_scan_code(up_arrow_scan_code);
  ASSERT_TRUE(run.wait_idle());
  EXPECT_EQ(menu_run.passes(), 1) << "the menu was drawn again";
  EXPECT_TRUE(testing::same_pixels(run.page(), before));
  run.push_keys("\x1b");
  ASSERT_TRUE(run.wait_idle());
  run.push_keys(" ");
  EXPECT_EQ(run.wait_exit(), 0);
}

// "2" and Escape typed while the menu is still being drawn open Makruk and leave it again;
// a second Escape ends the program at the menu drawn anew.
TEST(MainMenu, KeysTypedAheadWaitAndAreReadInOrder) {
  const PageCopy menu = menu_alone();
  MenuRun menu_run;
  HeadlessRunner& run = menu_run.run();
  run.push_keys("2\x1b\x1b");
  menu_run.start();
  ASSERT_TRUE(run.wait_idle());
  EXPECT_EQ(menu_run.passes(), 2);
  const PageCopy end = run.page();
  EXPECT_TRUE(testing::same_pixels(end, menu, {0, 0, 639, 463}));
  EXPECT_EQ(run.page().text_row(30).substr(0, 25), "Press any key to continue");
  run.push_keys(" ");
  EXPECT_EQ(run.wait_exit(), 0);
}

struct GameCase {
  const char* key;
  void (*draw_board)();
  Rect board;
};

void PrintTo(const GameCase& game, std::ostream* out) { *out << "key " << game.key; }

class Dispatch : public ::testing::TestWithParam<GameCase> {};

constexpr std::array<int, 2> panel_x = {20, 580};
constexpr std::array<int, 6> panel_y = {60, 120, 180, 260, 320, 380};

// Inside a square or a panel box the game may already have drawn its first pair.
bool where_a_pair_may_stand(const Rect& board, int x, int y) {
  if (board.contains(x, y) && (x - board.left) % 40 != 0 && (y - board.top) % 40 != 0) return true;
  for (int px : panel_x)
    for (int py : panel_y)
      if (Rect{px, py, px + 40, py + 40}.contains(x, y)) return true;
  return false;
}

// The key clears the menu, prints the key-help line, draws the board and the panels and hands
// over to the game, which returns to the menu on Escape.
TEST_P(Dispatch, OpensTheGameScreen) {
  const GameCase& game = GetParam();
  const PageCopy screen = testing::drawn_alone([&] {
    draw_key_help_line();
    game.draw_board();
    draw_side_panels();
  });
  const PageCopy menu = menu_alone();

  HeadlessRunner run([] {
    testing::set_start_colours();
    draw_start_menu();
    run_menu_key_loop();
  });
  ASSERT_TRUE(run.wait_idle());
  run.push_keys(game.key);
  // A game screen waits for its keys; one not yet built returns at once.
  if (run.wait_idle()) {
    const PageCopy page = run.page();
    EXPECT_TRUE(testing::pixels_are(page, testing::whole_page, [&](int x, int y) {
      return where_a_pair_may_stand(game.board, x, y) ? -1 : screen.at(x, y);
    }));
    run.push_keys("\x1b");
  } else {
    EXPECT_TRUE(testing::same_pixels(run.page(), screen));
  }
  EXPECT_EQ(run.wait_exit(), 0);
  EXPECT_EQ(run.failure(), "");
  EXPECT_EQ(piece_colour, 1);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(FiveGames, Dispatch, ::testing::Values(
    GameCase{"1", draw_chess_board, {160, 80, 480, 400}},
    GameCase{"2", draw_makruk_board, {160, 80, 480, 400}},
    GameCase{"3", draw_xiangqi_board, {140, 40, 500, 440}},
    GameCase{"4", draw_shogi_board, {140, 60, 500, 420}},
    GameCase{"5", draw_draughts_board, {120, 40, 520, 440}}),
    [](const auto& game_info) { return std::string("Key") + game_info.param.key; });
// clang-format on

// Escape on a game screen brings the whole menu back, its figures blue again.
TEST(MainMenu, MenuAfterAGameIsTheFirstMenu) {
  const PageCopy menu = menu_alone();
  MenuRun menu_run;
  HeadlessRunner& run = menu_run.run();
  menu_run.start();
  ASSERT_TRUE(run.wait_idle());
  run.push_keys("3");
  ASSERT_TRUE(run.wait_idle());
  if (menu_run.passes() == 1) {  // the game screen waits for its keys
    run.push_keys("\x1b");
    ASSERT_TRUE(run.wait_idle());
  }
  EXPECT_EQ(menu_run.passes(), 2);
  EXPECT_TRUE(testing::same_pixels(run.page(), menu));
}

}  // namespace
}  // namespace quordel
