// runOffMain: runs one piece of work on Qt's global thread pool and hands its outcome back to
// the main thread, where the owner object lives. Unlike LatestOnlyJobs every job delivers, in the
// order the jobs end: each is an action the user asked for, and each outcome is shown.
//
// The outcome is the work's result or the sentence of what it threw (a VellamorError's
// sentence, or any exception's what()). `then` runs on the main thread unless the owner
// is gone by then; the work runs to its end either way, so it must own what it reads.
#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QThreadPool>

#include <exception>
#include <functional>
#include <string>
#include <utility>
#include <variant>

namespace vellamor {

// The result of a job, or the sentence of its failure.
template <class Result>
struct JobOutcome {
  std::variant<Result, std::string> value;

  bool ok() const { return value.index() == 0; }
  const Result& result() const { return std::get<0>(value); }
  Result& result() { return std::get<0>(value); }
  const std::string& failure() const { return std::get<1>(value); }
};

// For work without a result.
struct Done {};

template <class Result>
void runOffMain(QObject* owner, std::function<Result()> work,
                std::function<void(JobOutcome<Result>)> then) {
  QPointer<QObject> target(owner);
  QThreadPool::globalInstance()->start(
      [target, work = std::move(work), then = std::move(then)]() mutable {
        JobOutcome<Result> outcome{std::string()};
        try {
          outcome.value.template emplace<0>(work());
        } catch (const std::exception& error) {
          std::string sentence = error.what();
          if (sentence.empty()) sentence = "Something went wrong.";
          outcome.value.template emplace<1>(std::move(sentence));
        } catch (...) {
          outcome.value.template emplace<1>("Something went wrong.");
        }
        // Posted to the application object, which outlives every owner; the owner is
        // checked there, on its own thread.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [target, outcome = std::move(outcome), then = std::move(then)]() mutable {
              if (target) then(std::move(outcome));
            },
            Qt::QueuedConnection);
      });
}

}  // namespace vellamor
