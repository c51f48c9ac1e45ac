// The start menu: five yellow frames with filled title strips, the prompt lines and each game's
// legend of framed piece figures with their names.
#include <array>
#include <span>
#include <string>
#include <string_view>

#include "games/games.h"
#include "pictures/pictures.h"
#include "platform/platform.h"
#include "shared_state.h"
#include "shell/shell.h"

namespace quordel {
namespace {

constexpr std::int16_t frame_colour = 14;
constexpr std::int16_t strip_colour = 8;
constexpr std::int16_t title_colour = 14;
constexpr std::int16_t prompt_colour = 12;
constexpr std::int16_t name_colour = 11;
constexpr std::int16_t page_colour = 0;

struct Point {
  std::int16_t x, y;
  constexpr bool operator==(const Point&) const = default;
};

struct Bar {
  Point from, to;
};

// A frame is a path of four bars clockwise from its top-left corner, each beginning where the
// one before it ended, then the bar under the header strip and the seed that fills the strip.
struct MenuFrame {
  Bar top, right, bottom, left, separator;
  Point fill_seed;
};

// clang-format off
constexpr std::array<MenuFrame, game_count> frames = {{
    // top bar                  right bar                  bottom bar                 left bar                   separator bar            fill seed
    {{{2, 2}, {122, 4}},       {{122, 4}, {120, 338}},    {{120, 338}, {2, 336}},    {{2, 336}, {4, 2}},        {{4, 42}, {120, 44}},    {20, 20}},   // Chess
    {{{128, 2}, {248, 4}},     {{248, 4}, {246, 338}},    {{246, 338}, {128, 336}},  {{128, 336}, {130, 2}},    {{130, 42}, {246, 44}},  {160, 20}},  // Makruk
    {{{254, 2}, {394, 4}},     {{394, 4}, {392, 386}},    {{392, 386}, {254, 384}},  {{254, 384}, {256, 2}},    {{256, 42}, {392, 44}},  {300, 20}},  // Xiangqi
    {{{400, 2}, {637, 4}},     {{637, 4}, {635, 338}},    {{635, 338}, {400, 336}},  {{400, 336}, {402, 2}},    {{402, 42}, {635, 44}},  {440, 20}},  // Shogi
    {{{2, 344}, {248, 346}},   {{248, 346}, {246, 432}},  {{246, 432}, {2, 430}},    {{2, 430}, {4, 344}},      {{4, 378}, {246, 376}},  {20, 360}},  // Draughts
}};
// clang-format on

// The right, bottom and left bars are drawn from the last point, so each must start where the
// bar before it ended.
constexpr bool frames_are_paths() {
  for (const MenuFrame& frame : frames) {
    if (!(frame.right.from == frame.top.to && frame.bottom.from == frame.right.to &&
          frame.left.from == frame.bottom.to)) {
      return false;
    }
  }
  return true;
}
static_assert(frames_are_paths());

struct MenuText {
  std::string_view text;
  std::int16_t row, column;
};

struct TextPlace {
  std::int16_t row, column;
};

// Each game's title, "1 - Chess", inside its frame's header strip.
constexpr std::array<TextPlace, game_count> title_places = {{
    {2, 4},
    {2, 19},
    {2, 36},
    {2, 61},
    {23, 10},
}};

constexpr std::array<MenuText, 2> prompts = {{
    {"Press number to select game", 23, 52},
    {"or Esc to exit", 24, 59},
}};

// A column of framed figures: boxes from cell_y 50 in steps of 48 while not above the limit, box
// k holding the game's kind first_kind + k, whose name stands on text row 5 + 3k.
struct LegendColumn {
  std::int16_t cell_x, cell_y_limit, name_column, first_kind;
};

constexpr std::int16_t first_box_y = 50;
constexpr std::int16_t box_step = 48;
constexpr std::int16_t first_name_row = 5;
constexpr std::int16_t name_row_step = 3;

constexpr std::size_t boxes_up_to(std::int16_t limit) {
  return static_cast<std::size_t>((limit - first_box_y) / box_step + 1);
}

// clang-format off
constexpr std::array<LegendColumn, 1> chess_columns = {{{10, 300, 9, 1}}};
constexpr std::array<LegendColumn, 1> makruk_columns = {{{136, 300, 25, 1}}};
constexpr std::array<LegendColumn, 1> xiangqi_columns = {{{262, 350, 41, 1}}};
constexpr std::array<LegendColumn, 2> shogi_columns = {{{408, 300, 59, 1}, {528, 250, 74, 7}}};
// clang-format on

struct ColumnLegend {
  GameKind game;
  std::span<const LegendColumn> columns;
};

// One legend per game with a column layout; Draughts lays its two boxes side by side.
constexpr std::array<ColumnLegend, 4> column_legends = {{
    {GameKind::chess, chess_columns},
    {GameKind::makruk, makruk_columns},
    {GameKind::xiangqi, xiangqi_columns},
    {GameKind::shogi, shogi_columns},
}};

constexpr std::span<const KindLook> column_entries(const ColumnLegend& legend,
                                                   const LegendColumn& column) {
  return game_record(legend.game)
      .kinds.subspan(static_cast<std::size_t>(column.first_kind), boxes_up_to(column.cell_y_limit));
}

// The columns of a legend show every kind of its game once, in code order.
constexpr bool every_kind_has_one_box() {
  for (const ColumnLegend& legend : column_legends) {
    std::size_t next_kind = 1;
    for (const LegendColumn& column : legend.columns) {
      if (static_cast<std::size_t>(column.first_kind) != next_kind) return false;
      next_kind += boxes_up_to(column.cell_y_limit);
    }
    if (next_kind != game_record(legend.game).kinds.size()) return false;
  }
  return true;
}
static_assert(every_kind_has_one_box());

struct SideBySideEntry {
  std::int16_t cell_x, cell_y;
  DraughtsPieceKind kind;
  TextPlace name;
};

// Meant: the Checker comes before the Dame here, against their kind codes.
constexpr std::array<SideBySideEntry, 2> draughts_legend = {{
    {10, 384, DraughtsPieceKind::checker, {26, 9}},
    {136, 384, DraughtsPieceKind::dame, {26, 25}},
}};

const KindLook& draughts_kind(DraughtsPieceKind kind) {
  return game_record(GameKind::draughts).kinds[static_cast<std::size_t>(kind)];
}

void print_at(const MenuText& text) {
  set_text_position(text.row, text.column);
  print_text(text.text);
}

void draw_menu_frame(const MenuFrame& frame) {
  draw_line_box(frame.top.from.x, frame.top.from.y, frame.top.to.x, frame.top.to.y, frame_colour,
                Shape::filled_box);
  for (const Bar* bar : {&frame.right, &frame.bottom, &frame.left}) {
    draw_line_box_from_last(bar->to.x, bar->to.y, frame_colour, Shape::filled_box);
  }
  draw_line_box(frame.separator.from.x, frame.separator.from.y, frame.separator.to.x,
                frame.separator.to.y, frame_colour, Shape::filled_box);
  flood_fill(frame.fill_seed.x, frame.fill_seed.y, strip_colour, frame_colour);
}

// All boxes of every column first, then every figure, then every name, so that a figure always
// lies over its box.
void draw_legend(const ColumnLegend& legend) {
  for (const LegendColumn& column : legend.columns) {
    cell_x = column.cell_x;
    for (cell_y = first_box_y; cell_y <= column.cell_y_limit; cell_y += box_step) {
      draw_framed_box();
    }
  }
  for (const LegendColumn& column : legend.columns) {
    const auto entries = column_entries(legend, column);
    cell_y = first_box_y;
    for (std::size_t k = 0; k < entries.size(); ++k) {
      if (k > 0) cell_y += box_step;
      cell_x = column.cell_x;
      entries[k].figure();
    }
  }
  for (const LegendColumn& column : legend.columns) {
    const auto entries = column_entries(legend, column);
    for (std::size_t k = 0; k < entries.size(); ++k) {
      const auto row = static_cast<std::int16_t>(first_name_row + name_row_step * k);
      print_at({entries[k].name, row, column.name_column});
    }
  }
}

void draw_draughts_legend() {
  for (const SideBySideEntry& entry : draughts_legend) {
    cell_x = entry.cell_x;
    cell_y = entry.cell_y;
    draw_framed_box();
    draughts_kind(entry.kind).figure();
  }
  for (const SideBySideEntry& entry : draughts_legend)
    print_at({draughts_kind(entry.kind).name, entry.name.row, entry.name.column});
}

}  // namespace

// Expects a page cleared to 0 and piece_colour at 1. Leaves the text colours at 11 on 0, which
// the menu's program end prints in, and the cell origin at the Dame's box.
void draw_start_menu() {
  for (const MenuFrame& frame : frames) draw_menu_frame(frame);

  set_text_colour(title_colour, strip_colour);
  for (std::size_t i = 0; i < game_records.size(); ++i) {
    const GameRecord& game = game_records[i];
    const std::string title = std::string(1, key_of(game)) + " - " + std::string(game.title);
    print_at({title, title_places[i].row, title_places[i].column});
  }

  set_text_colour(prompt_colour, page_colour);
  for (const MenuText& prompt : prompts) print_at(prompt);

  set_text_colour(name_colour, page_colour);
  for (const ColumnLegend& legend : column_legends) draw_legend(legend);
  draw_draughts_legend();
}

}  // namespace quordel
