#include "platform/wakeup.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace quordel {

namespace {

// Without a descriptor nothing can cut a wait short: waits are kept this short, so that a key
// is still answered soon.
constexpr int blind_wait_ms = 10;

}  // namespace

Wakeup::Wakeup() : descriptor_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

Wakeup::~Wakeup() {
  if (descriptor_ >= 0) close(descriptor_);
}

void Wakeup::notify() {
  if (descriptor_ < 0) return;
  const std::uint64_t one = 1;
  [[maybe_unused]] const auto written = write(descriptor_, &one, sizeof one);
}

bool Wakeup::wait_for(std::chrono::milliseconds timeout) {
  const int ms = static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(
      timeout.count(), 0, std::numeric_limits<int>::max()));
  if (descriptor_ < 0) {
    poll(nullptr, 0, std::min(ms, blind_wait_ms));
    return false;
  }
  pollfd ready{descriptor_, POLLIN, 0};
  if (poll(&ready, 1, ms) <= 0) return false;
  std::uint64_t count = 0;
  return read(descriptor_, &count, sizeof count) == sizeof count;
}

}  // namespace quordel
