/*
 * Side accessors map white or black onto the shared current_roll, stored_pairs and pair_squares,
 * and the loops are built on them. Each loop pass raises the shared tries, rolls and stores the
 * square. It then returns once past the limit or once the roll is accepted, and otherwise rolls
 * again.
 */
#include "games/placement.h"

#include <cstdlib>

namespace quordel {

PieceRoll& rolled_piece(Side side) {
  return side == Side::white ? current_roll.white : current_roll.black;
}

PieceRoll& stored_piece(Side side, int pair) {
  return side == Side::white ? stored_pairs[pair].white : stored_pairs[pair].black;
}

std::int16_t& piece_square(Side side, int pair) {
  return side == Side::white ? pair_squares[pair].white : pair_squares[pair].black;
}

// Checks both sides' squares of pairs 1 to pair - 1, then this pair's other side. In pair 3, for
// example, that is four earlier squares and one of this pair.
bool square_taken(Side side, int pair, std::int16_t square) {
  for (int earlier = 1; earlier < pair; ++earlier)
    if (square == pair_squares[earlier].white || square == pair_squares[earlier].black) return true;
  // Meant: for white this is black's tentative square, where nothing stands yet.
  return square == piece_square(other_side(side), pair);
}

RuleContext rule_context(Side side, int pair) {
  const PieceRoll& piece = rolled_piece(side);
  const PieceRoll& slot = stored_piece(side, pair);
  const PieceRoll& king = stored_piece(other_side(side), 1);
  RuleContext context;
  context.side = side;
  context.pair = pair;
  context.square = piece_square(side, pair);
  context.file = piece.file;
  context.rank = piece.rank;
  context.slot_file = slot.file;
  context.slot_rank = slot.rank;
  context.king_square = piece_square(other_side(side), 1);
  context.king_file = king.file;
  context.king_rank = king.rank;
  // The king values come from the other side's pair-1 entries. The distance is a plain difference
  // of square numbers, e.g. square 20 against king 11 gives 9.
  context.king_distance = static_cast<std::int16_t>(std::abs(context.square - context.king_square));
  return context;
}

namespace {

void roll_pass(const GameRules& game, const KindPlacement& kind, Side side, PieceRoll& piece) {
  switch (kind.roll) {
    case PassRoll::file_and_rank:
      piece.file = roll(game.file_die);
      piece.rank = roll(game.rank_die);
      break;
    case PassRoll::point_choice: {
      const auto points = side == Side::white ? kind.white_points : kind.black_points;
      // The die runs from 1 to the list size, and entry choice_roll - 1 is taken: with three
      // points, a roll of 2 picks the second.
      choice_roll = roll({1, static_cast<std::int16_t>(points.size())});
      piece.file = points[choice_roll - 1].file;
      piece.rank = points[choice_roll - 1].rank;
      break;
    }
    case PassRoll::rank_only:
      // The file is left as it stands, so it keeps what before_loop set, such as the Shogi Lance's
      // chosen file.
      piece.rank = roll(game.rank_die);
      break;
  }
}

void write_slot_copy(SlotCopy copy, const PieceRoll& piece, PieceRoll& slot) {
  if (copy == SlotCopy::none) return;
  slot.file = piece.file;
  if (copy == SlotCopy::file_and_rank) slot.rank = piece.rank;
}

}  // namespace

void run_placement_loop(const GameRules& game, const KindPlacement& kind, Side side, int pair) {
  if (kind.before_loop) kind.before_loop(side);
  if (kind.loop) {
    kind.loop(game, side, pair);
    return;
  }
  PieceRoll& piece = rolled_piece(side);
  PieceRoll& slot = stored_piece(side, pair);
  std::int16_t& square = piece_square(side, pair);
  for (;;) {
    ++tries;
    roll_pass(game, kind, side, piece);
    // The slot copy is written before the rule terms run, so terms reading slot_file and slot_rank
    // see this pass's roll.
    write_slot_copy(kind.slot_copy, piece, slot);
    square = game.square_number(piece.rank, piece.file);
    // This test comes before occupancy and the rule terms, so the pass that crosses the limit
    // keeps its square unchecked.
    if (past_placement_limit()) return;
    const bool rejected = square_taken(side, pair, square) ||
                          (kind.rejects && kind.rejects(rule_context(side, pair)));
    if (!rejected) return;
  }
}

void run_kings_loop(const GameRules& game) {
  // Requires game.kings to be set. Both kings are rolled afresh on every pass and are accepted
  // only together.
  const KingsRules& kings = *game.kings;
  for (;;) {
    ++tries;
    white_file = roll(kings.white_file);
    white_rank = roll(kings.white_rank);
    black_file = roll(kings.black_file);
    black_rank = roll(kings.black_rank);
    pair_white_square_1 = game.square_number(white_rank, white_file);
    pair_black_square_1 = game.square_number(black_rank, black_file);
    if (past_placement_limit()) return;
    if (kings.accepts({pair_white_square_1, white_file, white_rank, pair_black_square_1, black_file,
                       black_rank}))
      return;
  }
}

}  // namespace quordel
