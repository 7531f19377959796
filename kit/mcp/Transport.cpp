#include "kit/mcp/Transport.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace vellamor {

void LineBuffer::feed(std::string_view chunk, const LineHandler& onLine) {
  while (!chunk.empty()) {
    const std::size_t newline = chunk.find('\n');
    const std::string_view part = chunk.substr(0, newline);
    // Bytes past the limit are dropped up to the newline.
    const std::size_t room = maxLineBytes_ - std::min(buffer_.size(), maxLineBytes_);
    if (part.size() > room) cut_ = true;
    buffer_.append(part.substr(0, room));
    if (newline == std::string_view::npos) return;
    emit(onLine);
    chunk.remove_prefix(newline + 1);
  }
}

void LineBuffer::finish(const LineHandler& onLine) { emit(onLine); }

void LineBuffer::emit(const LineHandler& onLine) {
  if (buffer_.empty()) return;
  // Moved out first, so the handler may take its time and the buffer is empty even when
  // the handler throws.
  std::string line;
  line.swap(buffer_);
  const bool cut = cut_;
  cut_ = false;
  onLine(line, cut);
}

std::size_t readChunk(int fd, char* buffer, std::size_t capacity) noexcept {
  for (;;) {
    const ssize_t count = ::read(fd, buffer, capacity);
    if (count >= 0) return static_cast<std::size_t>(count);
    if (errno != EINTR) return 0;
  }
}

WriteOutcome writeAll(int fd, std::string_view bytes) noexcept {
  while (!bytes.empty()) {
    const ssize_t count = ::write(fd, bytes.data(), bytes.size());
    if (count > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(count));
      continue;
    }
    if (count < 0 && errno == EINTR) continue;
    if (count < 0 && errno == EPIPE) return WriteOutcome::closed;
    return WriteOutcome::failed;
  }
  return WriteOutcome::written;
}

}  // namespace vellamor
