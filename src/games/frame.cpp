/*
 * Places a game's four pairs, from rolling each pair's file, rank and kind to storing them in
 * stored_pairs. place_pair resets tries and choice_roll, rolls both sides and writes their squares
 * to pair_squares. It then calls the game's hook and runs either the kings' loop, for pair 1 of a
 * game with kings, or each side's kind loop, white before black. store_pair reads the placed file,
 * rank and kind back into the pair's record. place_position chains these for every pair without
 * drawing, while run_game_screen draws each pair and waits in the key loop between pairs.
 */
#include "games/frame.h"

#include <string>

#include "games/placement.h"
#include "games/record.h"
#include "pictures/pictures.h"

namespace quordel {

namespace {

constexpr char space_key[] = " ";
constexpr char enter_key[] = "\r";
constexpr char escape_key[] = "\x1b";

bool is_kings_pair(const GameRules& game, int pair) { return pair == 1 && game.kings != nullptr; }

// Bounds check on the rolled kind: a kind of 7 against Chess's seven-entry table gives nullptr, so
// run_side_placement runs no loop and the rolled square stands.
const KindPlacement* placement_of(const GameRules& game, std::int16_t kind) {
  if (kind < 0 || static_cast<std::size_t>(kind) >= game.kinds.size()) return nullptr;
  return &game.kinds[kind];
}

void run_side_placement(const GameRules& game, Side side, int pair) {
  if (const KindPlacement* kind = placement_of(game, rolled_piece(side).kind))
    run_placement_loop(game, *kind, side, pair);
}

void look_up_pair_squares(const GameRules& game, int pair) {
  pair_squares[pair].white = game.square_number(white_rank, white_file);
  pair_squares[pair].black = game.square_number(black_rank, black_file);
}

enum class KeyLoopEnd { next_pair, leave };

KeyLoopEnd run_key_loop(const GameRecord& game, int pair) {
  std::string pressed_key;
  for (;;) {
    pressed_key = read_key();
    if (pressed_key == space_key) {
      // Meant: Space after the fourth pair is read and does nothing.
      if (pair < pair_count) return KeyLoopEnd::next_pair;
    } else if (pressed_key == enter_key) {
      game.show_notation();
    } else if (pressed_key == escape_key) {
      return KeyLoopEnd::leave;
    }
  }
}

}  // namespace

void enter_game(const GameRules& game) {
  for (int pair = 1; pair <= pair_count; ++pair) stored_pairs[pair] = {};
  if (game.on_entry) game.on_entry();
}

void place_pair(const GameRules& game, int pair) {
  tries = 0;
  choice_roll = 0;

  const bool kings_pair = is_kings_pair(game, pair);
  if (kings_pair) {
    white_file = roll(game.kings->white_file);
    white_rank = roll(game.kings->white_rank);
    white_kind = 1;
    black_file = roll(game.kings->black_file);
    black_rank = roll(game.kings->black_rank);
    black_kind = 1;
  } else {
    white_file = roll(game.file_die);
    white_rank = roll(game.rank_die);
    white_kind = roll(game.kind_die);
    black_file = roll(game.file_die);
    black_rank = roll(game.rank_die);
    black_kind = roll(game.kind_die);
  }
  // Both squares are written before either loop runs, so white's loop already sees black's
  // tentative square.
  look_up_pair_squares(game, pair);

  if (game.before_white_placement) game.before_white_placement(pair);

  if (kings_pair) {
    run_kings_loop(game);
  } else {
    run_side_placement(game, Side::white, pair);
    run_side_placement(game, Side::black, pair);
  }
}

void store_pair(const GameRules& game, int pair) {
  // Looked up again because the loops reroll file and rank, which can leave the squares from
  // place_pair stale.
  look_up_pair_squares(game, pair);
  Pair& stored = stored_pairs[pair];
  stored.white.file = white_file;
  stored.white.rank = white_rank;
  stored.black.file = black_file;
  stored.black.rank = black_rank;
  stored.white.kind = white_kind;
  stored.black.kind = black_kind;
}

void place_position(const GameRules& game) {
  enter_game(game);
  for (int pair = 1; pair <= pair_count; ++pair) {
    place_pair(game, pair);
    store_pair(game, pair);
  }
}

void run_game_screen(const GameRecord& game) {
  enter_game(game.rules);
  // There is no bound on pair here: run_key_loop returns next_pair only while pair < pair_count,
  // so only Escape ends this loop.
  for (int pair = 1;; ++pair) {
    place_pair(game.rules, pair);
    game.draw_pair();
    store_pair(game.rules, pair);
    if (run_key_loop(game, pair) == KeyLoopEnd::leave) break;
    draw_side_panels();
  }
  piece_colour = 1;
}

}  // namespace quordel
