// Failed steps: the yes/no box through the installed host.
#include <atomic>
#include <cstdio>
#include <string>

#include "platform/core.h"

namespace quordel {
namespace detail {
namespace {

constexpr const char* program_file_name = "quordel";

// What a run without any host answers: the report goes to the error stream and the logic goes
// on, which keeps a test that forgot its host from hanging or ending.
class StandaloneHost final : public Host {
 public:
  void copy_text(std::string_view) override {}
  bool ask_continue(std::string_view title, std::string_view text) override {
    std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(title.size()), title.data(),
                 static_cast<int>(text.size()), text.data());
    return true;
  }
};

StandaloneHost standalone_host_;
std::atomic<Host*> installed_host_{nullptr};

const char* error_text(std::int16_t code) {
  switch (code) {
    case error_illegal_function_call:
      return "Illegal function call";
    case error_subscript_out_of_range:
      return "Subscript out of range";
    default:
      return "Unprintable error";
  }
}

std::string format(const char* pattern, auto... values) {
  const int length = std::snprintf(nullptr, 0, pattern, values...);
  std::string text(static_cast<std::size_t>(length), '\0');
  std::snprintf(text.data(), text.size() + 1, pattern, values...);
  return text;
}

}  // namespace

Host& current_host() {
  Host* host = installed_host_.load(std::memory_order_acquire);
  return host != nullptr ? *host : standalone_host_;
}

}  // namespace detail

using namespace detail;

void install_host(Host* host) { installed_host_.store(host, std::memory_order_release); }

// The box opens as soon as the failing operation has given up, which is where the step that
// failed would end anyway: nothing of that operation runs after it.
void raise_error(std::int16_t code, std::source_location where) {
  begin_operation();
  const std::string title =
      format("%s%u - %s", "Unhandled Error #", static_cast<unsigned>(code), program_file_name);
  const std::string text = format("Line: %u (in %s)\n%s%s", static_cast<unsigned>(where.line()),
                                  "main module", error_text(code), "\nContinue?");
  if (!current_host().ask_continue(title, text)) throw ProgramEnd{exit_code_after_error};
}

}  // namespace quordel
