#include "kit/platform/Keychain.h"

#include <cstdlib>
#include <cstring>

#include "AppInfo.h"
#include "kit/platform/MemoryKeychain.h"
#include "kit/platform/SecretServiceKeychain.h"

namespace vellamor {

std::string Keychain::Item::account() const {
  switch (kind_) {
    case Kind::connection:
      return "connection." + connectionID_;
    case Kind::plaidClientID:
      return "plaid.client-id";
    case Kind::plaidSecret:
      return "plaid.secret";
    case Kind::claudeKey:
      return "ask.claude-key";
    case Kind::openAIKey:
      return "ask.openai-key";
  }
  return {};
}

bool Keychain::has(const Item& item) {
  std::optional<std::string> value = read(item);
  if (!value) return false;
  wipeSecret(*value);
  return true;
}

std::string Keychain::service() { return AppInfo::bundleIdentifier; }

Keychain::Query Keychain::query(const Item& item) { return {service(), item.account()}; }

std::unique_ptr<Keychain> Keychain::make(const char* memoryKeychainVariable) {
  if (memoryKeychainVariable != nullptr) return std::make_unique<MemoryKeychain>();
  return std::make_unique<SecretServiceKeychain>();
}

Keychain& Keychain::shared() {
  // A function-local static is initialised exactly once, even under concurrent first
  // calls, and the choice is never revisited afterwards.
  static const std::unique_ptr<Keychain> keychain = make(std::getenv("VELLAMOR_MEMORY_KEYCHAIN"));
  return *keychain;
}

KeychainError::KeychainError(std::int32_t status, std::string_view platformMessage, Kind kind)
    : VellamorError(kind, description(status, platformMessage)), status_(status) {}

std::string KeychainError::description(std::int32_t status, std::string_view platformMessage) {
  std::string text = "Keychain error " + std::to_string(status) + ": ";
  text += platformMessage.empty() ? std::string_view("unknown") : platformMessage;
  return text;
}

void wipeSecret(std::string& text) noexcept {
  // Cover the whole buffer, including what an earlier, longer value left past size();
  // explicit_bzero is not optimised away although the memory is about to be released.
  text.resize(text.capacity());
  explicit_bzero(text.data(), text.size());
  text.clear();
}

}  // namespace vellamor
