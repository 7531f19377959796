/*
 * Keeps secrets in a map keyed by account name and wipes each stored copy before it is replaced,
 * erased or destroyed; copies returned by read() are left to the caller.
 */
#include "kit/platform/MemoryKeychain.h"

namespace vellamor {

MemoryKeychain::~MemoryKeychain() {
  for (auto& entry : items_) wipeSecret(entry.second);
}

std::optional<std::string> MemoryKeychain::read(const Item& item) {
  const std::string account = item.account();
  std::lock_guard guard(lock_);
  auto found = items_.find(account);
  if (found == items_.end()) return std::nullopt;
  return found->second;
}

void MemoryKeychain::write(const std::string& value, const Item& item) {
  std::string account = item.account();
  std::lock_guard guard(lock_);
  std::string& stored = items_[std::move(account)];
  // Wiped before assigning, since a longer value may reallocate and free the old characters
  // intact.
  wipeSecret(stored);
  stored = value;
}

void MemoryKeychain::remove(const Item& item) {
  const std::string account = item.account();
  std::lock_guard guard(lock_);
  auto found = items_.find(account);
  if (found == items_.end()) return;
  wipeSecret(found->second);
  items_.erase(found);
}

}  // namespace vellamor
