// Reading a large JSON file in pieces: the text comes from memory or from a file a few
// pieces at a time (Source), is cut between records into pieces that each read as a list or
// object of their own (Pieces), and each piece is parsed by simdjson with Json::parse's
// checks of a document's root (PieceReader). Internal to kit/store.
#pragma once

#include <simdjson.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>

#include "kit/model/StoredReading.h"
#include "kit/store/LargeFiles.h"

namespace vellamor::largefiles {

namespace od = simdjson::ondemand;
using stored::check;
using stored::isSpace;
using stored::unsure;

// Memory for the text simdjson reads, followed by the zeroed padding it reads past the end;
// reused from piece to piece.
class PaddedBuffer {
 public:
  // Room for `size` bytes and the padding; what it held before is lost.
  char* room(std::size_t size);

  std::size_t capacity() const noexcept { return capacity_; }

 private:
  std::unique_ptr<char[]> data_;
  std::size_t capacity_ = 0;
};

// The text to cut into pieces: all of it in memory, or a file read as the pieces need it
// through a buffer of a few pieces, reused. Reads are two pieces long, so that moving the
// unread rest to the front of the buffer touches at most about half the bytes twice, while
// the buffer stays small: every fresh page of it costs a page fault.
//
// A file's buffer has a byte to spare before its text and simdjson's padding after it, so
// that a piece can be read where it lies, its brackets written over the commas of its cuts
// (see Pieces): the text is copied once, by the read.
class Source {
 public:
  explicit Source(std::string_view text) noexcept : text_(text) {}
  Source(const ReadAt& read, std::size_t pieceBytes) noexcept
      : read_(&read), chunkBytes_(std::max<std::size_t>(pieceBytes, 1) * 2) {}

  // What is in memory and not consumed yet.
  std::string_view view() const noexcept {
    return read_ ? std::string_view(text() + begin_, end_ - begin_) : text_.substr(begin_);
  }
  // view() in a buffer of this object's own, which may be written from the byte before it
  // up to simdjson's padding after it; null for a text in memory, which is not ours to write.
  char* writableView() noexcept { return read_ ? text() + begin_ : nullptr; }
  // Whether view() reaches the end of the text.
  bool ended() const noexcept { return read_ == nullptr || ended_; }
  void consume(std::size_t bytes) noexcept { begin_ += bytes; }

  // Reads more of the file: at least a chunk, and at least as much as is in memory, so
  // that looking for a cut stays linear however long a record is.
  void more();

 private:
  // Null before the first read (no offset may be applied to it then).
  char* text() const noexcept { return buffer_ ? buffer_.get() + 1 : nullptr; }

  std::string_view text_;
  const ReadAt* read_ = nullptr;
  std::size_t chunkBytes_ = 0;
  std::unique_ptr<char[]> buffer_;
  std::size_t capacity_ = 0;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  std::uint64_t offset_ = 0;
  bool ended_ = false;
};

// The position in `text` of the comma of the first cut (see Pieces) at or after `from`, in
// a list (`open` '[') or an object ('{'), or npos.
std::size_t findCut(std::string_view text, std::size_t from, char open) noexcept;

// A file's top-level list (or object) cut into pieces of about `pieceBytes`, each read as
// a list (or object) of its own, so that simdjson's copy of the text, index of its
// structure and unescaped strings stay small and warm and serve every piece, where a whole
// file at 100k records needs ~150 MB of fresh memory for them.
//
// A cut falls after a record's closing brace where the text goes on with `,{"` (a list)
// or `,"` (an object) and the quote opens a key: the character after it could not follow a
// closing quote. Inside a string a quote is escaped, so such a cut lies between two
// records, or between two objects nested deeper. The first piece's copy gets the bracket
// that closes it, the next piece's copy the bracket that opens it. If every piece reads
// as a list with at least one element, the text reads as the list of all their elements:
// cutting accepts nothing that reading whole would not. A cut between nested objects
// leaves a piece unreadable, and the caller then reads the text whole.
class Pieces {
 public:
  Pieces(Source& source, char open, char close, std::size_t pieceBytes) noexcept
      : source_(source),
        open_(open),
        close_(close),
        pieceBytes_(std::max<std::size_t>(pieceBytes, 1)) {}

  // Copies the next piece into `buffer`; false after the last one. `whole` tells whether
  // the piece is the whole text.
  bool next(PaddedBuffer& buffer, simdjson::padded_string_view& piece, bool& whole);

  bool cut() const noexcept { return cut_; }

 private:
  Source& source_;
  char open_;
  char close_;
  std::size_t pieceBytes_;
  bool started_ = false;
  bool finished_ = false;
  bool cut_ = false;
};

// simdjson over each piece in turn, with Json::parse's checks of a document's root.
class PieceReader {
 public:
  PieceReader(Source& source, char open, char close, std::size_t pieceBytes)
      : pieces_(source, open, close, pieceBytes), open_(open) {}

  // Takes the next piece, not parsed yet; false after the last one.
  bool take();

  // The piece taken: its text, followed by simdjson's padding.
  const char* begin() const noexcept { return piece_.data(); }
  const char* end() const noexcept { return end_; }

  // Parses the piece taken, for array() or object().
  void parse();

  // Takes and parses the next piece; false after the last one.
  bool next() {
    if (!take()) return false;
    parse();
    return true;
  }

  od::array array() {
    od::array array;
    check(document_.get_array().get(array));
    return array;
  }

  od::object object() {
    od::object object;
    check(document_.get_object().get(object));
    return object;
  }

  // Parses the piece taken as an object and gives `member(key, value)` each member's
  // unescaped key (valid until the value is read) and its value, in the file's order.
  template <class Member>
  void forEachMember(Member member) {
    parse();
    for (auto item : object()) {
      od::field field;
      check(std::move(item).get(field));
      std::string_view key;
      check(field.unescaped_key().get(key));
      member(key, field.value());
    }
  }

  bool cut() const noexcept { return pieces_.cut(); }

 private:
  // Nothing may follow a piece's root value.
  void requireEnd() {
    if (document_.current_location().error() != simdjson::OUT_OF_BOUNDS) unsure();
  }

  Pieces pieces_;
  char open_;
  PaddedBuffer buffer_;
  od::parser parser_;
  od::document document_;
  simdjson::padded_string_view piece_;
  const char* end_ = nullptr;
  bool parsed_ = false;
};

}  // namespace vellamor::largefiles
