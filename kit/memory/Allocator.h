// The process's memory allocator, set up once at start-up.
#pragma once

namespace vellamor {

// Call first in main(), before any thread starts. glibc gives each new thread a heap of its
// own, up to eight per core, and grows each by exactly what an allocation lacks; a ledger's
// read and build on several threads leaves freed pieces in every one of them. Four heaps
// grown in large steps keep the window at 1M transactions at 603 MB at its peak and 515 MB
// once idle, against 628 and 556 MB with glibc's defaults (window bench, 4 runs, load 6–16);
// the time to show the data is the same either way.
void configureAllocator() noexcept;

}  // namespace vellamor
