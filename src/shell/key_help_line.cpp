// The game screens' one line of key help on text row 2: the line in one colour, then the key
// names printed over it again in another.
#include <array>
#include <string_view>

#include "platform/platform.h"
#include "shell/shell.h"

namespace quordel {
namespace {

constexpr std::int16_t help_row = 2;
constexpr std::int16_t line_colour_index = 9;
constexpr std::int16_t key_name_colour = 5;

// Columns 1 to 79 of the row, printed one piece after another.
constexpr std::array<std::string_view, 3> line_pieces = {
    "    SPACEBAR - next pair",
    "       ENTER - display notation       ",
    "ESCAPE - exit    ",
};

struct KeyName {
  std::string_view text;
  std::int16_t column;
};

// Each exactly over the same word of the line.
constexpr std::array<KeyName, 3> key_names = {{
    {"SPACEBAR", 5},
    {"ENTER", 32},
    {"ESCAPE", 63},
}};

}  // namespace

// The background is left as the start menu set it (0).
void draw_key_help_line() {
  set_text_position(help_row, 1);
  set_text_colour(line_colour_index);
  for (std::string_view piece : line_pieces) print_text(piece, false);
  print_text("");
  set_text_colour(key_name_colour);
  for (const KeyName& name : key_names) {
    set_text_position(help_row, name.column);
    print_text(name.text);
  }
}

}  // namespace quordel
