// Placeholder host operations until the platform core lands.
#include <atomic>

#include "platform/host.h"
#include "platform/platform.h"

namespace quordel {

namespace {
std::atomic<Host*> installed_host{nullptr};
}

void install_host(Host* host) { installed_host = host; }
void reset_platform() {}
std::uint64_t page_version() { return 0; }
// Writes palette index 0 to every pixel, so the caller's buffer needs page_width * page_height
// bytes.
void copy_page(std::uint8_t* indices) {
  for (int i = 0; i < page_width * page_height; ++i) indices[i] = 0;
}
// Each pixel becomes opaque black (R, G, B 0, alpha 255), four bytes apiece.
void copy_page_rgba(std::uint8_t* rgba) {
  for (int i = 0; i < page_width * page_height; ++i) {
    rgba[4 * i] = rgba[4 * i + 1] = rgba[4 * i + 2] = 0;
    rgba[4 * i + 3] = 255;
  }
}
void push_character_key(std::uint8_t) {}
void push_scan_code_key(std::uint8_t) {}
void push_pause() {}
void request_exit(int) {}
int run_logic(const std::function<void()>& routine) {
  // A ProgramEnd gives its exit code and a plain return gives 0; any other exception passes to the
  // caller.
  try {
    routine();
  } catch (const ProgramEnd& end) {
    return end.exit_code;
  }
  return 0;
}

}  // namespace quordel
