// runOffMain: runs one piece of work on a thread pool (Qt's global one unless given) and
// hands its outcome back to the main thread, where the owner object lives. Unlike
// LatestOnlyJobs every job delivers, in the order the jobs end: each is an action the user
// asked for, and each outcome is shown. A pool of one thread runs its jobs, and so delivers
// them, in the order they started.
//
// `then` runs on the main thread unless the owner is gone by then; the work runs to its end
// either way, so it must own (share) what it reads. Work that returns nothing has the
// result Done. `then` takes either
//   - JobOutcome<Result>: the work's result or the sentence of what it threw (a
//     VellamorError's sentence, or any exception's what()), or
//   - Result: for work that makes its failures part of its result; a job whose work throws
//     anyway ends without calling `then`.
//
// postToMain() is the hand-over alone, for work that reports to the main thread while it
// runs.
#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QThreadPool>

#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

namespace vellamor {

// The result of a job, or the sentence of its failure.
template <class Result>
struct JobOutcome {
  // The result, or what the work threw (empty when that said nothing).
  std::variant<Result, std::string> value;

  bool ok() const { return value.index() == 0; }
  const Result& result() const { return std::get<0>(value); }
  Result& result() { return std::get<0>(value); }
  // The failure's sentence; `fallback` when what was thrown said nothing.
  std::string failure(std::string_view fallback = "Something went wrong.") const {
    const std::string& sentence = std::get<1>(value);
    return sentence.empty() ? std::string(fallback) : sentence;
  }
};

// The result of work that returns nothing.
struct Done {};

// Runs `deliver` on the main thread, unless `owner` is gone by then. Callable from any
// thread while the application object exists.
template <class Deliver>
void postToMain(QPointer<QObject> owner, Deliver deliver) {
  // Posted to the application object, which outlives every owner; the owner is checked
  // there, on its own thread.
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [owner = std::move(owner), deliver = std::move(deliver)]() mutable {
        if (owner) deliver();
      },
      Qt::QueuedConnection);
}

namespace detail {

template <class Work>
using WorkResult = std::conditional_t<std::is_void_v<std::invoke_result_t<Work&>>, Done,
                                      std::invoke_result_t<Work&>>;

template <class Result, class Work>
JobOutcome<Result> outcomeOf(Work& work) {
  using Value = decltype(JobOutcome<Result>::value);
  try {
    if constexpr (std::is_void_v<std::invoke_result_t<Work&>>) {
      work();
      return {Value(std::in_place_index<0>)};
    } else {
      return {Value(std::in_place_index<0>, work())};
    }
  } catch (const std::exception& error) {
    return {Value(std::in_place_index<1>, error.what())};
  } catch (...) {
    return {Value(std::in_place_index<1>)};
  }
}

}  // namespace detail

template <class Work, class Then>
void runOffMain(QThreadPool& pool, QObject* owner, Work work, Then then) {
  using Result = detail::WorkResult<Work>;
  constexpr bool takesOutcome = std::is_invocable_v<Then&, JobOutcome<Result>>;
  static_assert(takesOutcome || std::is_invocable_v<Then&, Result>,
                "then takes JobOutcome<Result> or Result");
  pool.start([owner = QPointer<QObject>(owner), work = std::move(work),
              then = std::move(then)]() mutable {
    JobOutcome<Result> outcome = detail::outcomeOf<Result>(work);
    if constexpr (takesOutcome) {
      postToMain(std::move(owner),
                 [outcome = std::move(outcome), then = std::move(then)]() mutable {
                   then(std::move(outcome));
                 });
    } else {
      if (!outcome.ok()) return;
      postToMain(std::move(owner), [result = std::move(outcome.result()),
                                    then = std::move(then)]() mutable { then(std::move(result)); });
    }
  });
}

template <class Work, class Then>
void runOffMain(QObject* owner, Work work, Then then) {
  runOffMain(*QThreadPool::globalInstance(), owner, std::move(work), std::move(then));
}

}  // namespace vellamor
