// How the window's process ends: as soon as the work it must not cut short is done, without
// waiting for work that only reads (a read stuck on a hung file, a ledger being built, an
// answer being worked out), so Ctrl+Q, the last window closing and SIGTERM end it within
// seconds whatever the workers do. Every whole-file write is atomic, so a write cut short
// would lose only the change it carries; but a long run of writes the user asked for (a rule
// that refiles thousands of transactions, written in batches, the rule last) is waited for
// as long as it makes progress, so that it is not lost half done.
//
// Main thread only.
#pragma once

#include <QObject>

#include <chrono>

namespace vellamor {

class AppModel;

namespace Quitting {

// The longest the end waits while asked-for writes make no progress (one waiting for
// another program's lock), and for agent tools being stopped.
inline constexpr std::chrono::seconds finishBound{5};
// The longest the end waits for asked-for writes that keep making progress.
inline constexpr std::chrono::seconds writesBound{120};

// SIGTERM and SIGINT quit the event loop, as a closed window does.
void quitOnSignals(QObject* parent);

// The one place where the end waits: for the store writes `model` was asked for (queued ones
// too) while they make progress, that is while one of them holds its file (an ExitGuard),
// giving up once none has for `stall` or at `latest`; then for every ExitGuard (a write under
// way anywhere, a local agent's tool being stopped) for at most `stall` more. True when all
// of it ended in time.
bool finishWork(AppModel& model, std::chrono::steady_clock::duration stall,
                std::chrono::steady_clock::time_point latest);

// Hides the windows at once, waits as finishWork() does (finishBound, writesBound), and ends
// the process with `status` without tearing anything down, abandoning the workers that
// still read. Never returns.
[[noreturn]] void end(AppModel& model, int status);

}  // namespace Quitting

}  // namespace vellamor
