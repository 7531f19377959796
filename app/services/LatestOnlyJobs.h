// LatestOnlyJobs: runs one kind of work on Qt's global thread pool and hands each result to
// an owner object's thread, newest first. Jobs are numbered as they start; a result is
// handed over only when no job started after it has handed over its own, so a slow early
// job never overwrites what a quicker later one brought. A dropped result is simply lost.
//
// `work` runs on a pool thread and must not touch the owner. Results of jobs that end after
// the owner is gone are dropped; the work itself still runs to its end, so it must own
// (share) everything it reads.
//
// Thread rules: construct it as a member of `owner` and call it from the owner's thread
// only; `deliver` and `settled` run there too.
#pragma once

#include <QMetaObject>
#include <QObject>
#include <QThreadPool>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <type_traits>
#include <utility>

#include "app/services/WorkerJob.h"

namespace vellamor {

template <class Result>
class LatestOnlyJobs {
 public:
  // `settled` runs after each job ended, whether its result was handed over or dropped.
  explicit LatestOnlyJobs(QObject* owner, std::function<void()> settled = {})
      : channel_(std::make_shared<Channel>(owner)), settled_(std::move(settled)) {}

  ~LatestOnlyJobs() {
    // Jobs still running find the owner gone and post nothing.
    const std::lock_guard lock(channel_->mutex);
    channel_->owner = nullptr;
  }

  LatestOnlyJobs(const LatestOnlyJobs&) = delete;
  LatestOnlyJobs& operator=(const LatestOnlyJobs&) = delete;

  // Starts `work` now; `deliver` gets its outcome on the owner's thread unless it is stale.
  // `deliver` takes Result (a job whose work throws then ends without a result) or
  // JobOutcome<Result> (the result or the sentence of what the work threw; see WorkerJob.h).
  template <class Work, class Deliver>
  void start(Work work, Deliver deliver) {
    constexpr bool takesOutcome = std::is_invocable_v<Deliver&, JobOutcome<Result>>;
    static_assert(takesOutcome || std::is_invocable_v<Deliver&, Result>,
                  "deliver takes JobOutcome<Result> or Result");
    const std::uint64_t number = ++started_;
    ++running_;
    QThreadPool::globalInstance()->start([this, channel = channel_, number, work = std::move(work),
                                          deliver = std::move(deliver)]() mutable {
      JobOutcome<Result> outcome = detail::outcomeOf<Result>(work);
      // Held while posting, so the owner cannot go away in between; an event posted to
      // an owner that is destroyed before it runs is discarded with it, and `this`
      // lives as long as the owner.
      const std::lock_guard lock(channel->mutex);
      if (channel->owner == nullptr) return;
      QMetaObject::invokeMethod(
          channel->owner,
          [this, number, outcome = std::move(outcome), deliver = std::move(deliver)]() mutable {
            --running_;
            if (number > delivered_ && (takesOutcome || outcome.ok())) {
              delivered_ = number;
              if constexpr (takesOutcome) {
                deliver(std::move(outcome));
              } else {
                deliver(std::move(outcome.result()));
              }
            }
            if (settled_) settled_();
          },
          Qt::QueuedConnection);
    });
  }

  // Jobs started and not yet ended (handed over or dropped).
  int running() const { return running_; }

  // Drops the results of every job started so far: what they were asked no longer holds.
  void discardRunning() { delivered_ = started_; }

 private:
  struct Channel {
    explicit Channel(QObject* owner) : owner(owner) {}
    std::mutex mutex;
    QObject* owner;
  };

  std::shared_ptr<Channel> channel_;
  std::function<void()> settled_;
  std::uint64_t started_ = 0;
  std::uint64_t delivered_ = 0;
  int running_ = 0;
};

}  // namespace vellamor
