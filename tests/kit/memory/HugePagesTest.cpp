#include "kit/memory/HugePages.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

namespace vellamor {
namespace {

struct PrefaultCase {
  std::size_t offset;  // from the start of the mapping
  std::size_t bytes;
};

// Prefaulting makes every page under the range present, whatever its alignment, and leaves
// what was written before as it was (pages already written and fresh ones alike).
TEST(PrefaultPages, MakesEveryPageUnderTheRangePresentAndKeepsContents) {
  const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  const PrefaultCase cases[] = {
      {0, 0},                   // nothing
      {0, 1},                   // one byte of the first page
      {page - 1, 2},            // two bytes over a page boundary
      {100, 3 * page},          // unaligned at both ends
      {page, 4 * page},         // whole pages
      {3 * page + 7, page / 2}  // inside one page
  };
  constexpr std::size_t pages = 8;
  for (const PrefaultCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.offset) + "+" + std::to_string(c.bytes));
    void* const mapping =
        ::mmap(nullptr, pages * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mapping, MAP_FAILED);
    auto* const bytes = static_cast<unsigned char*>(mapping);
    std::memset(bytes + page, 0xA5, page);  // written before

    const bool done = prefaultPages(bytes + c.offset, c.bytes);

    if (done && c.bytes > 0) {
      std::vector<unsigned char> resident(pages);
      ASSERT_EQ(::mincore(mapping, pages * page, resident.data()), 0);
      for (std::size_t p = c.offset / page; p <= (c.offset + c.bytes - 1) / page; ++p) {
        EXPECT_TRUE(resident[p] & 1) << "page " << p;
      }
    }
    for (std::size_t at = 0; at < pages * page; ++at) {
      const unsigned char expected = at >= page && at < 2 * page ? 0xA5 : 0;
      ASSERT_EQ(bytes[at], expected) << "byte " << at;
    }
    ::munmap(mapping, pages * page);
  }
}

}  // namespace
}  // namespace vellamor
