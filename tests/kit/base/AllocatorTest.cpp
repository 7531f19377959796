#include "kit/base/Allocator.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace vellamor {
namespace {

struct TunablesCase {
  const char* given;  // GLIBC_TUNABLES, null when unset
  const char* enabled;
  std::optional<std::string> wanted;
};

// A restart adds the huge-page tunable to what was given, only where the kernel gives huge
// pages on request alone, and never over the tunable chosen by whoever started the program.
TEST(HugePageTunables, AddsTheTunableOnlyWhereItChangesSomething) {
  const char* const onRequest = "always [madvise] never";
  const TunablesCase cases[] = {
      {nullptr, onRequest, "glibc.malloc.hugetlb=1"},
      {"", onRequest, "glibc.malloc.hugetlb=1"},
      {"glibc.malloc.arena_max=2", onRequest, "glibc.malloc.arena_max=2:glibc.malloc.hugetlb=1"},
      {"glibc.malloc.hugetlb=0", onRequest, std::nullopt},
      {"glibc.malloc.arena_max=2:glibc.malloc.hugetlb=2", onRequest, std::nullopt},
      {nullptr, "[always] madvise never", std::nullopt},
      {nullptr, "always madvise [never]", std::nullopt},
      {nullptr, "", std::nullopt},  // no such setting: a kernel without them
  };
  for (const TunablesCase& c : cases) {
    SCOPED_TRACE(std::string(c.given ? c.given : "(unset)") + " / " + c.enabled);
    EXPECT_EQ(hugePageTunables(c.given, c.enabled), c.wanted);
  }
}

}  // namespace
}  // namespace vellamor
