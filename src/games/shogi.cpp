#include "games/shogi.h"

#include "games/placement.h"

namespace quordel {

namespace {

constexpr std::int16_t pawn = static_cast<std::int16_t>(ShogiPieceKind::pawn);

struct BigKind {
  ShogiPieceKind kind;
  std::int16_t* white_count;
  std::int16_t* black_count;
};

// In the order the limiter tests them.
constexpr BigKind big_kinds[] = {
    {ShogiPieceKind::bishop, &white_bishop_count, &black_bishop_count},
    {ShogiPieceKind::rook, &white_rook_count, &black_rook_count},
    {ShogiPieceKind::horse, &white_horse_count, &black_horse_count},
    {ShogiPieceKind::dragon, &white_dragon_count, &black_dragon_count},
};

}  // namespace

void reset_shogi_big_piece_counts() {
  for (const BigKind& big : big_kinds) *big.white_count = *big.black_count = 0;
}

void limit_shogi_big_pieces() {
  // Every count first, so that a kind turned into a Pawn below is not counted.
  for (const BigKind& big : big_kinds)
    if (white_kind == static_cast<std::int16_t>(big.kind)) ++*big.white_count;
  for (const BigKind& big : big_kinds)
    if (*big.white_count > 1) white_kind = pawn;
  // Meant: black's counts are never raised, so this never changes black's kind.
  for (const BigKind& big : big_kinds)
    if (*big.black_count > 1) black_kind = pawn;
}

void run_shogi_limiter(int pair) {
  if (pair == 3 || pair == 4) limit_shogi_big_pieces();
}

void choose_shogi_lance_file(Side side) {
  choice_roll = roll({1, 2});
  rolled_piece(side).file = shogi_lance_file(choice_roll, stored_piece(other_side(side), 1).file);
}

}  // namespace quordel
