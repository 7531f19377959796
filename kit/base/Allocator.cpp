#include "kit/base/Allocator.h"

#include <malloc.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace vellamor {

namespace {

constexpr const char* tunablesVariable = "GLIBC_TUNABLES";
constexpr std::string_view hugePageTunable = "glibc.malloc.hugetlb=1";
// Set in the program started again, to GLIBC_TUNABLES as it was before (empty: unset).
constexpr const char* restartedVariable = "VELLAMOR_TUNABLES_BEFORE";

void putBack(const char* before) {
  if (before && *before) {
    ::setenv(tunablesVariable, before, 1);
  } else {
    ::unsetenv(tunablesVariable);
  }
}

}  // namespace

void configureAllocator() noexcept {
  // Large steps, well inside a thread's heap (64 MB at most).
  constexpr int topPad = 16 << 20;
  ::mallopt(M_TOP_PAD, topPad);
  // glibc gives each new thread its own heap, up to eight per core, and each keeps what its
  // threads freed, in pieces no trim can return: a read on the pool's threads left tens of
  // MB so. Four heaps keep a read's threads from waiting on each other's locks all the same.
  constexpr int heaps = 4;
  ::mallopt(M_ARENA_MAX, heaps);
}

void returnFreeMemory() noexcept { ::malloc_trim(0); }

std::optional<std::string> hugePageTunables(const char* given, std::string_view enabledSetting) {
  // With "always" every heap has them already; with "never" none can.
  if (enabledSetting.find("[madvise]") == std::string_view::npos) return std::nullopt;
  const std::string_view tunables = given ? given : "";
  if (tunables.find("glibc.malloc.hugetlb") != std::string_view::npos) return std::nullopt;
  std::string wanted(tunables);
  if (!wanted.empty()) wanted += ':';
  wanted += hugePageTunable;
  return wanted;
}

void restartWithHugePageHeaps(char** argv) noexcept {
  if (const char* before = std::getenv(restartedVariable)) {
    putBack(before);
    ::unsetenv(restartedVariable);
    return;
  }
  std::string enabled;
  std::getline(std::ifstream("/sys/kernel/mm/transparent_hugepage/enabled"), enabled);
  const char* given = std::getenv(tunablesVariable);
  const std::optional<std::string> wanted = hugePageTunables(given, enabled);
  if (!wanted) return;
  // By its path, not /proc/self/exe, which would name the process "exe"; not at all when
  // the file has been replaced since it started.
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error || !std::filesystem::exists(self, error)) return;
  const std::string before = given ? given : "";
  ::setenv(restartedVariable, before.c_str(), 1);
  ::setenv(tunablesVariable, wanted->c_str(), 1);
  ::execv(self.c_str(), argv);
  // Not restarted: on as started.
  putBack(before.c_str());
  ::unsetenv(restartedVariable);
}

}  // namespace vellamor
