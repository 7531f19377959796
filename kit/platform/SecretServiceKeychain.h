// SecretServiceKeychain: the keychain on the desktop's Secret Service (GNOME Keyring,
// KWallet, KeePassXC, ...) through libsecret. Each item is a password in the default
// collection with two attributes, "service" (Keychain::service()) and "account" (the
// item's account name), under a schema named after the bundle identifier. Values are
// stored as their UTF-8 bytes with content type "text/plain".
//
// There is no "synchronisable" flag to set: the Secret Service has no cloud keychain,
// so items stay on this machine. The collection decides when items can be read; the
// default collection is normally unlocked at login.
//
// The session bus is reached lazily, at the first operation, not at construction.
// Thread-safety: libsecret's synchronous calls may be made from any thread; they block
// the caller until the service answers (or a prompt of the service is answered).
// write() throws KeychainError: notAllowed when the keyring is locked or the user
// refused the service's prompt, network when the service cannot be reached or fails.
#pragma once

#include "kit/platform/Keychain.h"

namespace vellamor {

class SecretServiceKeychain final : public Keychain {
 public:
  std::optional<std::string> read(const Item& item) override;
  Lookup lookup(const Item& item) override;
  void write(const std::string& value, const Item& item) override;
  void remove(const Item& item) override;
};

}  // namespace vellamor
