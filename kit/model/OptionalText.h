// A text that may be absent, in one pointer: for fields that most records leave out, where
// std::optional<std::string> would take 40 bytes of every record. Reads like that optional
// and converts to and from it.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "kit/base/Hashing.h"

namespace vellamor {

// A null pointer is the absent state, so an empty string still counts as present. Copies own a
// separate string; moves hand over the pointer.
class OptionalText {
 public:
  OptionalText() noexcept = default;
  OptionalText(std::nullopt_t) noexcept {}  // NOLINT: converts as std::optional does
  OptionalText(std::string text)            // NOLINT
      : text_(std::make_unique<std::string>(std::move(text))) {}
  // The pointer must not be null, since a std::string is built from it first. For absence pass
  // std::nullopt.
  OptionalText(const char* text) : OptionalText(std::string(text)) {}  // NOLINT
  OptionalText(const std::optional<std::string>& text)                 // NOLINT
      : text_(text ? std::make_unique<std::string>(*text) : nullptr) {}
  OptionalText(std::optional<std::string>&& text)  // NOLINT
      : text_(text ? std::make_unique<std::string>(std::move(*text)) : nullptr) {}

  OptionalText(const OptionalText& other)
      : text_(other.text_ ? std::make_unique<std::string>(*other.text_) : nullptr) {}
  // A moved-from OptionalText is absent, whereas a moved-from std::optional stays engaged with a
  // moved-from string.
  OptionalText(OptionalText&&) noexcept = default;
  OptionalText& operator=(const OptionalText& other) {
    // The copy is complete before the move assignment replaces the old text, so a failed
    // allocation leaves this object unchanged.
    if (this != &other) *this = OptionalText(other);
    return *this;
  }
  OptionalText& operator=(OptionalText&&) noexcept = default;
  ~OptionalText() = default;

  bool has_value() const noexcept { return text_ != nullptr; }
  explicit operator bool() const noexcept { return has_value(); }
  // Dereferencing needs a present text; nothing here checks for it.
  const std::string& operator*() const noexcept { return *text_; }
  std::string& operator*() noexcept { return *text_; }
  const std::string* operator->() const noexcept { return text_.get(); }
  std::string* operator->() noexcept { return text_.get(); }
  std::string value_or(std::string otherwise) const {
    // A held text is copied out, even an empty one; the fallback is used only when absent.
    return text_ ? *text_ : std::move(otherwise);
  }
  void reset() noexcept { text_.reset(); }
  // As std::optional<std::string> hashes.
  std::size_t hash() const noexcept {
    // Starting at 1 for a present text keeps "" from being treated like absence, which hashes to
    // 0.
    std::size_t seed = text_ ? 1 : 0;
    if (text_) hashCombine(seed, hashValue(*text_));
    return seed;
  }

  operator std::optional<std::string>() const {  // NOLINT
    return text_ ? std::optional<std::string>(*text_) : std::nullopt;
  }

  friend bool operator==(const OptionalText& a, const OptionalText& b) noexcept {
    // Unless both are present, comparing the pointers gives true just when both are null.
    return a.text_ && b.text_ ? *a.text_ == *b.text_ : a.text_ == b.text_;
  }
  friend bool operator==(const OptionalText& a, std::nullopt_t) noexcept { return !a; }
  friend bool operator==(const OptionalText& a, const std::optional<std::string>& b) noexcept {
    return a && b ? *a == *b : a.has_value() == b.has_value();
  }
  friend bool operator==(const OptionalText& a, const std::string& b) noexcept {
    // Absent differs from every string, "" included.
    return a && *a == b;
  }
  friend bool operator==(const OptionalText& a, const char* b) noexcept { return a && *a == b; }

 private:
  std::unique_ptr<std::string> text_;
};

}  // namespace vellamor
