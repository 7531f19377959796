// LatestOnlyJobs: runs one kind of work on Qt's global thread pool and hands each result to
// an owner object's thread, newest first. Jobs are numbered as they start; a result is
// handed over only when no job started after it has handed over its own, so a slow early
// job never overwrites what a quicker later one brought. A dropped result is simply lost.
//
// `work` runs on a pool thread and must not touch the owner; make failures part of the
// result (a job whose work throws ends without a result). Results of jobs that end after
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
#include <optional>
#include <utility>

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

  // Starts `work` now; `deliver` gets its result on the owner's thread unless it is stale.
  void start(std::function<Result()> work, std::function<void(Result)> deliver) {
    const std::uint64_t number = ++started_;
    ++running_;
    QThreadPool::globalInstance()->start([this, channel = channel_, number, work = std::move(work),
                                          deliver = std::move(deliver)]() mutable {
      std::optional<Result> result;
      try {
        result.emplace(work());
      } catch (...) {
        // Ends without a result; an exception must not leave a pool thread.
      }
      // Held while posting, so the owner cannot go away in between; an event posted to
      // an owner that is destroyed before it runs is discarded with it, and `this`
      // lives as long as the owner.
      const std::lock_guard lock(channel->mutex);
      if (channel->owner == nullptr) return;
      QMetaObject::invokeMethod(
          channel->owner,
          [this, number, result = std::move(result), deliver = std::move(deliver)]() mutable {
            finish(number, std::move(result), deliver);
          },
          Qt::QueuedConnection);
    });
  }

  // Jobs started and not yet ended (handed over or dropped).
  int running() const { return running_; }

 private:
  struct Channel {
    explicit Channel(QObject* owner) : owner(owner) {}
    std::mutex mutex;
    QObject* owner;
  };

  void finish(std::uint64_t number, std::optional<Result> result,
              const std::function<void(Result)>& deliver) {
    --running_;
    if (result && number > delivered_) {
      delivered_ = number;
      deliver(std::move(*result));
    }
    if (settled_) settled_();
  }

  std::shared_ptr<Channel> channel_;
  std::function<void()> settled_;
  std::uint64_t started_ = 0;
  std::uint64_t delivered_ = 0;
  int running_ = 0;
};

}  // namespace vellamor
