// Placeholder operations until the platform core lands.
#include "platform/host.h"
#include "platform/platform.h"

namespace quordel {

// Every call ignores its arguments and returns at once, so the mode, cursor, colours and last
// point never change.
void set_screen_mode(std::int16_t, std::source_location) {}
void clear_screen() {}
void draw_line_box(float, float, float, float, std::int16_t, Shape) {}
void draw_line_box_from_last(float, float, std::int16_t, Shape) {}
void set_pixel(float, float, std::int16_t) {}
void flood_fill(float, float, std::int16_t, std::int16_t) {}
void set_text_position(std::int16_t, std::int16_t, std::source_location) {}
void set_text_colour(std::optional<std::int16_t>, std::optional<std::int16_t>,
                     std::source_location) {}
void print_text(std::string_view, bool, std::source_location) {}
// An empty string, which the header defines as no key waiting.
std::string read_key() { return {}; }
float random_unit() { return 0; }
void seed_random(double) {}
float seconds_since_midnight() { return 0; }
// Returns first, the lowest face, whatever the count, and draws nothing from the generator.
std::int16_t roll_die(std::int16_t first, std::int16_t) { return first; }
void set_window_icon() {}
void set_window_title(std::string_view) {}
void set_fullscreen() {}
void copy_to_clipboard(std::string_view) {}
// Throws ProgramEnd with code 0 at once: nothing is printed and no key is awaited.
void end_program() { throw ProgramEnd{0}; }
// Returns with no message box, so the caller carries on as after a Yes.
void raise_error(std::int16_t, std::source_location) {}

}  // namespace quordel
