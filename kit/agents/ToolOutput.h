// Reading what a local agent tool prints, within bounds. Its standard output is kept up to
// a cap and its standard error counted and dropped, both read as they come, so the tool
// never stalls on a full pipe, nothing it prints lands on disk, and memory stays at the cap
// however much it prints.
//
// One thread reads one tool at a time; different tools may be read on different threads.
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <stop_token>
#include <string>
#include <vector>

namespace vellamor {

class ChildProcess;

namespace AskSource {

struct OutputLimits {
  // Bytes on standard output and error together, plus the sizes of `files`.
  std::size_t cap = 0;
  std::chrono::steady_clock::time_point deadline;
  // Files the tool writes its answer to, counted with what it prints.
  std::vector<std::filesystem::path> files;
};

struct ToolOutput {
  enum class End {
    exited,     // the tool (its group's leader) exited within the limits
    tooLong,    // it printed or wrote more than the cap
    timedOut,   // the deadline passed first
    cancelled,  // the caller's stop was requested first
  };
  End end = End::exited;
  std::string output;  // the first bytes of standard output, never more than the cap
};

// Reads `tool`'s output and error pipes (both must be pipes) until one of the ends above.
// A stop request ends the read at once. Never stops the tool: the caller does, whatever the
// end, and reaps it.
ToolOutput readToolOutput(ChildProcess& tool, const OutputLimits& limits,
                          std::stop_token stop = {});

}  // namespace AskSource
}  // namespace vellamor
