// Reading a tool's output within its cap: what is kept, what counts, and how each read ends,
// with small shell scripts as tools.
#include "kit/agents/ToolOutput.h"

#include <gtest/gtest.h>

#include <optional>

#include "kit/agents/ChildProcess.h"
#include "tests/kit/agents/AgentsTestSupport.h"

namespace vellamor {
namespace {

using AskSource::ToolOutput;
using testing::TempFolder;
using testing::writeScript;
namespace fs = std::filesystem;
using namespace std::chrono_literals;
using End = ToolOutput::End;

// Runs small scripts with both output streams on pipes, reads them through readToolOutput under a
// cap, a deadline and a list of answer files, and compares how the read ended with what was kept.
// Both streams count towards the cap, but only standard output is kept. After the read the tool is
// stopped, and the table test also checks that its process is gone. The last test ends a read
// through a stop token.
constexpr std::size_t cap = 200000;  // over three pipe buffers

std::string repeated(const std::string& text, std::size_t times) {
  std::string all;
  for (std::size_t i = 0; i < times; ++i) all += text;
  return all;
}

TEST(ToolOutputTest, KeepsOutputWithinTheCapAndEndsAsTheToolDoes) {
  // Exactly 200000 bytes still end as exited, so only going past the cap is too long. In
  // bothTogether neither stream passes it alone, but 120000 + 120000 = 240000 does. In
  // endlessOutput the kept text is "y" and a line feed 100000 times, which is the cap to the byte.
  const struct {
    const char* name;
    std::string body;
    std::chrono::milliseconds limit;
    End end;
    // Exactly what was kept; nothing where how much was read of each pipe before the cap
    // depends on timing (then it is a part of what was printed).
    std::optional<std::string> output;
  } cases[] = {
      {"keepsOutputDropsError", "printf out\nprintf err >&2\n", 20s, End::exited, "out"},
      {"morePrintedThanAPipeHolds", "head -c 150000 /dev/zero\n", 20s, End::exited,
       std::string(150000, '\0')},
      {"exactlyTheCap", "head -c 200000 /dev/zero\n", 20s, End::exited, std::string(cap, '\0')},
      {"endlessOutput", "yes\n", 20s, End::tooLong, repeated("y\n", cap / 2)},
      {"endlessError", "yes >&2\n", 20s, End::tooLong, ""},
      {"bothTogether", "head -c 120000 /dev/zero\nhead -c 120000 /dev/zero >&2\nsleep 30\n", 20s,
       End::tooLong, std::nullopt},
      {"answerFileGrows", "head -c 300000 /dev/zero > answer\nsleep 30\n", 20s, End::tooLong, ""},
      {"linkedAnswerFileIsNotCounted", "ln -s /dev/zero answer\nsleep 0.2\n", 20s, End::exited, ""},
      {"silent", "sleep 30\n", 300ms, End::timedOut, ""},
      {"closesItsPipesAndGoesOn", "exec >&- 2>&-\nsleep 30\n", 300ms, End::timedOut, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    ChildProcess::Options options;
    options.executable = writeScript(folder / "tool", c.body);
    // The scripts write to the bare name "answer", which lands on the watched path only because
    // they run in this folder.
    options.workingFolder = folder.path();
    options.environment = {"PATH=/usr/bin:/bin"};
    options.output = ChildProcess::Stream::pipe();
    options.error = ChildProcess::Stream::pipe();
    ChildProcess tool = ChildProcess::start(options);
    // The answer file is watched in every case, though most scripts never create it; its absence
    // must not disturb the read.
    const ToolOutput read = AskSource::readToolOutput(
        tool, {cap, std::chrono::steady_clock::now() + c.limit, {folder / "answer"}});
    EXPECT_EQ(read.end, c.end);
    if (c.output) {
      EXPECT_EQ(read.output.size(), c.output->size());
      // Compared inside EXPECT_TRUE so that a failure does not print up to 200000 bytes.
      EXPECT_TRUE(read.output == *c.output);
    } else {
      EXPECT_LE(read.output.size(), 120000u);
      EXPECT_EQ(read.output.find_first_not_of('\0'), std::string::npos);
    }
    tool.stop(2s);
    EXPECT_FALSE(testing::processAlive(tool.pid()));
  }
}

TEST(ToolOutputTest, AStopEndsTheRead) {
  TempFolder folder;
  ChildProcess::Options options;
  options.executable = writeScript(folder / "tool", "sleep 30\n");
  options.environment = {"PATH=/usr/bin:/bin"};
  options.output = ChildProcess::Stream::pipe();
  options.error = ChildProcess::Stream::pipe();
  ChildProcess tool = ChildProcess::start(options);
  std::stop_source stop;
  // The request comes after 200 ms, long before the tool's 30 seconds or the 60-second deadline,
  // so only the token can end the read this early.
  std::thread stopper([&stop] {
    std::this_thread::sleep_for(200ms);
    stop.request_stop();
  });
  const ToolOutput read = AskSource::readToolOutput(
      tool, {cap, std::chrono::steady_clock::now() + 60s, {}}, stop.get_token());
  // A std::thread that is still joinable when destroyed ends the program, and this one refers to
  // the local stop source.
  stopper.join();
  EXPECT_EQ(read.end, End::cancelled);
  tool.stop(2s);
}

}  // namespace
}  // namespace vellamor
