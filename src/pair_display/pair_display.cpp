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
constexpr std::int16_t white_x = white_panel_x, black_x = black_panel_x;
constexpr std::int16_t row(SidePanelRow panel_row) { return static_cast<std::int16_t>(panel_row); }
using enum SidePanelRow;
// clang-format off
constexpr Step steps[] = {
    {white_x,  row(kind_die),    unchanged,    true,  Field::kind, Look::die_face},
    {black_x,  row(kind_die),    unchanged,    false, Field::kind, Look::die_face},
    {white_x,  row(file_die),    unchanged,    true,  Field::file, Look::die_face},
    {black_x,  row(file_die),    unchanged,    false, Field::file, Look::die_face},
    {white_x,  row(rank_die),    unchanged,    true,  Field::rank, Look::die_face},
    {black_x,  row(rank_die),    unchanged,    false, Field::rank, Look::die_face},
    {white_x,  row(figure),      white_figure, true,  Field::kind, Look::figure},
    {black_x,  row(figure),      black_figure, false, Field::kind, Look::figure},
    {white_x,  row(file_letter), unchanged,    true,  Field::file, Look::large_letter},
    {black_x,  row(file_letter), unchanged,    false, Field::file, Look::large_letter},
    {white_x,  row(rank_digit),  unchanged,    true,  Field::rank, Look::large_digit},
    {black_x,  row(rank_digit),  unchanged,    false, Field::rank, Look::large_digit},
    {on_board, on_board,         white_figure, true,  Field::kind, Look::figure},
    {on_board, on_board,         black_figure, false, Field::kind, Look::figure},
};
// clang-format on

// The picture of a value, or none when the value lies outside the game's range.
Picture pick(std::span<const Picture> table, std::int16_t value, std::int16_t game_range) {
  if (value < 1 || value > game_range || static_cast<std::size_t>(value) >= table.size())
    return nullptr;
  return table[static_cast<std::size_t>(value)];
}

Picture figure_of(std::span<const KindLook> kinds, std::int16_t kind) {
  if (kind < 1 || static_cast<std::size_t>(kind) >= kinds.size()) return nullptr;
  return kinds[static_cast<std::size_t>(kind)].figure;
}

Picture picture_of(const PairDisplay& game, const PieceRoll& piece, Field field, Look look) {
  const auto kind_count = static_cast<std::int16_t>(game.kinds.size() - 1);
  const std::int16_t value = field == Field::kind   ? piece.kind
                             : field == Field::file ? piece.file
                                                    : piece.rank;
  const std::int16_t range = field == Field::kind   ? kind_count
                             : field == Field::file ? game.board.size.files
                                                    : game.board.size.ranks;
  switch (look) {
    case Look::die_face:
      return pick(die_faces, value, range);
    case Look::figure:
      return figure_of(game.kinds, value);
    case Look::large_letter:
      return pick(large_letters, value, range);
    case Look::large_digit:
      return pick(large_digits, value, range);
  }
  return nullptr;
}

}  // namespace

void draw_pair(const PairDisplay& game) {
  for (const Step& step : steps) {
    const PieceRoll& piece = step.white ? current_roll.white : current_roll.black;
    if (step.x == on_board) {
      // Meant: a file or rank off the board still gives a cell, off the board.
      cell_x = static_cast<std::int16_t>(game.board.square_x(piece.file));
      cell_y = static_cast<std::int16_t>(game.board.square_y(piece.rank));
    } else {
      cell_x = step.x;
      cell_y = step.y;
    }
    if (step.colour != unchanged) piece_colour = step.colour;
    if (const Picture picture = picture_of(game, piece, step.field, step.look)) picture();
  }
}

}  // namespace quordel
