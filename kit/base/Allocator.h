// The process's memory allocator, set up once at start-up.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vellamor {

// Call first in main(), before any thread starts. glibc grows each thread's heap by
// exactly what an allocation lacks, one mprotect() call per page or so: reading and
// building a ledger of 100k transactions on several threads made ~10k such calls, each
// holding the process's memory map lock against the other threads' page faults. A
// generous top pad grows heaps in large steps instead; the extra room is address space,
// not memory, until it is used. The threads share four heaps.
void configureAllocator() noexcept;

// Gives the system back the memory that freed allocations left in the allocator's heaps. A
// ledger's read and build frees about as much again as the ledger it leaves, spread over the
// heaps of the threads that did it, and glibc keeps nearly all of it otherwise.
void returnFreeMemory() noexcept;

// Starts the program again (the same executable, arguments and environment) with glibc's
// heaps on transparent huge pages, which glibc takes only from its tunables, read as a
// program starts. A fresh process meets every page of its heaps in a fault of its own, and
// on a virtual machine a fault costs ~15 µs per 4 KiB page against ~0.3 µs per 4 KiB of a
// huge page: the window's start and its first read spent about a third of their CPU time
// there. Call first in main(), before anything else runs; in the program started again it
// puts the environment back as it was, so the programs it starts inherit none of it.
// Returns unless it restarted (it was not needed, or the exec failed).
void restartWithHugePageHeaps(char** argv) noexcept;

// The tunables to start again with, given GLIBC_TUNABLES as it is (null: unset) and the
// kernel's transparent huge page setting (its sysfs "enabled" line); nothing when a restart
// would change nothing: huge pages always or never, or the tunable chosen already.
std::optional<std::string> hugePageTunables(const char* given, std::string_view enabledSetting);

}  // namespace vellamor
