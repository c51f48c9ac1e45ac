// The random generator, its seed and the time of day it is seeded from.
#include <atomic>
#include <bit>
#include <cmath>
#include <ctime>

#include "platform/core.h"

namespace quordel {
namespace detail {
namespace {

constexpr std::uint32_t initial_state = 0x50000;
constexpr std::uint32_t state_mask = 0xFFFFFF;  // 24 bits
constexpr std::uint32_t multiplier = 16598013, increment = 12820163;
constexpr double ticks_per_second = 18.2;

// Only the logic draws; atomic so that a test may read it from its own thread.
std::atomic<std::uint32_t> state_{initial_state};
std::function<double()> time_of_day_source_;

// Read as seconds and nanoseconds: the system clock's single count of nanoseconds overflows for
// a time past 2262 (or one set that far off).
double local_seconds_since_midnight() {
  std::timespec now{};
  std::timespec_get(&now, TIME_UTC);
  std::tm local{};
  localtime_r(&now.tv_sec, &local);
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + now.tv_nsec / 1e9;
}

}  // namespace

void reset_random() {
  state_.store(initial_state, std::memory_order_relaxed);
  time_of_day_source_ = nullptr;
}

}  // namespace detail

using namespace detail;

float random_unit() {
  begin_operation();
  const std::uint64_t next =
      (std::uint64_t{state_.load(std::memory_order_relaxed)} * multiplier + increment) & state_mask;
  state_.store(static_cast<std::uint32_t>(next), std::memory_order_relaxed);
  return static_cast<float>(next) / 16777216.0f;
}

void seed_random(double seed) {
  begin_operation();
  const auto upper = static_cast<std::uint32_t>(std::bit_cast<std::uint64_t>(seed) >> 32);
  const std::uint32_t mixed = (upper ^ (upper >> 16)) & 0xFFFF;
  const std::uint32_t state = state_.load(std::memory_order_relaxed);
  state_.store((state & 0xFF) | mixed << 8, std::memory_order_relaxed);
}

float round_to_ticks(double seconds) {
  const double ticks = std::nearbyint(seconds * ticks_per_second);
  return static_cast<float>(ticks / ticks_per_second);
}

float seconds_since_midnight() {
  begin_operation();
  return round_to_ticks(time_of_day_source_ ? time_of_day_source_()
                                            : local_seconds_since_midnight());
}

// The product and sum in double: b x r stays below b by at least b / 2^24, so the integer part
// never reaches first + count.
std::int16_t roll_die(std::int16_t first, std::int16_t count) {
  const double r = random_unit();
  return static_cast<std::int16_t>(std::floor(static_cast<double>(first) + count * r));
}

std::uint32_t random_state() { return state_.load(std::memory_order_relaxed); }

void set_random_state(std::uint32_t state) {
  state_.store(state & state_mask, std::memory_order_relaxed);
}

void set_time_of_day_source(std::function<double()> seconds_since_midnight_source) {
  time_of_day_source_ = std::move(seconds_since_midnight_source);
}

}  // namespace quordel
