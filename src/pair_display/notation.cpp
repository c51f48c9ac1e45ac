#include "pair_display/notation.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace quordel {
namespace {

constexpr std::string_view prompt_words =
    "Press any key to display the Forsyth-Edwards-Hodges notation";
// Meant: the prompt runs past row 2 into row 3; blanking must cover the same cells.
constexpr std::size_t prompt_length = 87;
static_assert(prompt_words.size() == 60);

std::string prompt_of(const NotationLayout& layout) {
  std::string prompt(static_cast<std::size_t>(layout.prompt_indent), ' ');
  prompt += prompt_words;
  prompt.resize(prompt_length, ' ');
  return prompt;
}

// '\0' is an empty cell, '+' an empty square, anything else a piece letter.
constexpr char no_letter = '\0', empty_square = '+';

// Meant: a kind the game does not have gives no letter, so its square reads as empty.
char letter_of(const NotationSettings& game, const PieceRoll& piece, bool white) {
  if (piece.kind < 1 || static_cast<std::size_t>(piece.kind) >= game.kinds.size()) return no_letter;
  const char letter = game.kinds[static_cast<std::size_t>(piece.kind)].letter;
  return white ? letter : static_cast<char>(letter - 'A' + 'a');
}

// Meant: any key, Escape included, is taken here and never reaches the game screen.
void wait_for_key() {
  while (read_key().empty()) {
  }
}

}  // namespace

void show_notation(const NotationSettings& game) {
  append_placement_text(game);

  set_text_colour(10);
  set_text_position(2, 1);
  print_text(prompt_of(game.layout));
  wait_for_key();

  set_text_position(2, 1);
  print_text(std::string(prompt_length, ' '));
  set_text_colour(12);
  set_text_position(2, game.layout.text_column);
  print_text(notation_text);
  copy_to_clipboard(notation_text);
  notation_text.clear();
  wait_for_key();
}

void append_placement_text(const NotationSettings& game) {
  std::array<std::array<char, largest_notation_board + 1>, largest_notation_board + 1>
      notation_grid{};

  // Entries white 1, black 1, ..., black 4. Meant: a later piece on the same square replaces the
  // earlier one, as a piece kept at the attempt limit may share a square.
  for (int pair = 1; pair <= pair_count; ++pair) {
    for (const bool white : {true, false}) {
      const PieceRoll& piece = white ? stored_pairs[pair].white : stored_pairs[pair].black;
      if (piece.rank < 0 || piece.rank > game.board.ranks || piece.file < 0 ||
          piece.file > game.board.files) {
        raise_error(error_subscript_out_of_range);
        continue;
      }
      notation_grid[static_cast<std::size_t>(piece.rank)][static_cast<std::size_t>(piece.file)] =
          letter_of(game, piece, white);
    }
  }

  for (loop_i = 1; loop_i <= game.board.ranks; ++loop_i) {
    for (loop_j = 1; loop_j <= game.board.files; ++loop_j) {
      char& cell =
          notation_grid[static_cast<std::size_t>(loop_i)][static_cast<std::size_t>(loop_j)];
      if (cell == no_letter) cell = empty_square;
    }
  }

  for (int rank = game.board.ranks; rank >= 1; --rank) {
    std::string rank_text;
    int empty_run_length = 0;
    for (int file = 1; file <= game.board.files; ++file) {
      const char cell =
          notation_grid[static_cast<std::size_t>(rank)][static_cast<std::size_t>(file)];
      if (cell == empty_square) {
        ++empty_run_length;
        if (file == game.board.files) rank_text += std::to_string(empty_run_length);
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

}  // namespace quordel
