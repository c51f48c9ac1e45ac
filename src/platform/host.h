// The other side of the screen platform: what a host (the real window, or the headless runner
// that the tests use) provides to the logic's operations, and what it may do to the shared page
// and key buffer from its own threads.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace quordel {

class Host {
 public:
  virtual ~Host() = default;
  // Blocks the logic until the window exists (set_window_icon).
  virtual void wait_for_window() {}
  virtual void set_title(std::string_view /*title*/) {}
  virtual void set_fullscreen() {}
  virtual void copy_text(std::string_view text) = 0;
  // The yes/no message box of a failed step; true means Yes (go on).
  virtual bool ask_continue(std::string_view title, std::string_view text) = 0;
  // From the logic's thread, without blocking: true when the logic starts to wait for a key (in
  // read_key's polls, end_program or a Pause), or waits still but has painted since; false when
  // it works again. A display shows what the logic painted as soon as it waits, and may rest
  // until it works again.
  virtual void logic_waiting(bool /*waiting*/) {}
};

// The host the operations use; set before the logic starts, cleared after it ends.
void install_host(Host* host);

// Puts the platform back to its state before the first set_screen_mode: no page, a fresh
// generator, an empty key buffer, no exit request. For tests and the start of a run.
void reset_platform();

// ---- Page, for the display ---------------------------------------------------------------

// Changes every time the logic paints; a display rebuilds only when it moved.
std::uint64_t page_version();
// Copies the page as palette indices (640 x 480, row-major). Safe from any thread.
void copy_page(std::uint8_t* indices);
// Converts the page to 0xAABBGGRR little-endian RGBA bytes (R, G, B, 255 per pixel).
void copy_page_rgba(std::uint8_t* rgba);

// ---- Keys, from the window's event thread --------------------------------------------------

// A key with a character code (1 to 255), or a key without one given by its PC scan code.
void push_character_key(std::uint8_t code);
void push_scan_code_key(std::uint8_t scan_code);
// Pause: the logic halts at its next operation until another key comes, which is swallowed.
void push_pause();

// How long read_key waits for a key once a few empty polls in a row, with the page unchanged,
// show the logic idle (the first polls wait a millisecond each). A new key, a Pause and the exit
// request cut every wait off.
inline constexpr std::chrono::milliseconds default_idle_key_wait{250};
// For tests; reset_platform restores the default.
void set_idle_key_wait(std::chrono::milliseconds wait);

// How many times read_key has found no key waiting since the last key was pushed: the logic is
// idle in a polling loop once this has moved.
std::uint64_t idle_polls();
// True while the logic blocks in end_program's wait for a new key.
bool waiting_for_key();
std::size_t waiting_key_count();

// ---- Text state, from any thread ---------------------------------------------------------

// The column is 81 after a character was printed in column 80 and nothing since.
struct TextState {
  std::int16_t row, column, foreground, background;
};
TextState text_state();

// ---- Random generator and clock, for tests ------------------------------------------------

std::uint32_t random_state();
void set_random_state(std::uint32_t state);
// Replaces the local time of day (seconds since midnight, before rounding); an empty function
// restores the clock. reset_platform restores it too.
void set_time_of_day_source(std::function<double()> seconds_since_midnight_source);
// Seconds rounded to the nearest tick of 1/18.2 s (ties to even), then to single precision.
float round_to_ticks(double seconds);

// ---- Program end, from any thread --------------------------------------------------------

// The logic's next platform operation (or a wait it is in) ends the program with this code.
void request_exit(int exit_code);

// ---- Running the logic -------------------------------------------------------------------

// Runs a routine of the logic to its end on the calling thread and returns the exit code it
// ended with: the ProgramEnd code, or 0 when the routine simply returned.
int run_logic(const std::function<void()>& routine);

}  // namespace quordel
