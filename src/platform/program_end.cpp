// The window's operations as the logic sees them, the program's end and the logic's run.
#include "platform/core.h"

namespace quordel {

using namespace detail;

void set_window_icon() {
  begin_operation();
  current_host().wait_for_window();
}

void set_window_title(std::string_view title) {
  begin_operation();
  current_host().set_title(title);
}

void set_fullscreen() {
  begin_operation();
  current_host().set_fullscreen();
}

void copy_to_clipboard(std::string_view text) {
  begin_operation();
  current_host().copy_text(text);
}

void end_program() {
  begin_operation();
  // Only the low four bits count, so the fill uses a palette index from 0 to 15.
  const auto background = static_cast<std::uint8_t>(background_colour() & 15);
  // Clears text row 30, pixel rows 464 to 479, across the full page width.
  fill_rect(0, (text_rows - 1) * glyph_height, page_width - 1, page_height - 1, background);
  set_cursor(text_rows, 1);
  // Without a line end the cursor stays on row 30, so nothing scrolls.
  print_text("Press any key to continue", false);
  wait_for_new_key();
  throw ProgramEnd{0};
}

// A normal return gives 0. A thrown ProgramEnd gives its exit code, and any other exception passes
// through.
int run_logic(const std::function<void()>& routine) {
  try {
    routine();
    return 0;
  } catch (const ProgramEnd& end) {
    return end.exit_code;
  }
}

void reset_platform() {
  reset_keys();
  reset_random();
  reset_page();
  reset_text();
}

}  // namespace quordel
