// A list that is usually empty, in one pointer: for fields that most records leave empty,
// where std::vector<T> would take 24 bytes of every record. Reads like a const
// std::vector<T> and converts to one; compares and hashes as that vector (an empty list
// equals an empty vector whether or not it holds a block). A copy has its own elements.
// OptionalBox.h is the same for a value that may be absent.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "kit/base/Hashing.h"

namespace vellamor {

template <class T>
class BoxedList {
 public:
  using value_type = T;
  using size_type = std::size_t;
  using const_iterator = typename std::vector<T>::const_iterator;
  using iterator = const_iterator;

  BoxedList() noexcept = default;
  BoxedList(std::vector<T> values)  // NOLINT: converts as a vector would be assigned
      : values_(values.empty() ? nullptr : std::make_unique<std::vector<T>>(std::move(values))) {}
  BoxedList(std::initializer_list<T> values) : BoxedList(std::vector<T>(values)) {}

  BoxedList(const BoxedList& other) : BoxedList(other.list()) {}
  BoxedList(BoxedList&&) noexcept = default;
  BoxedList& operator=(const BoxedList& other) {
    if (this != &other) *this = BoxedList(other);
    return *this;
  }
  BoxedList& operator=(BoxedList&&) noexcept = default;
  ~BoxedList() = default;

  // The elements as a vector (a shared empty one when there are none).
  const std::vector<T>& list() const noexcept { return values_ ? *values_ : none(); }
  operator const std::vector<T>&() const noexcept { return list(); }  // NOLINT

  bool empty() const noexcept { return !values_ || values_->empty(); }
  size_type size() const noexcept { return values_ ? values_->size() : 0; }
  const_iterator begin() const noexcept { return list().begin(); }
  const_iterator end() const noexcept { return list().end(); }
  const_iterator cbegin() const noexcept { return list().begin(); }
  const_iterator cend() const noexcept { return list().end(); }
  const T& operator[](size_type at) const noexcept { return (*values_)[at]; }
  const T& front() const noexcept { return values_->front(); }
  const T& back() const noexcept { return values_->back(); }

  // The elements to change in place; makes the block when there is none.
  std::vector<T>& edit() {
    if (!values_) values_ = std::make_unique<std::vector<T>>();
    return *values_;
  }
  void push_back(T value) { edit().push_back(std::move(value)); }
  template <class... Args>
  T& emplace_back(Args&&... args) {
    return edit().emplace_back(std::forward<Args>(args)...);
  }
  void clear() noexcept { values_.reset(); }

  // As std::vector<T> hashes (Hashing.h).
  std::size_t hash() const noexcept { return hashValue(list()); }

  friend bool operator==(const BoxedList& a, const BoxedList& b) { return a.list() == b.list(); }
  friend bool operator==(const BoxedList& a, const std::vector<T>& b) { return a.list() == b; }

 private:
  static const std::vector<T>& none() noexcept {
    static const std::vector<T> empty;
    return empty;
  }

  std::unique_ptr<std::vector<T>> values_;  // null when empty
};

}  // namespace vellamor
