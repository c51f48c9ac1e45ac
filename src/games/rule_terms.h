// What the games' placement rules share: the dice that cover a board or a game's kinds, the
// enemy king's lines, the kings' distance test, and the square-number differences of a move.
//
// The differences follow from the numbering: numbers run on from the last file of one rank to
// the first file of the next, so on a board `files` wide a step of f files and r ranks changes
// the number by files x r + f. A rule term compares only that difference, so it also refuses
// squares whose numbers differ alike across the board's edge.
#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>

#include "games/frame.h"
#include "shared_state.h"

namespace quordel {

// ---- Dice ----------------------------------------------------------------------------------

constexpr Die every_file(BoardSize board) { return {1, board.files}; }
constexpr Die every_rank(BoardSize board) { return {1, board.ranks}; }

// The kind die of a game whose kings are placed apart: every kind but the king (code 1).
template <class Kind>
constexpr Die kinds_after_king() {
  return {2, static_cast<std::int16_t>(static_cast<std::int16_t>(last_kind<Kind>) - 1)};
}
// The kind die of a game without kings.
template <class Kind>
constexpr Die every_kind() {
  return {1, static_cast<std::int16_t>(last_kind<Kind>)};
}

// ---- Square-number differences ----------------------------------------------------------

// The largest difference between two neighbouring squares: one rank and one file on.
constexpr std::int16_t largest_step(BoardSize board) {
  return static_cast<std::int16_t>(board.files + 1);
}

// A knight's jump: one rank and two files, or two ranks and one file.
constexpr std::array<std::int16_t, 4> knight_distances(BoardSize board) {
  const auto w = board.files;
  return {static_cast<std::int16_t>(w - 2), static_cast<std::int16_t>(w + 2),
          static_cast<std::int16_t>(2 * w - 1), static_cast<std::int16_t>(2 * w + 1)};
}

// One diagonal step.
constexpr std::array<std::int16_t, 2> diagonal_step_distances(BoardSize board) {
  return {static_cast<std::int16_t>(board.files - 1), static_cast<std::int16_t>(board.files + 1)};
}

// k steps along the diagonal on which file and rank grow together, for k from `first` to the
// board's width less one. The other diagonal (multiples of files - 1) is not among them.
template <BoardSize board, int first>
constexpr std::array<std::int16_t, board.files - first> rising_diagonal_distances() {
  std::array<std::int16_t, board.files - first> distances{};
  for (int k = first; k < board.files; ++k)
    distances[static_cast<std::size_t>(k - first)] =
        static_cast<std::int16_t>(k * (board.files + 1));
  return distances;
}

// For rule terms written like their tables: `is_one_of(c.king_distance, knight_distances)`.
template <std::size_t n>
constexpr bool is_one_of(std::int16_t value, const std::array<std::int16_t, n>& set) {
  for (std::int16_t member : set)
    if (member == value) return true;
  return false;
}

// ---- Terms -------------------------------------------------------------------------------

// The slot copy on the enemy king's file or rank, whatever stands between (meant: no term looks
// at other pieces).
constexpr bool on_kings_line(const RuleContext& c) {
  return c.slot_file == c.king_file || c.slot_rank == c.king_rank;
}

// Both kings accepted only more than `least` square numbers apart.
template <std::int16_t least>
constexpr bool kings_apart(const KingsContext& c) {
  return std::abs(c.white_square - c.black_square) > least;
}

// Kings rolled anywhere on the board and kept apart by `accepts`.
constexpr KingsRules kings_anywhere(BoardSize board, KingsTest accepts) {
  return {every_file(board), every_rank(board), every_file(board), every_rank(board), accepts};
}

}  // namespace quordel
