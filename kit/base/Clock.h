// Clock: where an operation reads the current moment. Handed in (the system's clock by
// default) so that tests can fix the time. An operation reads it once and derives its day
// and month from that one reading, so work that runs across midnight never mixes two days.
//
// A value: copy freely. now() may be called from any thread when the source allows it
// (the system clock and fixed() do).
#pragma once

#include <functional>
#include <utility>

#include "kit/base/Timestamp.h"

namespace vellamor {

class Clock {
 public:
  using Source = std::function<Timestamp()>;

  // The system clock, in whole seconds.
  Clock() : source_(vellamor::now) {}
  explicit Clock(Source source) : source_(std::move(source)) {}

  // A clock that always reads `moment`.
  static Clock fixed(Timestamp moment) {
    return Clock([moment] { return moment; });
  }

  Timestamp now() const { return source_(); }

 private:
  Source source_;
};

}  // namespace vellamor
