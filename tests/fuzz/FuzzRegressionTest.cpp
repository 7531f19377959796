// Every fuzz harness over its seed corpus (tests/fuzz/corpus/<harness>/) and over every input
// that once broke it (tests/fuzz/regressions/<harness>/), as an ordinary test of every build.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/fuzz/FuzzHarnesses.h"

namespace vellamor::fuzz {
namespace {

namespace fs = std::filesystem;

// Lists the regular files directly inside the harness's two folders; subfolders are not entered. A
// missing folder is skipped, so a harness without regressions still runs on its corpus.
std::vector<fs::path> inputsOf(const std::string& harness) {
  std::vector<fs::path> inputs;
  for (const char* kind : {"corpus", "regressions"}) {
    const fs::path folder = fs::path(VELLAMOR_SOURCE_DIR) / "tests/fuzz" / kind / harness;
    if (!fs::is_directory(folder)) continue;
    for (const auto& entry : fs::directory_iterator(folder)) {
      if (entry.is_regular_file()) inputs.push_back(entry.path());
    }
  }
  // Directory iteration has no specified order, so sorting keeps the order of runs and failures
  // stable.
  std::sort(inputs.begin(), inputs.end());
  return inputs;
}

class FuzzRegressionTest : public ::testing::TestWithParam<FuzzHarness> {};

TEST_P(FuzzRegressionTest, KeptInputsPassTheHarness) {
  const FuzzHarness& harness = GetParam();
  const std::vector<fs::path> inputs = inputsOf(harness.name);
  // Without this an empty or misplaced folder would let the test pass having checked nothing.
  EXPECT_FALSE(inputs.empty()) << "no seed corpus for " << harness.name;
  for (const fs::path& path : inputs) {
    SCOPED_TRACE(path.filename().string());
    std::ifstream in(path, std::ios::binary);
    const std::string input(std::istreambuf_iterator<char>(in), {});
    try {
      harness.run(input);
    } catch (const FuzzFailure& failure) {
      // Records the failure and goes on to the next input, so one run reports every input that
      // breaks a check.
      ADD_FAILURE() << failure.what();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(, FuzzRegressionTest, ::testing::ValuesIn(fuzzHarnesses),
                         [](const ::testing::TestParamInfo<FuzzHarness>& info) {
                           std::string name = info.param.name;
                           // GoogleTest allows only letters, digits and underscores in these
                           // names, so csv-import becomes csv_import.
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

}  // namespace
}  // namespace vellamor::fuzz
