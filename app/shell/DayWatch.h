// DayWatch: the window's sense of passing time, over its one clock. It says when the local
// day changes (pages show today's date and month and count their figures to today) and
// ticks at a steady pace so that the relative times on show ("5 minutes ago") read the
// clock again: one shared tick, never a timer per row.
//
// The day is checked by a timer armed for the next local midnight and again on every tick,
// and every check arms the midnight timer anew. So a clock set forward or back, a resume
// from suspend (while timers stood still) or a late timer is noticed within one tick. Days
// are those of DayKey, in the time zone the process read when it started.
//
// Main thread only.
#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>
#include <string>

#include "kit/base/Clock.h"

namespace vellamor {

class DayWatch final : public QObject {
  Q_OBJECT

 public:
  // Relative times in the window move in minutes; a tick twice a minute keeps a text at most
  // half a minute behind, and notices a changed day at most that late.
  static constexpr std::chrono::milliseconds defaultTick{30'000};

  // Starts both timers; today() is the clock's day from here on.
  DayWatch(Clock clock, std::chrono::milliseconds tick, QObject* parent = nullptr);

  // The day key of the last check.
  const std::string& today() const { return today_; }
  // Reads the clock: dayChanged() when the day is not the last check's. The timers call it.
  void check();

 signals:
  void dayChanged();
  void ticked();

 private:
  void armMidnight(Timestamp now);

  Clock clock_;
  std::string today_;
  QTimer midnight_;
  QTimer tick_;
};

}  // namespace vellamor
