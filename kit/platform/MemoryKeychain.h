// MemoryKeychain: a keychain that keeps values in a table of its own, in this process
// only; it starts empty and never touches the system keyring. Used when
// VELLAMOR_MEMORY_KEYCHAIN is set and by tests.
//
// Thread-safety: every operation takes the table's mutex. Never throws KeychainError.
#pragma once

#include <mutex>
#include <string>
#include <unordered_map>

#include "kit/platform/Keychain.h"

namespace vellamor {

class MemoryKeychain final : public Keychain {
 public:
  MemoryKeychain() = default;
  ~MemoryKeychain() override;

  std::optional<std::string> read(const Item& item) override;
  void write(const std::string& value, const Item& item) override;
  void remove(const Item& item) override;

 private:
  std::mutex lock_;
  // guarded by lock_: account name -> value
  std::unordered_map<std::string, std::string> items_;
};

}  // namespace vellamor
