// A game's record: everything the program knows of one game, each fact written once. The menu
// reads its key, title and kinds; the game screen its rules, pair display and notation; the
// board, the figures and the square numbers it names are owned by the layers below.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "games/frame.h"
#include "games/rule_terms.h"
#include "pair_display/notation.h"
#include "pair_display/pair_display.h"
#include "pictures/boards.h"
#include "shared_state.h"

namespace quordel {

struct GameRecord {
  GameKind game;                    // its number is its menu key
  std::string_view title;           // shown after the key in the menu: "1 - Chess"
  const BoardPicture& board;        // where the board lies and how it is drawn
  std::span<const KindLook> kinds;  // by kind code: name, letter and figure
  const GameRules& rules;           // dice, kings, rule terms and hooks
  NotationLayout notation;          // where the placement text stands on row 2
  // The game's own routines, which pass this record to the shared ones.
  void (*run)();
  void (*draw_pair)();
  void (*show_notation)();
};

constexpr char key_of(const GameRecord& game) {
  return static_cast<char>('0' + static_cast<int>(game.game));
}

// The settings that the pair display and the notation take.
constexpr PairDisplay pair_display_of(const GameRecord& game) {
  return {game.kinds, game.board.geometry};
}
constexpr NotationSettings notation_of(const GameRecord& game) {
  return {game.kinds, game.board.geometry.size, game.notation};
}

// What the frame, the pair display and the notation rely on.
constexpr bool holds_together(const GameRecord& game) {
  const BoardSize board = game.board.geometry.size;
  const GameRules& rules = game.rules;
  const int last_kind_code = static_cast<int>(game.kinds.size()) - 1;
  return rules.kinds.size() == game.kinds.size() && rules.kind_die.first >= 1 &&
         rules.kind_die.first + rules.kind_die.count - 1 <= last_kind_code &&
         rules.file_die == every_file(board) && rules.rank_die == every_rank(board) &&
         board.files <= largest_notation_board && board.ranks <= largest_notation_board;
}

}  // namespace quordel
