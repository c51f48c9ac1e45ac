// The fourteen piece figures. Each is one table of primitives in the order they are drawn, with
// the corners in the order they are passed, all in the piece colour. A figure keeps to offsets 4
// to 36 of its 41 by 41 cell, so it never touches a board square's grid lines or a box's margin.
#include <array>
#include <cstdint>
#include <span>

#include "pictures/pictures.h"
#include "pictures/primitive.h"
#include "shared_state.h"

namespace quordel {
namespace {

// ---- King to cannon ---------------------------------------------------------------------------
// Built on a common base bar; slopes are stacks of horizontal one-row lines.

// clang-format off
constexpr std::array king = {
  box(8,36, 32,32),                                                                  // base bar
  line(12,31, 28,31), line(13,30, 27,30), line(14,29, 26,29), line(15,28, 25,28),    // foot
  box(16,27, 24,10),                                                                 // stem
  line(15,24, 25,24), line(14,23, 26,23), line(13,22, 27,22), line(12,21, 28,21),    // cup
  line(11,20, 29,20), line(10,19, 30,19), line(9,18, 31,18), line(8,17, 32,17),
  line(7,16, 33,16), line(6,15, 34,15), line(5,14, 35,14),
  box(4,13, 36,12),                                                                  // band
  box(4,11, 14,10),                                                                  // left point
  line(5,9, 13,9), line(6,8, 12,8), line(7,7, 11,7),                                 // top of the left point
  box(26,11, 36,10),                                                                 // right point
  line(27,9, 35,9), line(28,8, 34,8), line(29,7, 33,7),                              // top of the right point
  box(17,9, 23,8), box(18,7, 22,6), box(19,5, 21,4),                                 // centre point
};

constexpr std::array queen = {
  box(8,36, 32,32),                                                                  // base bar
  line(9,31, 31,31), line(10,30, 30,30), line(11,29, 29,29),                         // foot
  box(12,28, 28,14),                                                                 // body
  line(11,24, 29,24), line(10,23, 30,23), line(9,22, 31,22), line(8,21, 32,21),      // cup
  line(7,20, 33,20),
  box(6,19, 34,18),                                                                  // band
  box(6,17, 7,10), box(5,11, 8,14), box(4,12, 9,13),                                 // left outer post and its knob
  box(34,17, 33,10), box(35,11, 32,14), box(36,12, 31,13),                           // right outer post and its knob
  box(12,13, 13,6), box(11,7, 14,10), box(10,8, 15,9),                               // left inner post and its knob
  box(27,13, 28,6), box(26,7, 29,10), box(25,8, 30,9),                               // right inner post and its knob
  box(19,13, 21,4), box(18,5, 22,8), box(17,6, 23,7),                                // centre post and its knob
};

constexpr std::array bishop = {
  box(8,36, 32,32),                                                                  // base bar
  box(18,31, 22,6),                                                                  // stem
  box(19,5, 21,4),                                                                   // knob
  line(12,31, 28,31), line(13,30, 27,30), line(14,29, 26,29), line(15,28, 25,28),    // foot
  line(16,27, 24,27), line(17,26, 23,26),
  box(17,21, 23,8), box(16,19, 24,10), box(15,17, 25,12), box(14,15, 26,14),         // mitre
};

constexpr std::array knight = {
  box(8,36, 32,32),                                                                  // base bar
  line(12,31, 28,31), line(13,30, 29,30), line(14,29, 30,29), line(15,28, 31,28),    // neck
  line(16,27, 32,27), line(17,26, 33,26), line(18,25, 34,25), line(19,24, 35,24),
  box(20,23, 36,18),                                                                 // upper neck
  line(4,17, 35,17), line(4,16, 34,16), line(5,15, 33,15), line(6,14, 32,14),        // head
  line(7,13, 31,13), line(8,12, 30,12), line(9,11, 29,11), line(10,10, 28,10),
  line(11,9, 27,9), line(12,8, 26,8), line(13,7, 25,7), line(14,6, 24,6),
  line(15,5, 23,5), line(16,4, 22,4),
};

constexpr std::array rook = {
  box(8,36, 32,32),                                                                  // base bar
  box(4,4, 8,12), box(13,4, 17,12), box(23,4, 27,12), box(32,4, 36,12),              // merlons
  box(4,12, 36,16),                                                                  // band
  box(12,16, 28,32),                                                                 // body
  line(10,17, 11,17), line(29,17, 30,17),                                            // flares under the band
  pixel(11,18), pixel(29,18),                                                        // flares under the band
  line(9,31, 11,31), line(29,31, 31,31), line(10,30, 11,30), line(29,30, 30,30),     // flares over the base bar
  pixel(11,29), pixel(29,29),                                                        // flares over the base bar
};

constexpr std::array pawn = {
  box(8,36, 32,32),                                                                  // base bar
  box(18,32, 22,4),                                                                  // stem
  box(12,9, 28,14),                                                                  // widest part of the head
  line(9,31, 31,31), line(10,30, 30,30), line(11,29, 29,29), line(12,28, 28,28),     // foot
  line(13,27, 27,27), line(14,26, 26,26), line(15,25, 25,25), line(16,24, 24,24),
  line(17,23, 23,23),
  line(17,19, 23,19), line(16,18, 24,18), line(15,17, 25,17), line(14,16, 26,16),    // lower side of the head
  line(13,15, 27,15),
  line(13,8, 27,8), line(14,7, 26,7), line(15,6, 25,6), line(16,5, 24,5),            // upper side of the head
  line(17,4, 23,4),
};

constexpr std::array cannon = {
  box(8,36, 32,32),                                                                  // base bar
  line(9,31, 31,31), line(10,30, 30,30), line(11,29, 29,29), line(12,28, 28,28),     // foot
  line(13,27, 27,27), line(14,26, 26,26), line(15,25, 25,25),
  box(16,24, 24,4),                                                                  // post
  box(6,9, 36,12),                                                                   // barrel
  box(4,10, 6,11),                                                                   // knob at the barrel's left end
  line(14,16, 25,16), line(12,15, 26,15), line(10,14, 27,14), line(8,13, 28,13),     // mount below the barrel
  line(8,8, 28,8), line(10,7, 27,7), line(12,6, 26,6), line(14,5, 25,5),             // mount above the barrel
};
// clang-format on

// ---- Silver to checker ------------------------------------------------------------------------
// Pedestals are horizontal runs; the eaves, the horse's cup sides and the rings are vertical runs.

// clang-format off
constexpr std::array silver = {
  box(8,36, 32,32),                                                                  // base bar
  line(9,31, 31,31), line(10,30, 30,30), line(11,29, 29,29), line(12,28, 28,28),     // pedestal
  line(13,27, 27,27), line(14,26, 26,26),
  box(13,25, 27,22), box(16,21, 24,20), box(18,19, 22,12),                           // body, shoulders and stem
  box(19,11, 21,4), box(18,10, 22,5), box(17,9, 23,6), box(16,8, 24,7),              // knob
  box(15,20, 16,19), box(14,19, 15,18), box(13,18, 14,17),                           // left arm
  box(24,20, 25,19), box(25,19, 26,18), box(26,18, 27,17),                           // right arm
  box(11,18, 12,11), box(10,17, 13,12), box(9,16, 14,13), box(8,15, 15,14),          // left hand
  box(28,18, 29,11), box(27,17, 30,12), box(26,16, 31,13), box(25,15, 32,14),        // right hand
  box(4,24, 36,23),                                                                  // crossbar
  box(29,25, 35,22), box(30,26, 34,21), box(31,27, 33,20),                           // boss at the right end of the crossbar
  box(5,25, 11,22), box(6,26, 10,21), box(7,27, 9,20),                               // boss at the left end of the crossbar
};

constexpr std::array tokin = {
  box(10,10, 30,30),                                                                 // central square
  box(4,4, 5,5), box(5,5, 7,7), box(6,6, 9,9), box(7,7, 11,11), box(8,8, 12,12),                  // upper-left spike
  box(36,4, 35,5), box(35,5, 33,7), box(34,6, 31,9), box(33,7, 29,11), box(32,8, 28,12),          // upper-right spike
  box(36,36, 35,35), box(35,35, 33,33), box(34,34, 31,31), box(33,33, 29,29), box(32,32, 28,28),  // lower-right spike
  box(4,36, 5,35), box(5,35, 7,33), box(6,34, 9,31), box(7,33, 11,29), box(8,32, 12,28),          // lower-left spike
  box(17,9, 23,8), box(18,7, 22,6), box(19,5, 21,4),                                 // top point
  box(17,31, 23,32), box(18,33, 22,34), box(19,35, 21,36),                           // bottom point
  box(8,17, 9,23), box(6,18, 7,22), box(4,19, 5,21),                                 // left point
  box(32,17, 31,23), box(34,18, 33,22), box(36,19, 35,21),                           // right point
};

constexpr std::array lance = {
  box(8,36, 32,32),                                                                  // base bar
  line(9,31, 31,31), line(10,30, 30,30), line(11,29, 29,29), line(12,28, 28,28),     // pedestal
  line(13,27, 27,27),
  box(14,26, 26,24), box(15,23, 25,20), box(16,19, 24,16), box(17,15, 23,12),        // spire, from the bottom up
  box(18,11, 22,8), box(19,7, 21,4),
};

constexpr std::array dragon = {
  box(8,36, 32,32),                                                                  // base bar
  line(9,31, 31,31), line(10,30, 30,30), line(11,29, 29,29), line(12,28, 28,28),     // pedestal
  line(13,27, 27,27), line(14,26, 26,26), line(15,25, 25,25),
  line(15,20, 25,20), line(14,19, 26,19), line(13,18, 27,18),                        // underside of the canopy
  box(16,24, 24,8),                                                                  // column
  box(17,7, 23,6), line(18,5, 22,5), line(19,4, 21,4),                               // top of the column
  box(9,12, 31,17),                                                                  // canopy
  line(10,11, 13,11), line(11,10, 12,10),                                            // left horn
  line(27,11, 30,11), line(28,10, 29,10),                                            // right horn
  line(10,11, 10,18), line(9,12, 9,19), line(8,13, 8,20), line(7,14, 7,21),          // left eave
  line(6,15, 6,22), line(5,16, 5,23), line(4,17, 4,24),
  line(30,11, 30,18), line(31,12, 31,19), line(32,13, 32,20), line(33,14, 33,21),    // right eave
  line(34,15, 34,22), line(35,16, 35,23), line(36,17, 36,24),
};

constexpr std::array shogi_horse = {
  box(8,36, 32,32),                                                                  // base bar
  box(10,31, 11,26), box(16,31, 17,26), box(23,31, 24,26), box(29,31, 30,26),        // legs
  box(8,25, 32,14),                                                                  // cup
  line(7,24, 7,15), line(6,23, 6,16), line(5,22, 5,17), line(4,21, 4,18),            // left side of the cup
  line(33,24, 33,15), line(34,23, 34,16), line(35,22, 35,17), line(36,21, 36,18),    // right side of the cup
  box(14,13, 26,10),                                                                 // neck
  box(10,9, 30,7),                                                                   // crown band
  line(10,6, 13,6), line(10,5, 12,5), line(10,4, 11,4),                              // left crown point
  line(30,6, 27,6), line(30,5, 28,5), line(30,4, 29,4),                              // right crown point
  line(16,6, 24,6), line(17,5, 23,5), line(18,4, 22,4),                              // middle crown point
};

constexpr std::array dame = {
  box(14,36, 26,28), box(14,4, 26,12), box(4,14, 12,26), box(28,14, 36,26),          // bottom, top, left and right sides
  line(17,36, 17,27), line(16,36, 16,26), line(15,36, 15,25), line(14,36, 14,24),    // lower-left slant
  line(13,35, 13,23), line(12,34, 12,22),
  line(23,36, 23,27), line(24,36, 24,26), line(25,36, 25,25), line(26,36, 26,24),    // lower-right slant
  line(27,35, 27,23), line(28,34, 28,22),
  line(17,4, 17,13), line(16,4, 16,14), line(15,4, 15,15), line(14,4, 14,16),        // upper-left slant
  line(13,5, 13,17), line(12,6, 12,18),
  line(23,4, 23,13), line(24,4, 24,14), line(25,4, 25,15), line(26,4, 26,16),        // upper-right slant
  line(27,5, 27,17), line(28,6, 28,18),
  line(5,13, 5,27), line(6,12, 6,28), line(7,11, 7,29), line(8,10, 8,30),            // left corners
  line(9,9, 9,31), line(10,8, 10,32), line(11,7, 11,33),
  line(35,13, 35,27), line(34,12, 34,28), line(33,11, 33,29), line(32,10, 32,30),    // right corners
  line(31,9, 31,31), line(30,8, 30,32), line(29,7, 29,33),
};

constexpr std::array checker = {
  box(14,36, 26,32), box(14,4, 26,8), box(4,14, 8,26), box(32,14, 36,26),            // outer ring: bottom, top, left and right sides
  line(13,35, 13,31), line(12,34, 12,30), line(11,33, 11,29), line(10,32, 10,28),    // outer ring: lower-left slant
  line(9,31, 9,27), line(8,30, 8,26),
  line(27,35, 27,31), line(28,34, 28,30), line(29,33, 29,29), line(30,32, 30,28),    // outer ring: lower-right slant
  line(31,31, 31,27), line(32,30, 32,26),
  line(13,5, 13,9), line(12,6, 12,10), line(11,7, 11,11), line(10,8, 10,12),         // outer ring: upper-left slant
  line(9,9, 9,13), line(8,10, 8,14),
  line(27,5, 27,9), line(28,6, 28,10), line(29,7, 29,11), line(30,8, 30,12),         // outer ring: upper-right slant
  line(31,9, 31,13), line(32,10, 32,14),
  line(5,13, 5,27), line(6,12, 6,28), line(7,11, 7,29),                              // outer ring: left corners
  line(35,13, 35,27), line(34,12, 34,28), line(33,11, 33,29),                        // outer ring: right corners
  box(17,28, 23,24), box(17,12, 23,16), box(12,17, 16,23), box(24,17, 28,23),        // inner ring: bottom, top, left and right sides
  line(18,28, 18,23), line(17,28, 17,22), line(16,27, 16,21),                        // inner ring: lower-left slant
  line(22,28, 22,23), line(23,28, 23,22), line(24,27, 24,21),                        // inner ring: lower-right slant
  line(18,12, 18,17), line(17,12, 17,18), line(16,13, 16,19),                        // inner ring: upper-left slant
  line(22,12, 22,17), line(23,12, 23,18), line(24,13, 24,19),                        // inner ring: upper-right slant
  line(13,16, 13,24), line(14,15, 14,25), line(15,14, 15,26),                        // inner ring: left corners
  line(27,16, 27,24), line(26,15, 26,25), line(25,14, 25,26),                        // inner ring: right corners
};
// clang-format on

// ---- Guards on the tables ---------------------------------------------------------------------
// A slip in a coordinate is easy to make and hard to see, so each table is checked as it is
// compiled: its length, its reach (offsets 4 to 36) and the number of pixels it covers.

constexpr int cell_size = 41;
using Cover = std::array<std::array<bool, cell_size>, cell_size>;  // [dy][dx]

constexpr int low(int a, int b) { return a < b ? a : b; }
constexpr int high(int a, int b) { return a < b ? b : a; }

// Every line of a figure is horizontal or vertical, so a line covers the same pixels as the
// filled box between its ends.
constexpr bool straight(const Primitive& p) {
  return p.op != Op::line || p.x1 == p.x2 || p.y1 == p.y2;
}

constexpr Cover cover(std::span<const Primitive> table) {
  Cover c{};
  for (const Primitive& p : table)
    for (int y = low(p.y1, p.y2); y <= high(p.y1, p.y2); ++y)
      for (int x = low(p.x1, p.x2); x <= high(p.x1, p.x2); ++x) c[y][x] = true;
  return c;
}

constexpr int pixel_count(std::span<const Primitive> table) {
  int n = 0;
  for (const auto& row : cover(table))
    for (bool set : row) n += set ? 1 : 0;
  return n;
}

constexpr bool within_margin(std::span<const Primitive> table) {
  for (const Primitive& p : table) {
    if (p.op == Op::outline || !straight(p)) return false;
    for (int v : {p.x1, p.y1, p.x2, p.y2})
      if (v < 4 || v > 36) return false;
  }
  return true;
}

constexpr bool symmetric_about_column_20(std::span<const Primitive> table) {
  const Cover c = cover(table);
  for (int y = 0; y < cell_size; ++y)
    for (int x = 0; x < cell_size; ++x)
      if (c[y][x] != c[y][40 - x]) return false;
  return true;
}

static_assert(king.size() == 29 && queen.size() == 26 && bishop.size() == 13);
static_assert(knight.size() == 24 && rook.size() == 17 && pawn.size() == 22);
static_assert(cannon.size() == 19 && silver.size() == 35 && tokin.size() == 33);
static_assert(lance.size() == 12 && dragon.size() == 34 && shogi_horse.size() == 25);
static_assert(dame.size() == 42 && checker.size() == 56);

static_assert(within_margin(king) && within_margin(queen) && within_margin(bishop) &&
              within_margin(knight) && within_margin(rook) && within_margin(pawn) &&
              within_margin(cannon) && within_margin(silver) && within_margin(tokin) &&
              within_margin(lance) && within_margin(dragon) && within_margin(shogi_horse) &&
              within_margin(dame) && within_margin(checker));

static_assert(pixel_count(king) == 639 && pixel_count(queen) == 651);
static_assert(pixel_count(bishop) == 367 && pixel_count(knight) == 642);
static_assert(pixel_count(rook) == 723 && pixel_count(pawn) == 487);
static_assert(pixel_count(cannon) == 585 && pixel_count(silver) == 591);
static_assert(pixel_count(tokin) == 721 && pixel_count(lance) == 399);
static_assert(pixel_count(dragon) == 613 && pixel_count(shogi_horse) == 683);
static_assert(pixel_count(dame) == 704 && pixel_count(checker) == 592);

static_assert(symmetric_about_column_20(king) && symmetric_about_column_20(queen) &&
              symmetric_about_column_20(bishop) && symmetric_about_column_20(rook) &&
              symmetric_about_column_20(pawn));
static_assert(!symmetric_about_column_20(knight) && !symmetric_about_column_20(cannon));
static_assert(symmetric_about_column_20(silver) && symmetric_about_column_20(tokin) &&
              symmetric_about_column_20(lance) && symmetric_about_column_20(dragon) &&
              symmetric_about_column_20(shogi_horse) && symmetric_about_column_20(dame) &&
              symmetric_about_column_20(checker));

}  // namespace

void draw_figure_king() { draw_primitives(king, piece_colour); }
void draw_figure_queen() { draw_primitives(queen, piece_colour); }
void draw_figure_bishop() { draw_primitives(bishop, piece_colour); }
void draw_figure_knight() { draw_primitives(knight, piece_colour); }
void draw_figure_rook() { draw_primitives(rook, piece_colour); }
void draw_figure_pawn() { draw_primitives(pawn, piece_colour); }
void draw_figure_cannon() { draw_primitives(cannon, piece_colour); }
void draw_figure_silver() { draw_primitives(silver, piece_colour); }
void draw_figure_tokin() { draw_primitives(tokin, piece_colour); }
void draw_figure_lance() { draw_primitives(lance, piece_colour); }
void draw_figure_dragon() { draw_primitives(dragon, piece_colour); }
void draw_figure_shogi_horse() { draw_primitives(shogi_horse, piece_colour); }
void draw_figure_dame() { draw_primitives(dame, piece_colour); }
void draw_figure_checker() { draw_primitives(checker, piece_colour); }

}  // namespace quordel
