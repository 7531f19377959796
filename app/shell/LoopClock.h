// LoopClock: where the app model's background loops get their pauses. The real clock
// counts on the boot-time clock, which keeps running while the machine sleeps, so a pause
// of five minutes that spans a suspend ends on waking rather than five minutes after it.
// Tests put a clock they move by hand in its place.
//
// Main thread only; a wake runs from the event loop.
#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace vellamor {

class LoopClock {
 public:
  // A pending wake; destroying it cancels the wake if it has not run.
  class Pause {
   public:
    virtual ~Pause() = default;
  };

  virtual ~LoopClock() = default;
  // Runs `wake` once, `delay` from now.
  virtual std::unique_ptr<Pause> pause(std::chrono::milliseconds delay,
                                       std::function<void()> wake) = 0;

  // The boot-time clock (timerfd on CLOCK_BOOTTIME), shared by the process.
  static LoopClock& continuous();
};

}  // namespace vellamor
