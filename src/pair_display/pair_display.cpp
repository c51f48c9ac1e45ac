// The pair display: the accepted pair's dice, figures and glyphs in the side panels, and its two
// figures on the board. The five games run one procedure; only their tables differ.
#include "pair_display/pair_display.h"

#include <cstdint>
#include <span>

#include "pictures/pictures.h"
#include "shared_state.h"

namespace quordel {
namespace {

using Picture = PictureRoutine;

// The die faces, large letters and large digits come indexed by value from pictures.h: die
// face n for n pips, letter n for file n, digit n for rank n and the digit 0 for rank 10.

// ---- Kind to figure, per game --------------------------------------------------------------
// Indexed by the kind code; index 0 has no figure.

// clang-format off
constexpr Picture chess_figures[] = {
    nullptr,
    draw_figure_king,    // King
    draw_figure_queen,   // Queen
    draw_figure_bishop,  // Bishop
    draw_figure_knight,  // Knight
    draw_figure_rook,    // Rook
    draw_figure_pawn};   // Pawn
constexpr Picture makruk_figures[] = {
    nullptr,
    draw_figure_king,      // Lord
    draw_figure_queen,     // Seed
    draw_figure_bishop,    // Noble
    draw_figure_knight,    // Horse
    draw_figure_rook,      // Boat
    draw_figure_checker};  // Shell, which looks like a draughts checker
constexpr Picture xiangqi_figures[] = {
    nullptr,
    draw_figure_king,    // General
    draw_figure_queen,   // Advisor
    draw_figure_bishop,  // Elephant
    draw_figure_knight,  // Horse
    draw_figure_rook,    // Chariot
    draw_figure_cannon,  // Cannon
    draw_figure_pawn};   // Soldier
constexpr Picture shogi_figures[] = {
    nullptr,
    draw_figure_king,         // King
    draw_figure_queen,        // Gold
    draw_figure_silver,       // Silver
    draw_figure_bishop,       // Bishop
    draw_figure_knight,       // Knight
    draw_figure_rook,         // Rook
    draw_figure_lance,        // Lance
    draw_figure_pawn,         // Pawn
    draw_figure_shogi_horse,  // Horse, a figure of its own rather than the knight's
    draw_figure_dragon,       // Dragon
    draw_figure_tokin};       // Tokin
constexpr Picture draughts_figures[] = {
    nullptr,
    draw_figure_dame,      // Dame
    draw_figure_checker};  // Checker
// clang-format on

// ---- Per game ------------------------------------------------------------------------------

struct PairDisplayGame {
  std::span<const Picture> figures;  // by kind; its size bounds the kinds that have a picture
  std::int16_t files, ranks;
  std::int16_t x_offset, y_offset;  // board cell = (40 file + x offset, 480 - 40 rank - y offset)
};

// clang-format off
constexpr PairDisplayGame chess    {chess_figures,    8,  8, 120, 80};
constexpr PairDisplayGame makruk   {makruk_figures,   8,  8, 120, 80};
constexpr PairDisplayGame xiangqi  {xiangqi_figures,  9, 10, 100, 40};
constexpr PairDisplayGame shogi    {shogi_figures,    9,  9, 100, 60};
constexpr PairDisplayGame draughts {draughts_figures, 10, 10, 80, 40};
// clang-format on

// ---- The fourteen steps --------------------------------------------------------------------

enum class Field : std::uint8_t { kind, file, rank };
enum class Look : std::uint8_t { die_face, figure, large_letter, large_digit };
struct Step {
  std::int16_t x, y;    // the cell origin, or on_board for the piece's board cell
  std::int16_t colour;  // the piece colour to set, or unchanged
  bool white;
  Field field;
  Look look;
};
constexpr std::int16_t on_board = -1, unchanged = -1;
constexpr std::int16_t white_figure = 15, black_figure = 0;

// Panels row by row from the top, white's box before black's; black's board figure last.
// clang-format off
constexpr Step steps[] = {
    {20,       60,       unchanged,    true,  Field::kind, Look::die_face},
    {580,      60,       unchanged,    false, Field::kind, Look::die_face},
    {20,       120,      unchanged,    true,  Field::file, Look::die_face},
    {580,      120,      unchanged,    false, Field::file, Look::die_face},
    {20,       180,      unchanged,    true,  Field::rank, Look::die_face},
    {580,      180,      unchanged,    false, Field::rank, Look::die_face},
    {20,       260,      white_figure, true,  Field::kind, Look::figure},
    {580,      260,      black_figure, false, Field::kind, Look::figure},
    {20,       320,      unchanged,    true,  Field::file, Look::large_letter},
    {580,      320,      unchanged,    false, Field::file, Look::large_letter},
    {20,       380,      unchanged,    true,  Field::rank, Look::large_digit},
    {580,      380,      unchanged,    false, Field::rank, Look::large_digit},
    {on_board, on_board, white_figure, true,  Field::kind, Look::figure},
    {on_board, on_board, black_figure, false, Field::kind, Look::figure},
};
// clang-format on

// The picture of a value, or none when the value lies outside the game's range.
Picture pick(std::span<const Picture> table, std::int16_t value, std::int16_t game_range) {
  if (value < 1 || value > game_range || static_cast<std::size_t>(value) >= table.size())
    return nullptr;
  return table[static_cast<std::size_t>(value)];
}

Picture picture_of(const PairDisplayGame& game, const PieceRoll& piece, Field field, Look look) {
  const auto figure_count = static_cast<std::int16_t>(game.figures.size() - 1);
  const std::int16_t value = field == Field::kind   ? piece.kind
                             : field == Field::file ? piece.file
                                                    : piece.rank;
  const std::int16_t range = field == Field::kind   ? figure_count
                             : field == Field::file ? game.files
                                                    : game.ranks;
  switch (look) {
    case Look::die_face:
      return pick(die_faces, value, range);
    case Look::figure:
      return pick(game.figures, value, range);
    case Look::large_letter:
      return pick(large_letters, value, range);
    case Look::large_digit:
      return pick(large_digits, value, range);
  }
  return nullptr;
}

void draw_pair(const PairDisplayGame& game) {
  for (const Step& step : steps) {
    const PieceRoll& piece = step.white ? current_roll.white : current_roll.black;
    if (step.x == on_board) {
      cell_x = static_cast<std::int16_t>(40 * piece.file + game.x_offset);
      cell_y = static_cast<std::int16_t>(480 - 40 * piece.rank - game.y_offset);
    } else {
      cell_x = step.x;
      cell_y = step.y;
    }
    if (step.colour != unchanged) piece_colour = step.colour;
    if (const Picture picture = picture_of(game, piece, step.field, step.look)) picture();
  }
}

}  // namespace

void draw_chess_pair() { draw_pair(chess); }
void draw_makruk_pair() { draw_pair(makruk); }
void draw_xiangqi_pair() { draw_pair(xiangqi); }
void draw_shogi_pair() { draw_pair(shogi); }
void draw_draughts_pair() { draw_pair(draughts); }

}  // namespace quordel
