// Every picture of the program: routines without arguments that draw at the cell origin
// (cell pictures) or at fixed page positions (side panels, boards) in the colour settings.
#pragma once

#include <array>
#include <cstdint>

namespace quordel {

// The side panels: a column of six 41 by 41 boxes a side, white's on the left and black's on the
// right, named by the top-left pixel the pair display draws at.
inline constexpr std::int16_t white_panel_x = 20, black_panel_x = 580;
enum class SidePanelRow : std::int16_t {
  kind_die = 60,
  file_die = 120,
  rank_die = 180,
  figure = 260,
  file_letter = 320,
  rank_digit = 380,
};
inline constexpr std::array<SidePanelRow, 6> side_panel_rows = {
    SidePanelRow::kind_die, SidePanelRow::file_die,    SidePanelRow::rank_die,
    SidePanelRow::figure,   SidePanelRow::file_letter, SidePanelRow::rank_digit};

void draw_die_face_1();
void draw_die_face_2();
void draw_die_face_3();
void draw_die_face_4();
void draw_die_face_5();
void draw_die_face_6();
void draw_die_face_7();
void draw_die_face_8();
void draw_die_face_9();
void draw_die_face_10();
void draw_die_face_11();

void draw_small_digit_1();
void draw_small_digit_2();
void draw_small_digit_3();
void draw_small_digit_4();
void draw_small_digit_5();
void draw_small_digit_6();
void draw_small_digit_7();
void draw_small_digit_8();
void draw_small_digit_9();
void draw_small_digit_0();
void draw_small_letter_a();
void draw_small_letter_b();
void draw_small_letter_c();
void draw_small_letter_d();
void draw_small_letter_e();
void draw_small_letter_f();
void draw_small_letter_g();
void draw_small_letter_h();
void draw_small_letter_i();
void draw_small_letter_j();

void draw_large_digit_1();
void draw_large_digit_2();
void draw_large_digit_3();
void draw_large_digit_4();
void draw_large_digit_5();
void draw_large_digit_6();
void draw_large_digit_7();
void draw_large_digit_8();
void draw_large_digit_9();
void draw_large_digit_0();
void draw_large_letter_a();
void draw_large_letter_b();
void draw_large_letter_c();
void draw_large_letter_d();
void draw_large_letter_e();
void draw_large_letter_f();
void draw_large_letter_g();
void draw_large_letter_h();
void draw_large_letter_i();
void draw_large_letter_j();

void draw_figure_king();
void draw_figure_queen();
void draw_figure_bishop();
void draw_figure_knight();
void draw_figure_rook();
void draw_figure_pawn();
void draw_figure_cannon();
void draw_figure_silver();
void draw_figure_tokin();
void draw_figure_lance();
void draw_figure_dragon();
void draw_figure_shogi_horse();
void draw_figure_dame();
void draw_figure_checker();

void draw_framed_box();
void draw_side_panels();

void draw_chess_board();
void draw_makruk_board();
void draw_xiangqi_board();
void draw_shogi_board();
void draw_draughts_board();

// Lookup tables of the pictures that show a value, so that callers index them rather than
// retyping the chains. Each entry is called without arguments like any picture routine.
using PictureRoutine = void (*)();

// clang-format off
// The face showing `value` pips, for values 1 to 11; entry 0 has no face.
inline constexpr PictureRoutine die_faces[] = {
    nullptr,
    draw_die_face_1, draw_die_face_2, draw_die_face_3, draw_die_face_4, draw_die_face_5,
    draw_die_face_6, draw_die_face_7, draw_die_face_8, draw_die_face_9, draw_die_face_10,
    draw_die_face_11};

// Indexed by a digit 0 to 9 or by a rank 1 to 10: rank 10 is labelled "0", as entry 0 is.
inline constexpr PictureRoutine small_digits[] = {
    draw_small_digit_0,
    draw_small_digit_1, draw_small_digit_2, draw_small_digit_3, draw_small_digit_4,
    draw_small_digit_5, draw_small_digit_6, draw_small_digit_7, draw_small_digit_8,
    draw_small_digit_9, draw_small_digit_0};
inline constexpr PictureRoutine large_digits[] = {
    draw_large_digit_0,
    draw_large_digit_1, draw_large_digit_2, draw_large_digit_3, draw_large_digit_4,
    draw_large_digit_5, draw_large_digit_6, draw_large_digit_7, draw_large_digit_8,
    draw_large_digit_9, draw_large_digit_0};

// Indexed by a file 1 to 10 ("A" to "J"); entry 0 has no letter.
inline constexpr PictureRoutine small_letters[] = {
    nullptr,
    draw_small_letter_a, draw_small_letter_b, draw_small_letter_c, draw_small_letter_d,
    draw_small_letter_e, draw_small_letter_f, draw_small_letter_g, draw_small_letter_h,
    draw_small_letter_i, draw_small_letter_j};
inline constexpr PictureRoutine large_letters[] = {
    nullptr,
    draw_large_letter_a, draw_large_letter_b, draw_large_letter_c, draw_large_letter_d,
    draw_large_letter_e, draw_large_letter_f, draw_large_letter_g, draw_large_letter_h,
    draw_large_letter_i, draw_large_letter_j};
// clang-format on

}  // namespace quordel
