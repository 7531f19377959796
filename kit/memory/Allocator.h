// The process's memory allocator, set up once at start-up.
#pragma once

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

}  // namespace vellamor
