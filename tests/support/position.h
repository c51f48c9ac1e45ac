// A whole position as the tests hold it: a copy of the stored pairs, compared with the pairs' own
// `==` and printed piece by piece when a check fails.
#pragma once

#include <algorithm>
#include <array>
#include <iterator>
#include <ostream>

#include "shared_state.h"

namespace quordel {

// GoogleTest finds these by argument-dependent lookup; without them a failure prints raw bytes.
inline void PrintTo(const PieceRoll& piece, std::ostream* out) {
  *out << "kind " << piece.kind << " at " << piece.file << "," << piece.rank;
}
inline void PrintTo(const Pair& pair, std::ostream* out) {
  *out << "{white ";
  PrintTo(pair.white, out);
  *out << "; black ";
  PrintTo(pair.black, out);
  *out << "}";
}

namespace testing {

// Indexed like `stored_pairs`: entry n is pair n, entry 0 stays empty.
using Position = std::array<Pair, pair_count + 1>;

inline Position stored_position() {
  Position position;
  std::copy(std::begin(stored_pairs), std::end(stored_pairs), position.begin());
  return position;
}

}  // namespace testing
}  // namespace quordel
