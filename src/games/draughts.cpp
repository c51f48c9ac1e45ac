#include "games/draughts.h"

#include "games/placement.h"

namespace quordel {

void place_draughts_piece(const GameRules& game, Side side, int pair) {
  PieceRoll& piece = rolled_piece(side);
  std::int16_t& square = piece_square(side, pair);
  for (;;) {
    // Light squares are rolled again at once, without looking at occupancy.
    for (;;) {
      ++tries;
      piece.file = roll(game.file_die);
      piece.rank = roll(game.rank_die);
      square = game.square_number(piece.rank, piece.file);
      if (past_placement_limit() || draughts_square_is_dark(square)) break;
    }
    // Meant: a dark roll costs a second attempt before its occupancy test.
    ++tries;
    if (past_placement_limit() || !square_taken(side, pair, square)) return;
  }
}

}  // namespace quordel
