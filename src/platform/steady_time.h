// Arithmetic on readings of the monotonic clock that no reading can overflow. The clock counts
// nanoseconds in 64 bits, which run out past the year 2262, and a clock set far off (as
// faketime does) may read near either end of the count, where a plain t + d or t1 - t0 would
// overflow: these stop at the ends instead.
#pragma once

#include <chrono>

namespace quordel {

using SteadyTime = std::chrono::steady_clock::time_point;
using SteadySpan = std::chrono::steady_clock::duration;

// t + d, or the clock's first or last reading where that would run past an end.
constexpr SteadyTime later_by(SteadyTime t, SteadySpan d) {
  SteadySpan::rep sum = 0;
  if (__builtin_add_overflow(t.time_since_epoch().count(), d.count(), &sum)) {
    return d.count() > 0 ? SteadyTime::max() : SteadyTime::min();
  }
  return SteadyTime(SteadySpan(sum));
}

// to - from, or the longest span that way where the difference does not fit.
constexpr SteadySpan span_between(SteadyTime from, SteadyTime to) {
  SteadySpan::rep difference = 0;
  if (__builtin_sub_overflow(to.time_since_epoch().count(), from.time_since_epoch().count(),
                             &difference)) {
    return to > from ? SteadySpan::max() : SteadySpan::min();
  }
  return SteadySpan(difference);
}

}  // namespace quordel
