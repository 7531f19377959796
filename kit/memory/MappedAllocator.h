// An allocator for large room that must go back to the system the moment it is freed.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>

namespace vellamor {

namespace detail {
// Room of `bytes` (at least hugePageBytes, a whole number of them) mapped on its own,
// aligned to a huge page and advised to use huge pages; std::bad_alloc where none is had.
void* mapRoom(std::size_t bytes);
void unmapRoom(void* room, std::size_t bytes) noexcept;
// `bytes` rounded up to whole huge pages.
std::size_t mappedBytes(std::size_t bytes) noexcept;
inline constexpr std::size_t mappedLeast = std::size_t{2} << 20;
}  // namespace detail

// std::allocator's behaviour, except that room of a huge page (2 MB) or more is mapped on
// its own and unmapped when freed. malloc serves large blocks from its heaps whenever their
// top has room (the top pad set at start-up makes that common), and a freed block there
// stays resident until a trim; room from here leaves the process's resident memory as it
// is freed, so that a build can free its inputs while it fills fresh memory with their
// results. The mapped room is aligned to huge pages and advised to use them.
template <class T>
class MappedAllocator {
 public:
  using value_type = T;
  using propagate_on_container_move_assignment = std::true_type;
  using is_always_equal = std::true_type;

  MappedAllocator() noexcept = default;
  template <class U>
  MappedAllocator(const MappedAllocator<U>&) noexcept {}

  T* allocate(std::size_t count) {
    if (count > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
    const std::size_t bytes = count * sizeof(T);
    if (bytes < detail::mappedLeast) return std::allocator<T>().allocate(count);
    return static_cast<T*>(detail::mapRoom(detail::mappedBytes(bytes)));
  }
  void deallocate(T* pointer, std::size_t count) noexcept {
    const std::size_t bytes = count * sizeof(T);
    if (bytes < detail::mappedLeast) {
      std::allocator<T>().deallocate(pointer, count);
    } else {
      detail::unmapRoom(pointer, detail::mappedBytes(bytes));
    }
  }

  template <class U>
  bool operator==(const MappedAllocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace vellamor
