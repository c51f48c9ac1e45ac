#include "support/headless.h"

#include <exception>

#include "shared_state.h"

namespace quordel {

extern const std::array<std::uint8_t, 4096> font_8x16;

// ---- HeadlessHost -------------------------------------------------------------------------

void HeadlessHost::wait_for_window() {
  std::lock_guard lock(mutex_);
  window_waited_for_ = true;
}

void HeadlessHost::set_title(std::string_view title) {
  std::lock_guard lock(mutex_);
  title_ = title;
}

void HeadlessHost::set_fullscreen() {
  std::lock_guard lock(mutex_);
  fullscreen_ = true;
}

void HeadlessHost::copy_text(std::string_view text) {
  std::lock_guard lock(mutex_);
  clipboard_ = text;
  ++clipboard_writes_;
}

bool HeadlessHost::ask_continue(std::string_view title, std::string_view text) {
  std::lock_guard lock(mutex_);
  boxes_.push_back({std::string(title), std::string(text), answer_});
  return answer_;
}

void HeadlessHost::set_answer(bool yes) {
  std::lock_guard lock(mutex_);
  answer_ = yes;
}

std::string HeadlessHost::clipboard() const {
  std::lock_guard lock(mutex_);
  return clipboard_;
}

int HeadlessHost::clipboard_writes() const {
  std::lock_guard lock(mutex_);
  return clipboard_writes_;
}

std::string HeadlessHost::title() const {
  std::lock_guard lock(mutex_);
  return title_;
}

bool HeadlessHost::fullscreen() const {
  std::lock_guard lock(mutex_);
  return fullscreen_;
}

bool HeadlessHost::window_waited_for() const {
  std::lock_guard lock(mutex_);
  return window_waited_for_;
}

std::vector<HeadlessHost::MessageBox> HeadlessHost::message_boxes() const {
  std::lock_guard lock(mutex_);
  return boxes_;
}

// ---- HeadlessRunner -----------------------------------------------------------------------

HeadlessRunner::HeadlessRunner() {
  reset_platform();
  reset_shared_state();
  install_host(&host_);
}

HeadlessRunner::HeadlessRunner(std::function<void()> routine) : HeadlessRunner() {
  start(std::move(routine));
}

HeadlessRunner::~HeadlessRunner() {
  if (thread_.joinable()) {
    request_exit(0);
    thread_.join();
  }
  install_host(nullptr);
}

void HeadlessRunner::start(std::function<void()> routine) {
  thread_ = std::thread([this, routine = std::move(routine)] {
    int code = -1;
    try {
      code = run_logic(routine);
    } catch (const std::exception& error) {
      std::lock_guard lock(failure_mutex_);
      failure_ = error.what();
    } catch (...) {
      std::lock_guard lock(failure_mutex_);
      failure_ = "unknown exception";
    }
    exit_code_.store(code, std::memory_order_relaxed);
    finished_.store(true, std::memory_order_release);
  });
}

void HeadlessRunner::push_keys(std::string_view characters) {
  for (const char character : characters) push_character_key(static_cast<std::uint8_t>(character));
}

void HeadlessRunner::push_scan_code(std::uint8_t scan_code) { push_scan_code_key(scan_code); }

void HeadlessRunner::push_pause() { quordel::push_pause(); }

namespace {

template <typename Condition>
bool wait_until(std::chrono::milliseconds timeout, Condition condition) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return true;
}

}  // namespace

bool HeadlessRunner::wait_idle(std::chrono::milliseconds timeout) {
  bool idle = false;
  wait_until(timeout, [&] {
    if (finished()) return true;
    idle = waiting_for_key() || (idle_polls() >= 2 && waiting_key_count() == 0);
    return idle;
  });
  return idle && !finished();
}

std::optional<int> HeadlessRunner::wait_exit(std::chrono::milliseconds timeout) {
  if (!wait_until(timeout, [&] { return finished(); })) return std::nullopt;
  if (thread_.joinable()) thread_.join();
  return exit_code_.load(std::memory_order_relaxed);
}

std::string HeadlessRunner::failure() const {
  std::lock_guard lock(failure_mutex_);
  return failure_;
}

std::vector<std::uint8_t> HeadlessRunner::page() const { return page_indices(); }

// ---- Page helpers -------------------------------------------------------------------------

void fresh_page() {
  reset_platform();
  set_screen_mode(12);
}

std::vector<std::uint8_t> page_indices() {
  std::vector<std::uint8_t> page(page_width * page_height);
  copy_page(page.data());
  return page;
}

std::uint8_t pixel(int x, int y) {
  if (x < 0 || x >= page_width || y < 0 || y >= page_height) return 0;
  return page_indices()[y * page_width + x];
}

std::string page_region_ascii(const std::vector<std::uint8_t>& page, int x0, int y0, int x1,
                              int y1) {
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, page_width - 1);
  y1 = std::min(y1, page_height - 1);
  std::string ascii;
  for (int y = y0; y <= y1; ++y) {
    if (y != y0) ascii += '\n';
    for (int x = x0; x <= x1; ++x) ascii += "0123456789abcdef"[page[y * page_width + x] & 15];
  }
  return ascii;
}

std::string page_region_ascii(int x0, int y0, int x1, int y1) {
  return page_region_ascii(page_indices(), x0, y0, x1, y1);
}

int count_pixels(std::uint8_t colour, int x0, int y0, int x1, int y1) {
  const auto page = page_indices();
  int count = 0;
  for (int y = std::max(y0, 0); y <= std::min(y1, page_height - 1); ++y) {
    for (int x = std::max(x0, 0); x <= std::min(x1, page_width - 1); ++x) {
      count += page[y * page_width + x] == colour;
    }
  }
  return count;
}

namespace {

struct CellReading {
  char character;
  std::optional<std::uint8_t> foreground;
};

// Printable ASCII first, so that a cell reads as the character a test most likely printed.
CellReading read_cell(const std::vector<std::uint8_t>& page, int row, int column) {
  auto at = [&](int x, int y) {
    return page[(16 * (row - 1) + y) * page_width + 8 * (column - 1) + x];
  };
  const std::uint8_t first = at(0, 0);
  bool uniform = true;
  for (int y = 0; y < glyph_height && uniform; ++y) {
    for (int x = 0; x < glyph_width; ++x) uniform = uniform && at(x, y) == first;
  }
  if (uniform) return {' ', std::nullopt};
  auto matches = [&](int code) -> std::optional<std::uint8_t> {
    std::optional<std::uint8_t> ink, paper;
    for (int y = 0; y < glyph_height; ++y) {
      const std::uint8_t bits = font_8x16[code * glyph_height + y];
      for (int x = 0; x < glyph_width; ++x) {
        auto& colour = (bits >> (7 - x)) & 1 ? ink : paper;
        if (!colour) colour = at(x, y);
        if (*colour != at(x, y)) return std::nullopt;
      }
    }
    if (!ink || (paper && *ink == *paper)) return std::nullopt;
    return ink;
  };
  for (int code = 33; code < 256; ++code) {
    if (auto ink = matches(code)) return {static_cast<char>(code), ink};
  }
  for (int code = 1; code < 33; ++code) {
    if (auto ink = matches(code)) return {static_cast<char>(code), ink};
  }
  return {'?', std::nullopt};
}

}  // namespace

std::string read_text_row(const std::vector<std::uint8_t>& page, int row) {
  std::string text;
  for (int column = 1; column <= text_columns; ++column)
    text += read_cell(page, row, column).character;
  return text;
}

std::string read_text_row(int row) { return read_text_row(page_indices(), row); }

std::optional<std::uint8_t> cell_foreground(const std::vector<std::uint8_t>& page, int row,
                                            int column) {
  return read_cell(page, row, column).foreground;
}

}  // namespace quordel
