// The libFuzzer entry of one harness, chosen at build time by VELLAMOR_FUZZ_HARNESS. A broken
// check aborts, so that libFuzzer keeps the input as a crash.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "tests/fuzz/FuzzHarnesses.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    vellamor::fuzz::VELLAMOR_FUZZ_HARNESS(
        std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const vellamor::fuzz::FuzzFailure& failure) {
    std::fprintf(stderr, "fuzz check failed: %s\n", failure.what());
    std::abort();
  }
  return 0;
}
