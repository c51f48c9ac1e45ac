// The placement notation: the stored pairs as the piece-placement field of FEN on the game's
// board, shown on text row 2 and copied to the clipboard. The five games run one procedure.
#include "pair_display/notation.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "pair_display/pair_display.h"
#include "platform/platform.h"

namespace quordel {
namespace {

constexpr int max_ranks = 10, max_files = 10;

struct NotationGame {
  std::int16_t ranks, files;
  std::int16_t text_column;    // where the text stands on row 2
  std::int16_t prompt_indent;  // spaces before the prompt's words
  std::string_view letters;    // white's letter of kind 1, 2, ...; black's is its small form
};

// clang-format off
constexpr NotationGame chess    { 8,  8, 28, 11, "KQBNRP"};
constexpr NotationGame makruk   { 8,  8, 28, 11, "LSNHBC"};
constexpr NotationGame xiangqi  {10,  9, 24, 11, "KAEHRCP"};
constexpr NotationGame shogi    { 9,  9, 25, 11, "KGSBNRLPHDT"};
constexpr NotationGame draughts {10, 10, 23,  8, "DC"};
// clang-format on

constexpr const NotationGame& settings_of(GameKind game) {
  switch (game) {
    case GameKind::chess:
      return chess;
    case GameKind::makruk:
      return makruk;
    case GameKind::xiangqi:
      return xiangqi;
    case GameKind::shogi:
      return shogi;
    case GameKind::draughts:
      return draughts;
  }
  return chess;
}

constexpr std::string_view prompt_words =
    "Press any key to display the Forsyth-Edwards-Hodges notation";
// The prompt runs past row 2 into row 3; blanking must cover the same cells.
constexpr std::size_t prompt_length = 87;
static_assert(prompt_words.size() == 60);

std::string prompt_of(const NotationGame& game) {
  std::string prompt(static_cast<std::size_t>(game.prompt_indent), ' ');
  prompt += prompt_words;
  prompt.resize(prompt_length, ' ');
  return prompt;
}

// '\0' is an empty cell, '+' an empty square, anything else a piece letter.
constexpr char no_letter = '\0', empty_square = '+';

char letter_of(const NotationGame& game, const PieceRoll& piece, bool white) {
  if (piece.kind < 1 || piece.kind > static_cast<std::int16_t>(game.letters.size()))
    return no_letter;
  const char letter = game.letters[static_cast<std::size_t>(piece.kind - 1)];
  return white ? letter : static_cast<char>(letter - 'A' + 'a');
}

void wait_for_key() {
  while (read_key().empty()) {
  }
}

void show_notation(GameKind kind) {
  const NotationGame& game = settings_of(kind);
  append_placement_text(kind);

  set_text_colour(10);
  set_text_position(2, 1);
  print_text(prompt_of(game));
  wait_for_key();

  set_text_position(2, 1);
  print_text(std::string(prompt_length, ' '));
  set_text_colour(12);
  set_text_position(2, game.text_column);
  print_text(notation_text);
  copy_to_clipboard(notation_text);
  notation_text.clear();
  wait_for_key();
}

}  // namespace

void append_placement_text(GameKind kind) {
  const NotationGame& game = settings_of(kind);
  std::array<std::array<char, max_files + 1>, max_ranks + 1> notation_grid{};

  // Entries white 1, black 1, ..., black 4: a later piece on the same square stands.
  for (int pair = 1; pair <= pair_count; ++pair) {
    for (const bool white : {true, false}) {
      const PieceRoll& piece = white ? stored_pairs[pair].white : stored_pairs[pair].black;
      if (piece.rank < 0 || piece.rank > game.ranks || piece.file < 0 || piece.file > game.files) {
        raise_error(error_subscript_out_of_range);
        continue;
      }
      notation_grid[static_cast<std::size_t>(piece.rank)][static_cast<std::size_t>(piece.file)] =
          letter_of(game, piece, white);
    }
  }

  for (loop_i = 1; loop_i <= game.ranks; ++loop_i) {
    for (loop_j = 1; loop_j <= game.files; ++loop_j) {
      char& cell =
          notation_grid[static_cast<std::size_t>(loop_i)][static_cast<std::size_t>(loop_j)];
      if (cell == no_letter) cell = empty_square;
    }
  }

  for (int rank = game.ranks; rank >= 1; --rank) {
    std::string rank_text;
    int empty_run_length = 0;
    for (int file = 1; file <= game.files; ++file) {
      const char cell =
          notation_grid[static_cast<std::size_t>(rank)][static_cast<std::size_t>(file)];
      if (cell == empty_square) {
        ++empty_run_length;
        if (file == game.files) rank_text += std::to_string(empty_run_length);
      } else {
        if (empty_run_length > 0) rank_text += std::to_string(empty_run_length);
        rank_text += cell;
        empty_run_length = 0;
      }
    }
    notation_text += rank_text;
    if (rank != 1) notation_text += '/';
  }
}

void show_chess_notation() { show_notation(GameKind::chess); }
void show_makruk_notation() { show_notation(GameKind::makruk); }
void show_xiangqi_notation() { show_notation(GameKind::xiangqi); }
void show_shogi_notation() { show_notation(GameKind::shogi); }
void show_draughts_notation() { show_notation(GameKind::draughts); }

}  // namespace quordel
