// The texts that say what this build does.
#include "app/cli/Usage.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace vellamor {
namespace {

// Whatever the modes' texts say, a terminal of 80 columns shows every line whole.
TEST(UsageTest, NoLineIsWiderThanATerminal) {
  for (const std::string& text : {Usage::text(), Usage::withoutWindow()}) {
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
      EXPECT_LE(line.size(), 80u) << line;
      EXPECT_FALSE(!line.empty() && line.back() == ' ') << "trailing blank: " << line;
    }
    EXPECT_EQ(text.back(), '\n');
  }
}

}  // namespace
}  // namespace vellamor
