// The game screen frame: one routine that every game screen runs, driven by a per-game table.
//
// How a game plugs in
// -------------------
// A game's rules are one `constexpr GameRules` (see chess.h for a complete one), which its record
// in games.h names beside its board, its kinds' looks and its routines.
//
// The rules give
//   - `square_number`, the accessor of its square-number table (rank, file);
//   - the file, rank and kind dice of pairs 2 to 4 (`kind_die` also in Draughts' pair 1);
//   - `kings`: the dice and the accept test of the pair-1 kings' loop, or nullptr when pair 1 is
//     rolled like the others (Draughts);
//   - `kinds`: one `KindPlacement` per kind code, indexed by the code (entry 0 unused; the kings'
//     entry unused when `kings` is set). A kind says how a pass of its loop rolls (file and rank
//     dice, a point of a fixed list picked by `choice_roll`, or the rank die alone), which slot
//     copy the pass writes into `stored_pairs`, and its rule terms: a pure function of a
//     `RuleContext` that is true when the roll must be rolled again. Occupancy is not part of it;
//     the loop adds it. Optional hooks: `before_loop` runs once before the loop (the Lance
//     choosing its file) and `loop` replaces the standard loop altogether (Draughts' two-stage
//     loop, built from the pieces that placement.h exposes);
//   - optional frame hooks: `on_entry` when the screen starts (reset a game's own counts) and
//     `before_white_placement` after a pair's tentative squares and before white's loop (the
//     Shogi limiter, which itself acts only in pairs 3 and 4).
// Tests and benchmarks place a whole position without drawing through `place_position`.
#pragma once

#include <cstdint>
#include <span>

#include "shared_state.h"

namespace quordel {

enum class Side : std::int16_t { white, black };

inline constexpr std::int16_t max_placement_tries = 8000;

// A die from `first` to `first + count - 1`; one draw of the generator.
struct Die {
  std::int16_t first = 1, count = 1;
  constexpr bool operator==(const Die&) const = default;
};

struct Point {
  std::int16_t file = 0, rank = 0;
  constexpr bool operator==(const Point&) const = default;
};

// What a piece's rule terms may look at on one pass of its loop.
struct RuleContext {
  Side side = Side::white;
  int pair = 0;
  std::int16_t square = 0, file = 0, rank = 0;  // this pass's roll and its square number
  std::int16_t slot_file = 0, slot_rank = 0;    // the piece's own entries of stored_pairs
  std::int16_t king_square = 0, king_file = 0, king_rank = 0;  // the enemy king, as stored
  std::int16_t king_distance = 0;                              // |square - king_square|
};

// True when the roll must be rolled again.
using RuleTerms = bool (*)(const RuleContext&);

struct KingsContext {
  std::int16_t white_square = 0, white_file = 0, white_rank = 0;
  std::int16_t black_square = 0, black_file = 0, black_rank = 0;
};
// True when both kings may stand where they were rolled.
using KingsTest = bool (*)(const KingsContext&);

struct KingsRules {
  Die white_file, white_rank, black_file, black_rank;
  KingsTest accepts = nullptr;
};

enum class PassRoll : std::int16_t { file_and_rank, point_choice, rank_only };
enum class SlotCopy : std::int16_t { none, file_and_rank, file_only };

struct GameRules;

struct KindPlacement {
  PassRoll roll = PassRoll::file_and_rank;
  SlotCopy slot_copy = SlotCopy::none;
  // point_choice only: entry n is taken when `choice_roll` is n, a die from 1 to the list size.
  std::span<const Point> white_points{}, black_points{};
  RuleTerms rejects = nullptr;  // nullptr: occupancy only
  void (*before_loop)(Side side) = nullptr;
  void (*loop)(const GameRules& game, Side side, int pair) = nullptr;
};

struct GameRules {
  std::int16_t (*square_number)(std::int16_t rank, std::int16_t file) = nullptr;
  Die file_die, rank_die, kind_die;
  const KingsRules* kings = nullptr;
  std::span<const KindPlacement> kinds{};
  void (*on_entry)() = nullptr;
  void (*before_white_placement)(int pair) = nullptr;
};

// The square-number tables as accessors, filled by the shell at start.
inline std::int16_t chess_square(std::int16_t rank, std::int16_t file) {
  return chess_square_numbers(rank, file);
}
inline std::int16_t xiangqi_square(std::int16_t rank, std::int16_t file) {
  return xiangqi_square_numbers(rank, file);
}
inline std::int16_t shogi_square(std::int16_t rank, std::int16_t file) {
  return shogi_square_numbers(rank, file);
}
inline std::int16_t draughts_square(std::int16_t rank, std::int16_t file) {
  return draughts_square_numbers(rank, file);
}

struct GameRecord;

// The whole game screen: entry, four pairs with their key loops, exit. Returns on Escape.
void run_game_screen(const GameRecord& game);

// One pair without drawing: tries and choice_roll to 0, the initial dice, the tentative
// squares, the hook before white, white's loop (or the kings' loop) and black's loop.
void place_pair(const GameRules& game, int pair);
// The accepted pair's squares looked up again and the pair stored, in the frame's order.
void store_pair(const GameRules& game, int pair);
// Empty the stored pairs and run the entry hook.
void enter_game(const GameRules& game);
// A whole position without drawing or keys: entry, then place and store pairs 1 to 4.
void place_position(const GameRules& game);

}  // namespace quordel
