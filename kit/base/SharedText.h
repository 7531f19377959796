// Texts that many records hold alike (account ids, days, descriptions, categories), held
// once: a record keeps one pointer to an immutable text that counts its holders. Reads as a
// `const std::string&`, compares and hashes as the text it holds (std::hash of the text,
// as std::string hashes), and copies by sharing. A copy may be read and dropped on any
// thread while others read and drop theirs.
//
// SharedText is never absent (empty is the null pointer). OptionalSharedText may be absent,
// distinct from empty, and reads like std::optional<std::string>.
//
// SharedTextPool hands out the same text for equal values within one read of a file, so
// that the records it decodes share their texts. A pool is for one thread at a time.
#pragma once

#include <atomic>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vellamor {

namespace sharedtext {

struct Block {
  explicit Block(std::string value) : text(std::move(value)) {}
  std::atomic<std::size_t> holders{1};
  const std::string text;
};

// A new block of `text`, with one holder.
Block* make(std::string text);

inline void hold(Block* block) noexcept {
  if (block) block->holders.fetch_add(1, std::memory_order_relaxed);
}

inline void drop(Block* block) noexcept {
  if (block && block->holders.fetch_sub(1, std::memory_order_acq_rel) == 1) delete block;
}

const std::string& emptyText() noexcept;

}  // namespace sharedtext

class SharedTextPool;

class SharedText {
 public:
  using size_type = std::string::size_type;
  using const_iterator = std::string::const_iterator;
  static constexpr size_type npos = std::string::npos;

  SharedText() noexcept = default;
  SharedText(std::string text)  // NOLINT: converts as a std::string would be assigned
      : block_(text.empty() ? nullptr : sharedtext::make(std::move(text))) {}
  SharedText(std::string_view text) : SharedText(std::string(text)) {}  // NOLINT
  SharedText(const char* text) : SharedText(std::string(text)) {}       // NOLINT

  SharedText(const SharedText& other) noexcept : block_(other.block_) { sharedtext::hold(block_); }
  SharedText(SharedText&& other) noexcept : block_(std::exchange(other.block_, nullptr)) {}
  SharedText& operator=(const SharedText& other) noexcept {
    sharedtext::hold(other.block_);
    sharedtext::drop(std::exchange(block_, other.block_));
    return *this;
  }
  SharedText& operator=(SharedText&& other) noexcept {
    if (this != &other) sharedtext::drop(std::exchange(block_, std::exchange(other.block_, {})));
    return *this;
  }
  ~SharedText() { sharedtext::drop(block_); }

  const std::string& str() const noexcept {
    return block_ ? block_->text : sharedtext::emptyText();
  }
  operator const std::string&() const noexcept { return str(); }  // NOLINT
  operator std::string_view() const noexcept { return str(); }    // NOLINT

  // The reading side of std::string.
  bool empty() const noexcept { return block_ == nullptr; }
  size_type size() const noexcept { return str().size(); }
  size_type length() const noexcept { return str().size(); }
  const char* data() const noexcept { return str().data(); }
  const char* c_str() const noexcept { return str().c_str(); }
  const_iterator begin() const noexcept { return str().begin(); }
  const_iterator end() const noexcept { return str().end(); }
  char operator[](size_type at) const noexcept { return str()[at]; }
  char front() const noexcept { return str().front(); }
  char back() const noexcept { return str().back(); }
  std::string substr(size_type at = 0, size_type count = npos) const {
    return str().substr(at, count);
  }
  size_type find(std::string_view text, size_type at = 0) const noexcept {
    return str().find(text, at);
  }
  size_type find(char c, size_type at = 0) const noexcept { return str().find(c, at); }
  size_type rfind(std::string_view text, size_type at = npos) const noexcept {
    return str().rfind(text, at);
  }
  size_type rfind(char c, size_type at = npos) const noexcept { return str().rfind(c, at); }
  bool starts_with(std::string_view text) const noexcept { return str().starts_with(text); }
  bool ends_with(std::string_view text) const noexcept { return str().ends_with(text); }
  int compare(std::string_view text) const noexcept { return str().compare(text); }
  void assign(std::string_view text) { *this = SharedText(text); }
  void clear() noexcept { sharedtext::drop(std::exchange(block_, nullptr)); }

  // As std::hash<std::string> hashes the text.
  std::size_t hash() const noexcept { return std::hash<std::string_view>{}(str()); }

  // Whether the two hold the very same text (not merely equal ones).
  bool sharesWith(const SharedText& other) const noexcept { return block_ == other.block_; }

  friend bool operator==(const SharedText& a, const SharedText& b) noexcept {
    return a.block_ == b.block_ || a.str() == b.str();
  }
  friend bool operator==(const SharedText& a, const std::string& b) noexcept {
    return a.str() == b;
  }
  friend bool operator==(const SharedText& a, std::string_view b) noexcept { return a.str() == b; }
  friend bool operator==(const SharedText& a, const char* b) noexcept {
    return a.str() == std::string_view(b);
  }
  friend std::strong_ordering operator<=>(const SharedText& a, const SharedText& b) noexcept {
    if (a.block_ == b.block_) return std::strong_ordering::equal;
    return a.str().compare(b.str()) <=> 0;
  }
  friend std::strong_ordering operator<=>(const SharedText& a, const std::string& b) noexcept {
    return a.str().compare(b) <=> 0;
  }
  friend std::strong_ordering operator<=>(const SharedText& a, std::string_view b) noexcept {
    return a.str().compare(b) <=> 0;
  }
  friend std::strong_ordering operator<=>(const SharedText& a, const char* b) noexcept {
    return a.str().compare(b) <=> 0;
  }

 private:
  friend class SharedTextPool;
  friend class OptionalSharedText;
  // Takes over one holding of `block`.
  explicit SharedText(sharedtext::Block* block) noexcept : block_(block) {}

  sharedtext::Block* block_ = nullptr;
};

std::string operator+(const SharedText& a, std::string_view b);
std::string operator+(std::string_view a, const SharedText& b);
std::ostream& operator<<(std::ostream& out, const SharedText& text);

class OptionalSharedText {
 public:
  OptionalSharedText() noexcept = default;
  OptionalSharedText(std::nullopt_t) noexcept {}  // NOLINT: converts as std::optional does
  OptionalSharedText(std::string text)            // NOLINT
      : block_(sharedtext::make(std::move(text))) {}
  OptionalSharedText(std::string_view text) : OptionalSharedText(std::string(text)) {}  // NOLINT
  OptionalSharedText(const char* text) : OptionalSharedText(std::string(text)) {}       // NOLINT
  OptionalSharedText(const std::optional<std::string>& text)                            // NOLINT
      : block_(text ? sharedtext::make(*text) : nullptr) {}
  OptionalSharedText(std::optional<std::string>&& text)  // NOLINT
      : block_(text ? sharedtext::make(std::move(*text)) : nullptr) {}

  OptionalSharedText(const OptionalSharedText& other) noexcept : block_(other.block_) {
    sharedtext::hold(block_);
  }
  OptionalSharedText(OptionalSharedText&& other) noexcept
      : block_(std::exchange(other.block_, nullptr)) {}
  OptionalSharedText& operator=(const OptionalSharedText& other) noexcept {
    sharedtext::hold(other.block_);
    sharedtext::drop(std::exchange(block_, other.block_));
    return *this;
  }
  OptionalSharedText& operator=(OptionalSharedText&& other) noexcept {
    if (this != &other) sharedtext::drop(std::exchange(block_, std::exchange(other.block_, {})));
    return *this;
  }
  ~OptionalSharedText() { sharedtext::drop(block_); }

  bool has_value() const noexcept { return block_ != nullptr; }
  explicit operator bool() const noexcept { return has_value(); }
  const std::string& operator*() const noexcept { return block_->text; }
  const std::string* operator->() const noexcept { return &block_->text; }
  const std::string& value() const;
  std::string value_or(std::string otherwise) const {
    return block_ ? block_->text : std::move(otherwise);
  }
  void reset() noexcept { sharedtext::drop(std::exchange(block_, nullptr)); }
  void emplace(std::string_view text) { *this = OptionalSharedText(text); }

  // As std::optional<std::string> hashes (a presence marker, then the text).
  std::size_t hash() const noexcept;

  operator std::optional<std::string>() const {  // NOLINT
    return block_ ? std::optional<std::string>(block_->text) : std::nullopt;
  }

  friend bool operator==(const OptionalSharedText& a, const OptionalSharedText& b) noexcept {
    if (a.block_ == b.block_) return true;
    return a.block_ && b.block_ && a.block_->text == b.block_->text;
  }
  friend bool operator==(const OptionalSharedText& a, std::nullopt_t) noexcept { return !a; }
  friend bool operator==(const OptionalSharedText& a,
                         const std::optional<std::string>& b) noexcept {
    return a && b ? *a == *b : a.has_value() == b.has_value();
  }
  friend bool operator==(const OptionalSharedText& a, const std::string& b) noexcept {
    return a && *a == b;
  }
  friend bool operator==(const OptionalSharedText& a, std::string_view b) noexcept {
    return a && *a == b;
  }
  friend bool operator==(const OptionalSharedText& a, const char* b) noexcept {
    return a && *a == b;
  }

 private:
  friend class SharedTextPool;
  explicit OptionalSharedText(sharedtext::Block* block) noexcept : block_(block) {}

  sharedtext::Block* block_ = nullptr;  // null: absent
};

// Equal texts asked of one pool come back as one shared text, as long as the pool has room:
// it keeps up to `most` distinct texts of up to `longest` bytes, and gives any other text a
// block of its own. It holds each text it keeps until it is destroyed.
class SharedTextPool {
 public:
  static constexpr std::size_t defaultMost = std::size_t{1} << 15;
  static constexpr std::size_t defaultLongest = 256;

  explicit SharedTextPool(std::size_t most = defaultMost,
                          std::size_t longest = defaultLongest) noexcept
      : most_(most), longest_(longest) {}
  SharedTextPool(const SharedTextPool&) = delete;
  SharedTextPool& operator=(const SharedTextPool&) = delete;
  ~SharedTextPool();

  SharedText text(std::string_view text) {
    return text.empty() ? SharedText() : SharedText(block(text));
  }
  OptionalSharedText optional(const std::optional<std::string_view>& text) {
    return text ? OptionalSharedText(block(*text)) : OptionalSharedText();
  }

  // Distinct texts kept.
  std::size_t size() const noexcept { return count_; }

 private:
  struct Slot {
    std::uint64_t hash = 0;
    sharedtext::Block* block = nullptr;
  };

  // A block of `text` with one holding for the caller.
  sharedtext::Block* block(std::string_view text);
  void grow();

  std::size_t most_;
  std::size_t longest_;
  std::size_t count_ = 0;
  std::vector<Slot> slots_;  // open addressing, a power of two in size, at most half full
};

}  // namespace vellamor

template <>
struct std::hash<vellamor::SharedText> {
  std::size_t operator()(const vellamor::SharedText& text) const noexcept { return text.hash(); }
};

template <>
struct std::hash<vellamor::OptionalSharedText> {
  std::size_t operator()(const vellamor::OptionalSharedText& text) const noexcept {
    return text.hash();
  }
};
