// The line transport of the agent server: one JSON message per line over a byte stream.
//
// LineBuffer turns chunks of bytes, as reads deliver them, into complete lines without
// their newline. A line keeps every other byte (a carriage return before the newline
// included); empty lines are skipped. A line is kept only up to a byte limit: the rest of
// an over-long line is dropped up to its newline, so one endless line cannot exhaust
// memory, and the kept prefix is handed on marked as cut, so that it is refused rather
// than taken for the whole request.
//
// The fd helpers read whatever standard input has available and write one whole reply per
// call. Not thread-safe: one reader and one writer per server.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace vellamor {

class LineBuffer {
 public:
  // `cut`: bytes of the line past the limit were dropped.
  using LineHandler = std::function<void(std::string_view line, bool cut)>;

  explicit LineBuffer(std::size_t maxLineBytes) : maxLineBytes_(maxLineBytes) {}

  // Appends a chunk; calls `onLine` for each line the chunk completes, in order, before
  // returning. The handler runs to its end before the next byte is looked at.
  void feed(std::string_view chunk, const LineHandler& onLine);

  // End of input: hands over a last line that had no newline, if any.
  void finish(const LineHandler& onLine);

 private:
  void emit(const LineHandler& onLine);

  std::size_t maxLineBytes_;
  std::string buffer_;
  bool cut_ = false;
};

// What a write of one reply came to.
enum class WriteOutcome {
  written,  // every byte went out
  closed,   // the reader is gone (EPIPE): nothing more can be delivered
  failed,   // another error; this reply is lost but later ones may go out
};

// Reads what `fd` has available (waiting for at least one byte), retrying on EINTR. 0 at
// end of input; a read error also counts as the end.
std::size_t readChunk(int fd, char* buffer, std::size_t capacity) noexcept;

// Writes all of `bytes` to `fd`, looping over partial writes and EINTR. The caller must
// ignore SIGPIPE so that a closed reader shows as `closed` instead of ending the process.
WriteOutcome writeAll(int fd, std::string_view bytes) noexcept;

}  // namespace vellamor
