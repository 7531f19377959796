// Freeing large structures off the caller's path.
#pragma once

#include <new>
#include <utility>

namespace vellamor {

namespace detail {
struct Garbage {
  void* object;
  void (*destroy)(void*) noexcept;
};
// Runs garbage.destroy(garbage.object) on a detached thread, or now where there is one
// core or no thread to be had.
void destroyOnThread(Garbage garbage) noexcept;
}  // namespace detail

// Destroys `garbage` (moved in by the caller) on a thread of its own, which nobody waits
// for: freeing a million records takes a noticeable part of a second that the caller need
// not spend. Its destructor must touch nothing but what it owns, since the process may be
// ending while it runs. Where no thread can be had it is freed here.
template <class T>
void freeLater(T garbage) noexcept {
  T* held = new (std::nothrow) T(std::move(garbage));
  if (!held) return;  // no room to move it: freed here, with the parameter
  detail::destroyOnThread({held, [](void* object) noexcept { delete static_cast<T*>(object); }});
}

}  // namespace vellamor
