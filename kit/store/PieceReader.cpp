#include "kit/store/PieceReader.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace vellamor::largefiles {

namespace {

// Whether c may follow a string's closing quote in valid JSON.
bool mayFollowString(char c) noexcept {
  return c == ',' || c == ':' || c == '}' || c == ']' || isSpace(c);
}

}  // namespace

std::size_t findCut(std::string_view text, std::size_t from, char open) noexcept {
  const std::size_t size = text.size();
  while (from < size) {
    const void* found = std::memchr(text.data() + from, '}', size - from);
    if (found == nullptr) break;
    const std::size_t brace =
        static_cast<std::size_t>(static_cast<const char*>(found) - text.data());
    std::size_t at = brace + 1;
    if (at < size && text[at] == ',') {
      ++at;
      if (open == '[' && at < size && text[at] == '{') ++at;
      if ((open != '[' || text[at - 1] == '{') && at + 1 < size && text[at] == '"' &&
          !mayFollowString(text[at + 1])) {
        return brace + 1;
      }
    }
    from = brace + 1;
  }
  return std::string_view::npos;
}

char* PaddedBuffer::room(std::size_t size) {
  const std::size_t needed = size + simdjson::SIMDJSON_PADDING;
  if (needed > capacity_) {
    // Pieces differ in size by a record or so: double, so that growing happens once.
    const std::size_t capacity = std::max(needed, 2 * capacity_);
    data_.reset();
    data_.reset(new char[capacity]);
    capacity_ = capacity;
  }
  std::memset(data_.get() + size, 0, simdjson::SIMDJSON_PADDING);
  return data_.get();
}

void Source::more() {
  const std::size_t held = end_ - begin_;
  const std::size_t wanted = held + std::max(chunkBytes_, held);
  if (wanted > capacity_) {
    // Half as much again as wanted: the unread rest of a read plus the next read fit, and
    // a buffer is replaced a few times at most (at first, usually never).
    const std::size_t capacity = std::max(wanted + wanted / 2, capacity_ + capacity_ / 2);
    const std::size_t bytes = 1 + capacity + 1 + simdjson::SIMDJSON_PADDING;
    std::unique_ptr<char[]> larger(new char[bytes]);
    if (held > 0) std::memcpy(larger.get() + 1, text() + begin_, held);  // none at first
    buffer_ = std::move(larger);
    capacity_ = capacity;
  } else {
    std::memmove(text(), text() + begin_, held);
  }
  begin_ = 0;
  end_ = held;
  while (end_ < wanted) {
    const std::size_t got = (*read_)(offset_, text() + end_, wanted - end_);
    if (got == 0) {
      ended_ = true;
      break;
    }
    end_ += got;
    offset_ += got;
  }
}

bool Pieces::next(PaddedBuffer& buffer, simdjson::padded_string_view& piece, bool& whole) {
  if (finished_) return false;
  std::string_view text;
  std::size_t cut = std::string_view::npos;
  for (;;) {
    text = source_.view();
    cut = text.size() > pieceBytes_ ? findCut(text, pieceBytes_, open_) : std::string_view::npos;
    if (cut != std::string_view::npos || source_.ended()) break;
    source_.more();
  }
  const bool first = !started_;
  const bool last = cut == std::string_view::npos;
  const std::size_t end = last ? text.size() : cut;
  // A piece after a cut must hold a record: "[]" would read as an empty list where the text
  // has none.
  if (!first && std::all_of(text.data(), text.data() + end, isSpace)) unsure();
  const bool closed = !last;
  const std::size_t length = (first ? 0 : 1) + end + (closed ? 1 : 0);
  if (char* const inPlace = source_.writableView()) {
    // Over the comma before the piece (read with the piece before, or the spare byte) and
    // the comma of its cut: neither is read again.
    char* const data = first ? inPlace : inPlace - 1;
    if (!first) *data = open_;
    if (closed) inPlace[end] = close_;
    piece = simdjson::padded_string_view(data, length, length + simdjson::SIMDJSON_PADDING);
  } else {
    char* const data = buffer.room(length);
    char* out = data;
    if (!first) *out++ = open_;
    std::memcpy(out, text.data(), end);
    out += end;
    if (closed) *out = close_;
    piece = simdjson::padded_string_view(data, length, buffer.capacity());
  }
  whole = first && last;
  started_ = true;
  if (last) {
    finished_ = true;
  } else {
    source_.consume(cut + 1);  // past the comma
    cut_ = true;
  }
  return true;
}

bool PieceReader::take() {
  if (parsed_) requireEnd();
  parsed_ = false;
  bool whole = false;
  if (!pieces_.next(buffer_, piece_, whole)) return false;
  // Json::parse refuses a text of nothing but spaces (such a text is never cut).
  if (whole && std::all_of(piece_.data(), piece_.data() + piece_.length(), isSpace)) unsure();
  end_ = piece_.data() + piece_.length();
  return true;
}

void PieceReader::parse() {
  if (parser_.capacity() < piece_.length()) {
    // A little more than this piece needs, so that the next, a record longer, fits too.
    check(parser_.allocate(piece_.length() + piece_.length() / 8));
  }
  check(parser_.iterate(piece_).get(document_));
  parsed_ = true;
  std::string_view raw;
  check(document_.raw_json_token().get(raw));
  od::json_type type;
  check(document_.type().get(type));
  if (type != (open_ == '[' ? od::json_type::array : od::json_type::object)) unsure();
}

}  // namespace vellamor::largefiles
