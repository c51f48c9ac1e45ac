// The placement loops: one loop for every rolled piece of every game, and the kings' loop of
// pair 1. A pair's loops share `tries`; once it passes `max_placement_tries` a loop keeps the roll
// in hand untested, so every later loop of the pair keeps its first roll.
//
// The pieces below are exposed so that a game with a loop of another shape (Draughts) builds it
// from the same counter, dice, lookup and occupancy.
#pragma once

#include <cstdint>

#include "games/frame.h"

namespace quordel {

// Every die of the game screens goes through here. The program rolls the shared generator;
// tests may put a scripted roller in its place.
using DieRoller = std::int16_t (*)(std::int16_t first, std::int16_t count);
inline DieRoller die_roller = &roll_die;
inline std::int16_t roll(Die die) { return die_roller(die.first, die.count); }

// The side's fields of `current_roll`, its entries of `stored_pairs` and its square variable.
PieceRoll& rolled_piece(Side side);
PieceRoll& stored_piece(Side side, int pair);
std::int16_t& piece_square(Side side, int pair);
inline Side other_side(Side side) { return side == Side::white ? Side::black : Side::white; }

// True once the pair's attempts are spent. Meant: the roll in hand is kept untested, even on a
// taken square, so two pieces may then share one.
inline bool past_placement_limit() { return tries > max_placement_tries; }

// The occupancy terms: every square of the earlier pairs and the other side's square of this
// pair (for white, black's tentative square; for black, white's accepted one).
bool square_taken(Side side, int pair, std::int16_t square);

// The enemy king as stored with pair 1 and this pass's values, for the kind's rule terms.
RuleContext rule_context(Side side, int pair);

// The loop of the side's piece in pairs 2 to 4 (and in a game without kings, pair 1): the kind's
// own loop if it has one, else the standard one.
void run_placement_loop(const GameRules& game, const KindPlacement& kind, Side side, int pair);
// Both kings of pair 1 in one loop.
void run_kings_loop(const GameRules& game);

}  // namespace quordel
