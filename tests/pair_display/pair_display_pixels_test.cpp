#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "games/games.h"
#include "pictures/pictures.h"
#include "shared_state.h"
#include "support/page_checks.h"

namespace quordel {
namespace {

using Picture = void (*)();

struct Cell {
  std::int16_t x, y;
};

// One side's pictures as the game's tables give them; nullptr where nothing is drawn.
struct SidePictures {
  Picture kind_die, file_die, rank_die, figure, letter, digit;
  Cell board;
};

struct PairCase {
  const char* name;
  void (*draw_pair)();
  Pair roll;
  SidePictures white, black;
};

constexpr std::int16_t backdrop = 8;  // so that figures in colour 0 show

// A game screen's page, reduced to what the pictures read: the colour settings and a backdrop
// that every colour of the pictures stands out from.
void prepare_page() {
  testing::fresh_page();
  reset_shared_state();
  box_colour = 2, pip_colour = 1, large_glyph_colour = 1, piece_colour = 1;
  draw_line_box(0, 0, page_width - 1, page_height - 1, backdrop, Shape::filled_box);
}

void draw_at(Cell cell, Picture picture, std::int16_t colour = -1) {
  cell_x = cell.x, cell_y = cell.y;
  if (colour >= 0) piece_colour = colour;
  if (picture != nullptr) picture();
}

// The panels row by row from the top, white's box first, then white's and black's board figures.
testing::PageCopy expected_page(const PairCase& c) {
  prepare_page();
  const SidePictures &w = c.white, &b = c.black;
  draw_at({20, 60}, w.kind_die), draw_at({580, 60}, b.kind_die);
  draw_at({20, 120}, w.file_die), draw_at({580, 120}, b.file_die);
  draw_at({20, 180}, w.rank_die), draw_at({580, 180}, b.rank_die);
  draw_at({20, 260}, w.figure, 15), draw_at({580, 260}, b.figure, 0);
  draw_at({20, 320}, w.letter), draw_at({580, 320}, b.letter);
  draw_at({20, 380}, w.digit), draw_at({580, 380}, b.digit);
  draw_at(w.board, w.figure, 15), draw_at(b.board, b.figure, 0);
  return testing::PageCopy{};
}

testing::PageCopy actual_page(const PairCase& c) {
  prepare_page();
  current_roll = c.roll;
  c.draw_pair();
  return testing::PageCopy{};
}

// clang-format off
const PairCase pair_cases[] = {
    {"ChessKings", draw_chess_pair, {{1, 5, 1}, {1, 5, 8}},
     {draw_die_face_1, draw_die_face_5, draw_die_face_1, draw_figure_king, draw_large_letter_e, draw_large_digit_1, {320, 360}},
     {draw_die_face_1, draw_die_face_5, draw_die_face_8, draw_figure_king, draw_large_letter_e, draw_large_digit_8, {320, 80}}},
    {"ChessCorners", draw_chess_pair, {{6, 1, 1}, {2, 8, 8}},
     {draw_die_face_6, draw_die_face_1, draw_die_face_1, draw_figure_pawn, draw_large_letter_a, draw_large_digit_1, {160, 360}},
     {draw_die_face_2, draw_die_face_8, draw_die_face_8, draw_figure_queen, draw_large_letter_h, draw_large_digit_8, {440, 80}}},
    // Black's figure is drawn over white's on a shared square.
    {"ChessSharedSquare", draw_chess_pair, {{5, 4, 4}, {3, 4, 4}},
     {draw_die_face_5, draw_die_face_4, draw_die_face_4, draw_figure_rook, draw_large_letter_d, draw_large_digit_4, {280, 240}},
     {draw_die_face_3, draw_die_face_4, draw_die_face_4, draw_figure_bishop, draw_large_letter_d, draw_large_digit_4, {280, 240}}},
    // The Shell is the checker figure.
    {"MakrukShellAndHorse", draw_makruk_pair, {{6, 3, 2}, {4, 7, 6}},
     {draw_die_face_6, draw_die_face_3, draw_die_face_2, draw_figure_checker, draw_large_letter_c, draw_large_digit_2, {240, 320}},
     {draw_die_face_4, draw_die_face_7, draw_die_face_6, draw_figure_knight, draw_large_letter_g, draw_large_digit_6, {400, 160}}},
    {"XiangqiGenerals", draw_xiangqi_pair, {{1, 5, 2}, {1, 4, 9}},
     {draw_die_face_1, draw_die_face_5, draw_die_face_2, draw_figure_king, draw_large_letter_e, draw_large_digit_2, {300, 360}},
     {draw_die_face_1, draw_die_face_4, draw_die_face_9, draw_figure_king, draw_large_letter_d, draw_large_digit_9, {260, 80}}},
    // Rank 10 shows the digit 0 and stands on the top row.
    {"XiangqiCannonAndSoldierOnRankTen", draw_xiangqi_pair, {{6, 1, 1}, {7, 9, 10}},
     {draw_die_face_6, draw_die_face_1, draw_die_face_1, draw_figure_cannon, draw_large_letter_a, draw_large_digit_1, {140, 400}},
     {draw_die_face_7, draw_die_face_9, draw_die_face_10, draw_figure_pawn, draw_large_letter_i, draw_large_digit_0, {460, 40}}},
    // The shogi Horse has its own figure; the Tokin shows eleven pips.
    {"ShogiHorseAndTokin", draw_shogi_pair, {{9, 1, 1}, {11, 9, 9}},
     {draw_die_face_9, draw_die_face_1, draw_die_face_1, draw_figure_shogi_horse, draw_large_letter_a, draw_large_digit_1, {140, 380}},
     {draw_die_face_11, draw_die_face_9, draw_die_face_9, draw_figure_tokin, draw_large_letter_i, draw_large_digit_9, {460, 60}}},
    {"ShogiDragonAndSilver", draw_shogi_pair, {{10, 2, 5}, {3, 6, 4}},
     {draw_die_face_10, draw_die_face_2, draw_die_face_5, draw_figure_dragon, draw_large_letter_b, draw_large_digit_5, {180, 220}},
     {draw_die_face_3, draw_die_face_6, draw_die_face_4, draw_figure_silver, draw_large_letter_f, draw_large_digit_4, {340, 260}}},
    {"ShogiLanceAndBishop", draw_shogi_pair, {{7, 9, 1}, {4, 1, 9}},
     {draw_die_face_7, draw_die_face_9, draw_die_face_1, draw_figure_lance, draw_large_letter_i, draw_large_digit_1, {460, 380}},
     {draw_die_face_4, draw_die_face_1, draw_die_face_9, draw_figure_bishop, draw_large_letter_a, draw_large_digit_9, {140, 60}}},
    {"DraughtsDameAndChecker", draw_draughts_pair, {{1, 10, 10}, {2, 1, 1}},
     {draw_die_face_1, draw_die_face_10, draw_die_face_10, draw_figure_dame, draw_large_letter_j, draw_large_digit_0, {480, 40}},
     {draw_die_face_2, draw_die_face_1, draw_die_face_1, draw_figure_checker, draw_large_letter_a, draw_large_digit_1, {120, 400}}},
    // A kind of 0 leaves its die and figure boxes alone and puts nothing on the board.
    {"ChessKindZero", draw_chess_pair, {{0, 3, 4}, {4, 2, 7}},
     {nullptr, draw_die_face_3, draw_die_face_4, nullptr, draw_large_letter_c, draw_large_digit_4, {240, 240}},
     {draw_die_face_4, draw_die_face_2, draw_die_face_7, draw_figure_knight, draw_large_letter_b, draw_large_digit_7, {200, 120}}},
    // Values beyond the game's range have no picture, though another game draws them.
    {"ChessBeyondRange", draw_chess_pair, {{7, 9, 9}, {3, 10, 10}},
     {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, {480, 40}},
     {draw_die_face_3, nullptr, nullptr, draw_figure_bishop, nullptr, nullptr, {520, 0}}},
    // A pair of zeros draws nothing at all: no die 0, no letter or digit for file and rank 0.
    {"XiangqiAllZero", draw_xiangqi_pair, {{0, 0, 0}, {0, 0, 0}},
     {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, {100, 440}},
     {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, {100, 440}}},
    {"DraughtsKindThree", draw_draughts_pair, {{3, 5, 5}, {2, 6, 6}},
     {nullptr, draw_die_face_5, draw_die_face_5, nullptr, draw_large_letter_e, draw_large_digit_5, {280, 240}},
     {draw_die_face_2, draw_die_face_6, draw_die_face_6, draw_figure_checker, draw_large_letter_f, draw_large_digit_6, {320, 200}}},
};
// clang-format on

void PrintTo(const PairCase& c, std::ostream* out) { *out << c.name; }

class PairDisplayPixels : public ::testing::TestWithParam<PairCase> {};

TEST_P(PairDisplayPixels, DrawsTheGamesPicturesInTheirBoxesAndSquares) {
  const auto expected = expected_page(GetParam());
  EXPECT_TRUE(testing::same_pixels(actual_page(GetParam()), expected));
}

INSTANTIATE_TEST_SUITE_P(Games, PairDisplayPixels, ::testing::ValuesIn(pair_cases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// The comparison above means something only while the pictures draw: the kings' pair paints
// every one of its fourteen cells.
TEST(PairDisplayPixelsCheck, EveryCellOfAPairIsPainted) {
  const testing::PageCopy page = actual_page(pair_cases[0]);
  const Cell cells[] = {{20, 60},   {580, 60},  {20, 120},  {580, 120}, {20, 180},
                        {580, 180}, {20, 260},  {580, 260}, {20, 320},  {580, 320},
                        {20, 380},  {580, 380}, {320, 360}, {320, 80}};
  for (const Cell& c : cells) {
    EXPECT_LT(page.count(backdrop, {c.x, c.y, c.x + 40, c.y + 40}), 41 * 41)
        << "cell (" << c.x << ", " << c.y << ")";
  }
  // White's figure in 15, black's in 0.
  EXPECT_GT(page.count(15, {320, 360, 360, 400}), 0);
  EXPECT_GT(page.count(0, {320, 80, 360, 120}), 0);
}

}  // namespace
}  // namespace quordel
