// A test program for the window layer: the same window as the real program around a small
// known logic, so that the end-to-end tests can check what the window shows and does without
// depending on the menu. With --dump-scene or --dump-menu it runs that logic without a window
// and writes the finished page as a PPM image instead; --headless-notation prints the placement
// text that the real menu copies after "1", Enter and a key.
//
// The scene: sixteen colour bars and a line of text, then every key read is appended to a list
// of codes ("97,0:72,...") that is shown on the page and copied to the clipboard. Escape ends
// through end_program; "e" provokes an error (a bad text position), and after Yes the text
// "went on" is copied to the clipboard; after "h" the logic never reads a key again, caught in
// one long operation that keeps handing texts to the clipboard straight to the window (past the
// operations' look at the program's end), so that the end has to go on without it while it still
// uses the window's services.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core.h"
#include "platform/platform.h"
#include "shell/shell.h"
#include "support/headless.h"
#include "window/window_program.h"

namespace quordel {
namespace {

void run_scene() {
  set_window_icon();
  set_window_title("Quordel");
  set_fullscreen();
  set_screen_mode(12);
  // Bars of colours 1 to 15 and then 0, each 40 pixels wide, over the top 400 rows.
  for (int i = 0; i < 16; ++i) {
    draw_line_box(static_cast<float>(40 * i), 0, static_cast<float>(40 * i + 39), 399,
                  static_cast<std::int16_t>((i + 1) % 16), Shape::filled_box);
  }
  draw_line_box(0, 420, 639, 479, 1, Shape::outline);
  set_pixel(1, 421, 14);
  set_text_position(27, 2);
  set_text_colour(15, 0);
  print_text("probe ready");
  std::string log;
  while (true) {
    const std::string key = read_key();
    if (key.empty()) continue;
    if (key == "\x1b") end_program();
    if (key == "h") {
      for (unsigned long count = 0;; ++count)
        detail::current_host().copy_text(std::to_string(count));
    }
    if (key == "e") {
      set_text_position(0, 0);  // error 5: the box asks whether to go on
      copy_to_clipboard("went on");
      continue;
    }
    if (!log.empty()) log += ',';
    log += key.size() == 2 ? "0:" + std::to_string(static_cast<unsigned char>(key[1]))
                           : std::to_string(static_cast<unsigned char>(key[0]));
    set_text_position(28, 2);
    print_text(log.substr(log.size() > 70 ? log.size() - 70 : 0));
    copy_to_clipboard(log);
  }
}

// Runs the logic without a window until it waits for a key, then writes the page with the
// palette's colours.
int dump_page(void (*logic)(), const char* path) {
  std::vector<std::uint8_t> page;
  {
    HeadlessRunner run(logic);
    if (!run.wait_idle(std::chrono::seconds(20))) return 2;
    page = run.page().pixels();
  }
  std::FILE* file = std::fopen(path, "wb");
  if (file == nullptr) return 2;
  std::fprintf(file, "P6\n%d %d\n255\n", page_width, page_height);
  for (std::uint8_t index : page) {
    const std::uint32_t rgb = palette_rgb[index & 15];
    const unsigned char bytes[3] = {static_cast<unsigned char>(rgb >> 16),
                                    static_cast<unsigned char>(rgb >> 8),
                                    static_cast<unsigned char>(rgb)};
    std::fwrite(bytes, 1, 3, file);
  }
  return std::fclose(file) == 0 ? 0 : 2;
}

// Chess from the menu, Enter, a key: prints what the notation put on the clipboard (nothing when
// the notation does not exist yet).
int headless_notation() {
  HeadlessRunner run(run_main_menu);
  for (const char* keys : {"1", "\r", " "}) {
    if (!run.wait_idle(std::chrono::seconds(20))) return 2;
    run.push_keys(keys);
  }
  if (!run.wait_idle(std::chrono::seconds(20))) return 2;
  std::fputs(run.clipboard().c_str(), stdout);
  return 0;
}

}  // namespace
}  // namespace quordel

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--dump-scene") == 0) {
    return quordel::dump_page(quordel::run_scene, argv[2]);
  }
  if (argc == 3 && std::strcmp(argv[1], "--dump-menu") == 0) {
    return quordel::dump_page(quordel::run_main_menu, argv[2]);
  }
  if (argc == 2 && std::strcmp(argv[1], "--headless-notation") == 0) {
    return quordel::headless_notation();
  }
  return quordel::run_window_program(argc, argv, quordel::run_scene);
}
