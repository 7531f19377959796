/*
 * Provides one-shot waits from kernel timers, delivered through Qt's event loop. Expiry makes the
 * timer's descriptor readable; the notifier's handler drains it and queues the wake on the
 * application object. The queued call holds just a weak reference to the pause's token, so
 * destroying the pause cancels the wake even after the timer has fired.
 */
#include "app/shell/LoopClock.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QSocketNotifier>

#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <utility>

namespace vellamor {

namespace {

class ContinuousPause final : public LoopClock::Pause {
 public:
  ContinuousPause(std::chrono::milliseconds delay, std::function<void()> wake)
      : wake_(std::move(wake)) {
    fd_ = ::timerfd_create(CLOCK_BOOTTIME, TFD_CLOEXEC | TFD_NONBLOCK);
    // The fallback clock stands still during suspend, so such a pause ends later by the time
    // slept.
    if (fd_ < 0) fd_ = ::timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK);
    if (fd_ < 0) return;
    // A zero it_value would disarm the timer, so a delay of zero or less becomes 1 ms.
    const auto count = std::max<std::int64_t>(delay.count(), 1);
    itimerspec spec{};
    // 1,500 ms becomes 1 s and 500,000,000 ns; the nanosecond part must stay below one second.
    spec.it_value.tv_sec = static_cast<time_t>(count / 1000);
    spec.it_value.tv_nsec = static_cast<long>((count % 1000) * 1'000'000);
    ::timerfd_settime(fd_, 0, &spec, nullptr);
    notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] {
      std::uint64_t expirations = 0;
      [[maybe_unused]] const ssize_t read = ::read(fd_, &expirations, sizeof expirations);
      notifier_->setEnabled(false);
      // The wake may destroy this pause (a loop replacing it), so it runs from the event
      // loop, and only while the pause still stands.
      QMetaObject::invokeMethod(
          QCoreApplication::instance(),
          [alive = std::weak_ptr<bool>(alive_), wake = std::move(wake_)] {
            // The callable lives in the queued event, so it survives a wake that destroys its
            // pause.
            if (alive.lock() && wake) wake();
          },
          Qt::QueuedConnection);
    });
  }

  ~ContinuousPause() override {
    alive_.reset();
    // The notifier goes before the descriptor is closed, so it never watches a closed or reused
    // number.
    notifier_.reset();
    if (fd_ >= 0) ::close(fd_);
  }

 private:
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  int fd_ = -1;
  std::unique_ptr<QSocketNotifier> notifier_;
  std::function<void()> wake_;
};

class ContinuousClock final : public LoopClock {
 public:
  std::unique_ptr<Pause> pause(std::chrono::milliseconds delay,
                               std::function<void()> wake) override {
    return std::make_unique<ContinuousPause>(delay, std::move(wake));
  }
};

}  // namespace

LoopClock& LoopClock::continuous() {
  static ContinuousClock clock;
  return clock;
}

}  // namespace vellamor
