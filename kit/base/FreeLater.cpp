#include "kit/base/FreeLater.h"

#include <exception>
#include <thread>

#include "kit/base/Cores.h"

namespace vellamor::detail {

void destroyOnThread(Garbage garbage) noexcept {
  // On one core the thread would only take turns with the caller.
  if (usableCores() > 1) {
    try {
      std::thread([garbage] { garbage.destroy(garbage.object); }).detach();
      return;
    } catch (const std::exception&) {
      // no thread to be had: freed below
    }
  }
  garbage.destroy(garbage.object);
}

}  // namespace vellamor::detail
