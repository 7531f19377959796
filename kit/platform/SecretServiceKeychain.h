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
// The session bus is reached lazily, at the first operation, not at construction; so is
// libsecret itself. When it cannot be loaded, lookups read as "not set" with the reason
// and write() fails as for a keyring that cannot be reached.
// Thread-safety: libsecret's synchronous calls may be made from any thread; they block
// the caller until the service answers (or a prompt of the service is answered).
// write() throws KeychainError: notAllowed when the keyring is locked or the user
// refused the service's prompt, network when the service cannot be reached or fails.
#pragma once

#include <string>

#include "kit/platform/Keychain.h"

namespace vellamor {

class SecretServiceKeychain final : public Keychain {
 public:
  SecretServiceKeychain() = default;
  // With libsecret under another file name (tests name one that is not there).
  explicit SecretServiceKeychain(std::string libraryFileName)
      : libraryFileName_(std::move(libraryFileName)) {}

  std::optional<std::string> read(const Item& item) override;
  Lookup lookup(const Item& item) override;
  void write(const std::string& value, const Item& item) override;
  void remove(const Item& item) override;

 private:
  std::string libraryFileName_ = "libsecret-1.so.0";
};

}  // namespace vellamor
