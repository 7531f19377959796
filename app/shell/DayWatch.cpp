#include "app/shell/DayWatch.h"

#include <algorithm>
#include <utility>

#include "kit/base/DayKey.h"

namespace vellamor {

DayWatch::DayWatch(Clock clock, std::chrono::milliseconds tick, QObject* parent)
    : QObject(parent), clock_(std::move(clock)) {
  const Timestamp now = clock_.now();
  today_ = DayKey::from(now);
  // A coarse timer of many hours may run late by a good part of an hour.
  midnight_.setTimerType(Qt::PreciseTimer);
  midnight_.setSingleShot(true);
  connect(&midnight_, &QTimer::timeout, this, &DayWatch::check);
  tick_.setInterval(tick);
  connect(&tick_, &QTimer::timeout, this, [this] {
    check();
    emit ticked();
  });
  tick_.start();
  armMidnight(now);
}

void DayWatch::check() {
  const Timestamp now = clock_.now();
  std::string today = DayKey::from(now);
  // Armed before the signal, whose receivers may read the clock or check again.
  armMidnight(now);
  if (today != today_) {
    today_ = std::move(today);
    emit dayChanged();
  }
}

void DayWatch::armMidnight(Timestamp now) {
  const std::string day = DayKey::from(now);
  const std::string tomorrow = DayKey::adding(1, day);
  const auto next = DayKey::date(tomorrow);
  if (tomorrow == day || !next) return;  // the last day there is; the tick still watches
  // The clock reads whole seconds, so the wait never ends before midnight; a day lasts at
  // most 25 hours where clocks change.
  const std::chrono::milliseconds wait = std::clamp<std::chrono::milliseconds>(
      *next - now, std::chrono::seconds(1), std::chrono::hours(25));
  midnight_.start(wait);
}

}  // namespace vellamor
