// Keychain: where every secret of the app lives (bank and exchange credentials, the
// Plaid client ID and secret, the assistant's API keys), and nowhere else. Workspace
// files, backups, exports and cloud records carry only the connection's ID, from which
// the item is found.
//
// Two backends: the desktop's Secret Service (SecretServiceKeychain) and a table that
// lives only as long as the process (MemoryKeychain), chosen once per process by
// Keychain::shared(). Code takes a `Keychain&` so tests can hand it the memory backend.
//
// Thread-safety: every operation may be called from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "kit/base/VellamorError.h"

namespace vellamor {

class Keychain {
 public:
  // Names one secret. Items compare by case and, for `connection`, by ID; they hash,
  // so they can key an unordered_map.
  class Item {
   public:
    enum class Kind { connection, plaidClientID, plaidSecret, claudeKey, openAIKey };

    static Item connection(std::string connectionID) {
      return Item(Kind::connection, std::move(connectionID));
    }
    static Item plaidClientID() { return Item(Kind::plaidClientID, {}); }
    static Item plaidSecret() { return Item(Kind::plaidSecret, {}); }
    static Item claudeKey() { return Item(Kind::claudeKey, {}); }
    static Item openAIKey() { return Item(Kind::openAIKey, {}); }

    Kind kind() const noexcept { return kind_; }
    // The connection's ID; empty for the other cases.
    const std::string& connectionID() const noexcept { return connectionID_; }
    // The item's account name in the keychain, e.g. "connection.<ID>" or "plaid.secret".
    std::string account() const;

    bool operator==(const Item&) const = default;

   private:
    Item(Kind kind, std::string connectionID)
        : kind_(kind), connectionID_(std::move(connectionID)) {}

    Kind kind_;
    std::string connectionID_;
  };

  // What finds an item in the system keyring: the app's service and the item's account.
  struct Query {
    std::string service;
    std::string account;
    bool operator==(const Query&) const = default;
  };

  Keychain() = default;
  Keychain(const Keychain&) = delete;
  Keychain& operator=(const Keychain&) = delete;
  virtual ~Keychain() = default;

  // The item's value, or nothing when there is none or it cannot be read (no keyring,
  // locked, not UTF-8). Never throws.
  virtual std::optional<std::string> read(const Item& item) = 0;

  // What read() gives, with the reason when the keyring could not give it.
  struct Lookup {
    std::optional<std::string> value;
    // Empty when the keyring answered (the item may still be absent); otherwise why it could
    // not be read (no keyring, locked, not text), for the log. Never holds a secret.
    std::string failure;
  };
  // read() with its reason. Never throws. The default asks read() and reports no reason.
  virtual Lookup lookup(const Item& item) { return {read(item), {}}; }

  // Stores `value` under the item, replacing an earlier value. Throws KeychainError when
  // the keyring refuses or cannot be reached; then nothing is stored.
  virtual void write(const std::string& value, const Item& item) = 0;

  // Removes the item if it is there. Never throws; a missing item is not an error.
  // (Named `remove` because `delete` is taken by the language.)
  virtual void remove(const Item& item) = 0;

  // Whether read() gives a value.
  bool has(const Item& item);

  // The fixed service every item is stored under: the app's bundle identifier.
  static std::string service();
  // The base query of an item.
  static Query query(const Item& item);

  // The backend for a value of VELLAMOR_MEMORY_KEYCHAIN: the in-memory table when the
  // variable is set (to anything, even empty; pass getenv's result), the system
  // keyring when it is not (nullptr).
  static std::unique_ptr<Keychain> make(const char* memoryKeychainVariable);

  // The process's keychain, chosen by make() from the environment at the first call and
  // kept for the life of the process: changing the variable later changes nothing.
  // Safe when several threads make the first call at once.
  static Keychain& shared();
};

// A failed write. Its sentence is "Keychain error <status>: <the platform's message>",
// or "unknown" in place of the message when the platform has none; it never holds the
// value being written.
class KeychainError : public VellamorError {
 public:
  KeychainError(std::int32_t status, std::string_view platformMessage,
                Kind kind = Kind::notAllowed);

  std::int32_t status() const noexcept { return status_; }

  static std::string description(std::int32_t status, std::string_view platformMessage);

 private:
  std::int32_t status_;
};

// Overwrites a string's characters before it is freed, so a secret does not linger in
// freed memory. Leaves the string empty.
void wipeSecret(std::string& text) noexcept;

}  // namespace vellamor

template <>
struct std::hash<vellamor::Keychain::Item> {
  std::size_t operator()(const vellamor::Keychain::Item& item) const noexcept {
    std::size_t h = std::hash<std::string>{}(item.connectionID());
    return h ^
           (static_cast<std::size_t>(item.kind()) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2));
  }
};
