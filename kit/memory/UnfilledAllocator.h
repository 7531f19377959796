// A vector that can be sized without constructing its elements, so that several threads can
// construct them in place at once, each those it fills next (while they are in its cache).
#pragma once

#include <cstddef>
#include <iterator>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace vellamor {

// Constructing an element from this leaves its room untouched.
struct Unfilled {};

// std::allocator's behaviour, except for construction from Unfilled.
template <class T>
class UnfilledAllocator {
 public:
  using value_type = T;
  using propagate_on_container_move_assignment = std::true_type;
  using is_always_equal = std::true_type;

  UnfilledAllocator() noexcept = default;
  template <class U>
  UnfilledAllocator(const UnfilledAllocator<U>&) noexcept {}

  T* allocate(std::size_t count) { return std::allocator<T>().allocate(count); }
  void deallocate(T* pointer, std::size_t count) noexcept {
    std::allocator<T>().deallocate(pointer, count);
  }

  template <class U>
  void construct(U*, const Unfilled&) noexcept {}
  template <class U, class... Args>
  void construct(U* pointer, Args&&... args) {
    ::new (static_cast<void*>(pointer)) U(std::forward<Args>(args)...);
  }

  template <class U>
  bool operator==(const UnfilledAllocator<U>&) const noexcept {
    return true;
  }
};

template <class T>
using UnfilledVector = std::vector<T, UnfilledAllocator<T>>;

namespace detail {
// Unfilled tags to insert, counted.
struct UnfilledTags {
  using iterator_category = std::forward_iterator_tag;
  using value_type = Unfilled;
  using difference_type = std::ptrdiff_t;
  using pointer = const Unfilled*;
  using reference = const Unfilled&;
  std::size_t at = 0;
  reference operator*() const noexcept { return tag; }
  UnfilledTags& operator++() noexcept {
    ++at;
    return *this;
  }
  UnfilledTags operator++(int) noexcept { return {at++}; }
  bool operator==(const UnfilledTags&) const noexcept = default;
  static constexpr Unfilled tag{};
};
}  // namespace detail

// A vector of `count` elements of which none is constructed. Each must be constructed
// (std::construct_at) before the vector is read, copied, resized or destroyed; on every
// path, errors included.
template <class T>
UnfilledVector<T> unfilledVector(std::size_t count) {
  return UnfilledVector<T>(detail::UnfilledTags{0}, detail::UnfilledTags{count});
}

}  // namespace vellamor
