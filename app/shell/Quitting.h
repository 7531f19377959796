// How the window's process ends: as soon as the work it must not cut short is done, without
// waiting for work that only reads (a read stuck on a hung file, a ledger being built, an
// answer being worked out), so Ctrl+Q, the last window closing and SIGTERM end it within
// seconds whatever the workers do. Every whole-file write is atomic, so a write cut short
// would lose only the change it carries; the writes get a few seconds to finish.
//
// Main thread only.
#pragma once

#include <QObject>

#include <chrono>

namespace vellamor {

class AppModel;

namespace Quitting {

// The longest the end waits for writes and for agent tools being stopped.
inline constexpr std::chrono::seconds finishBound{5};

// SIGTERM and SIGINT quit the event loop, as a closed window does.
void quitOnSignals(QObject* parent);

// The one place where the end waits, until `deadline`: for the store writes `model` was
// asked for (queued ones too), then for every ExitGuard (a write under way anywhere, a local
// agent's tool being stopped). True when all of it ended in time.
bool finishWork(AppModel& model, std::chrono::steady_clock::time_point deadline);

// Hides the windows at once, waits as finishWork() does for at most finishBound, and ends
// the process with `status` without tearing anything down, abandoning the workers that
// still read. Never returns.
[[noreturn]] void end(AppModel& model, int status);

}  // namespace Quitting

}  // namespace vellamor
