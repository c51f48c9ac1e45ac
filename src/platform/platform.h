// The screen platform as the program's logic sees it: one 640x480 page of palette indices with
// an 80x30 text grid on it, a key buffer read by polling, a random generator, the clipboard and
// the program's end. The logic calls these operations by name and never sees the window.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <source_location>
#include <string>
#include <string_view>

namespace quordel {

inline constexpr int page_width = 640, page_height = 480;
inline constexpr int glyph_width = 8, glyph_height = 16;
inline constexpr int text_columns = 80, text_rows = 30;
static_assert(text_columns * glyph_width == page_width);
static_assert(text_rows * glyph_height == page_height);
inline constexpr int palette_size = 16;

// The default 16-colour EGA palette, 0xRRGGBB.
inline constexpr std::array<std::uint32_t, palette_size> palette_rgb = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// ---- Drawing page -------------------------------------------------------------------------

enum class Shape : std::uint8_t { line, outline, filled_box };

// Mode 12 is the only mode; the first call clears the page to colour 0 and sets foreground 15,
// background 0, the cursor at row 1, column 1 and the last point at (320, 240); later calls
// change nothing. Before it the page exists all in colour 0 with those same settings.
void set_screen_mode(std::int16_t mode,
                     std::source_location where = std::source_location::current());
void clear_screen();
// Both points given. Coordinates round to the nearest pixel, ties to even; the second point
// becomes the last point. Only the low four bits of the colour count.
void draw_line_box(float x1, float y1, float x2, float y2, std::int16_t colour, Shape shape);
// The first point is the last point. Only draw_line_box moves the last point.
void draw_line_box_from_last(float x2, float y2, std::int16_t colour, Shape shape);
void set_pixel(float x, float y, std::int16_t colour);
void flood_fill(float x, float y, std::int16_t fill_colour, std::int16_t border_colour);

// ---- Text grid ----------------------------------------------------------------------------

// Rows 1 to 30, columns 1 to 80; anything else raises error 5 and moves nothing.
void set_text_position(std::int16_t row, std::int16_t column,
                       std::source_location where = std::source_location::current());
// A colour not given stays as it was; a colour outside 0 to 15 raises error 5.
void set_text_colour(std::optional<std::int16_t> foreground,
                     std::optional<std::int16_t> background = std::nullopt,
                     std::source_location where = std::source_location::current());
// Characters are code page 437 bytes. With line_end the cursor then moves to column 1 of the
// next row, scrolling rows 1 to 29 when it leaves row 29.
void print_text(std::string_view text, bool line_end = true,
                std::source_location where = std::source_location::current());

// ---- Keys ---------------------------------------------------------------------------------

// "" when no key waits, one character for a key with a character code, or "\0" followed by
// the PC scan code for a key without one. A waiting key is returned at once; with none, it waits
// a moment first (longer once the logic has polled in vain for a while), and a new key, a Pause
// or the exit request ends that wait at once.
std::string read_key();

// ---- Random numbers -----------------------------------------------------------------------

float random_unit();
void seed_random(double seed);
// Local time of day in seconds, in ticks of 1/18.2 s, as a single-precision value.
float seconds_since_midnight();
// A die from first to first + count - 1: one draw of the generator.
std::int16_t roll_die(std::int16_t first, std::int16_t count);

// ---- Window, clipboard and program end -----------------------------------------------------

// Returns only once the platform's window exists, which shows the program's icon by itself.
void set_window_icon();
void set_window_title(std::string_view title);
void set_fullscreen();
// Replaces the clipboard's text; does nothing, without a report, when there is no clipboard.
void copy_to_clipboard(std::string_view text);
// Clears row 30, writes "Press any key to continue", discards waiting keys, waits for a new
// key and ends the program with exit code 0. Never returns.
[[noreturn]] void end_program();

// ---- Errors -------------------------------------------------------------------------------

inline constexpr std::int16_t error_illegal_function_call = 5;
inline constexpr std::int16_t error_subscript_out_of_range = 9;

// Reports a failed step: the step does nothing more, the message box asks whether to go on;
// Yes returns to the logic, No ends the program. `where` names the failing step.
void raise_error(std::int16_t code, std::source_location where = std::source_location::current());

// Thrown through the logic when the program ends (end_program, No in the error box, the window
// closed); the thread that runs the logic catches it and ends the process with its code.
struct ProgramEnd {
  int exit_code;
};
// The exit code when No is answered in the error box.
inline constexpr int exit_code_after_error = 1;

}  // namespace quordel
