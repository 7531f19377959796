#include "kit/agents/ToolOutput.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "kit/agents/ChildProcess.h"
#include "kit/platform/Descriptor.h"

namespace vellamor::AskSource {

namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

// How often the tool's exit and its files are looked at while it prints nothing.
constexpr milliseconds pollInterval{100};

std::size_t sizeOfFiles(const std::vector<std::filesystem::path>& files) {
  std::size_t total = 0;
  for (const std::filesystem::path& file : files) {
    struct stat info {};
    // Only what a later read would take: a link or a device is never read.
    if (::lstat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
      total += static_cast<std::size_t>(info.st_size);
    }
  }
  return total;
}

}  // namespace

ToolOutput readToolOutput(ChildProcess& tool, const OutputLimits& limits, std::stop_token stop) {
  // Wakes the poll when the caller stops the run. Without it (no descriptor left) a stop is
  // still seen within a poll interval.
  const Descriptor wake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
  const std::stop_callback onStop(stop, [fd = wake.get()] {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t ignored = ::write(fd, &one, sizeof one);
  });

  struct pollfd watched[] = {
      {tool.outputFD(), POLLIN, 0}, {tool.errorFD(), POLLIN, 0}, {wake.get(), POLLIN, 0}};
  for (int i = 0; i < 2; ++i) {
    ::fcntl(watched[i].fd, F_SETFL, ::fcntl(watched[i].fd, F_GETFL) | O_NONBLOCK);
  }

  ToolOutput result;
  std::size_t printed = 0;  // on both pipes
  char buffer[65536];
  // Reads what waits in one pipe, keeping it when `keep`; a pipe that ended or failed is no
  // longer watched (poll skips negative descriptors).
  const auto drain = [&](struct pollfd& pipe, bool keep) {
    while (pipe.fd >= 0 && printed <= limits.cap) {
      const ssize_t got = ::read(pipe.fd, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0 && errno == EAGAIN) return;
      if (got <= 0) {
        pipe.fd = -1;
        return;
      }
      const auto count = static_cast<std::size_t>(got);
      printed += count;
      if (keep) {
        result.output.append(buffer, std::min(count, limits.cap - result.output.size()));
      }
    }
  };

  for (;;) {
    if (stop.stop_requested()) {
      result.end = ToolOutput::End::cancelled;
      return result;
    }
    // Looked at before the last reads, so that everything printed before the exit is read.
    const bool exited = !tool.running();
    drain(watched[0], true);
    drain(watched[1], false);
    if (printed + sizeOfFiles(limits.files) > limits.cap) {
      result.end = ToolOutput::End::tooLong;
      return result;
    }
    if (exited) {
      result.end = ToolOutput::End::exited;
      return result;
    }
    const auto left = std::chrono::ceil<milliseconds>(limits.deadline - steady_clock::now());
    if (left.count() <= 0) {
      result.end = ToolOutput::End::timedOut;
      return result;
    }
    ::poll(watched, 3, static_cast<int>(std::min(left, pollInterval).count()));
  }
}

}  // namespace vellamor::AskSource
