#include "kit/platform/SecretServiceKeychain.h"

#include <libsecret/secret.h>

#include <cstring>
#include <memory>

#include "AppInfo.h"

namespace vellamor {
namespace {

const SecretSchema* schema() {
  // SECRET_SCHEMA_NONE: lookups also match the schema name, so items of other
  // programs that happen to use the same attribute names are never touched.
  static const SecretSchema value = {
      AppInfo::bundleIdentifier,
      SECRET_SCHEMA_NONE,
      {
          {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
          {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
          {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
      },
  };
  return &value;
}

struct HashTableUnref {
  void operator()(GHashTable* table) const { g_hash_table_unref(table); }
};
struct SecretValueUnref {
  // libsecret keeps values in secure memory and clears it when the last reference goes.
  void operator()(SecretValue* value) const { secret_value_unref(value); }
};
struct ErrorFree {
  void operator()(GError* error) const { g_error_free(error); }
};
using Attributes = std::unique_ptr<GHashTable, HashTableUnref>;
using Value = std::unique_ptr<SecretValue, SecretValueUnref>;
using Error = std::unique_ptr<GError, ErrorFree>;

// The attributes hold the query's strings by pointer, so `query` must outlive them.
Attributes attributesOf(const Keychain::Query& query) {
  Attributes attributes(g_hash_table_new(g_str_hash, g_str_equal));
  g_hash_table_insert(attributes.get(), const_cast<char*>("service"),
                      const_cast<char*>(query.service.c_str()));
  g_hash_table_insert(attributes.get(), const_cast<char*>("account"),
                      const_cast<char*>(query.account.c_str()));
  return attributes;
}

// UTF-8 that may contain NUL characters (g_utf8_validate stops at the first one).
bool isUTF8(const char* bytes, std::size_t length) {
  if (length == 0) return true;
  std::size_t start = 0;
  while (start <= length) {
    const void* nul = std::memchr(bytes + start, '\0', length - start);
    std::size_t end =
        nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - bytes) : length;
    if (!g_utf8_validate(bytes + start, static_cast<gssize>(end - start), nullptr)) {
      return false;
    }
    start = end + 1;
  }
  return true;
}

// The service's message without the D-Bus error name glib prefixes to remote errors.
// Neither libsecret nor the service put the secret in an error message.
std::string messageOf(const GError* error) {
  Error copy(g_error_copy(error));
  g_dbus_error_strip_remote_error(copy.get());
  return copy->message ? copy->message : "";
}

[[noreturn]] void throwWriteError(const GError* error) {
  const std::string detail = messageOf(error);
  if (g_error_matches(error, SECRET_ERROR, SECRET_ERROR_IS_LOCKED)) {
    throw KeychainError(error->code, "The system keyring is locked: " + detail,
                        VellamorError::Kind::notAllowed);
  }
  if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
    throw KeychainError(error->code, "The system keyring did not allow saving: " + detail,
                        VellamorError::Kind::notAllowed);
  }
  throw KeychainError(error->code, "The system keyring is not available: " + detail,
                      VellamorError::Kind::network);
}

}  // namespace

std::optional<std::string> SecretServiceKeychain::read(const Item& item) {
  return lookup(item).value;
}

Keychain::Lookup SecretServiceKeychain::lookup(const Item& item) {
  const Query query = Keychain::query(item);
  Attributes attributes = attributesOf(query);
  GError* rawError = nullptr;
  Value value(secret_password_lookupv_binary_sync(schema(), attributes.get(), nullptr, &rawError));
  Error error(rawError);
  // A failure reads as "not set"; callers say what is missing in their own words and log
  // the reason.
  if (error)
    return {std::nullopt, "The system keyring is not available: " + messageOf(error.get())};
  if (!value) return {};
  gsize length = 0;
  const gchar* bytes = secret_value_get(value.get(), &length);
  if (!isUTF8(bytes, length)) {
    return {std::nullopt, "The saved item " + query.account + " is not text."};
  }
  return {std::string(bytes, length), {}};
}

void SecretServiceKeychain::write(const std::string& value, const Item& item) {
  const Query query = Keychain::query(item);
  Attributes attributes = attributesOf(query);
  // secret_value_new copies into libsecret's secure memory, wiped when released.
  Value secret(secret_value_new(value.data(), static_cast<gssize>(value.size()), "text/plain"));
  // The label is what keyring managers such as Seahorse show; it names, never holds.
  const std::string label = std::string(AppInfo::name) + " (" + query.account + ")";
  GError* rawError = nullptr;
  // Replaces the value of a matching item in the collection, or creates the item.
  const gboolean stored =
      secret_password_storev_binary_sync(schema(), attributes.get(), SECRET_COLLECTION_DEFAULT,
                                         label.c_str(), secret.get(), nullptr, &rawError);
  Error error(rawError);
  if (error) throwWriteError(error.get());
  if (!stored) throw KeychainError(0, "");
}

void SecretServiceKeychain::remove(const Item& item) {
  const Query query = Keychain::query(item);
  Attributes attributes = attributesOf(query);
  GError* rawError = nullptr;
  secret_password_clearv_sync(schema(), attributes.get(), nullptr, &rawError);
  // A missing item, or a keyring that cannot be reached, is not the caller's problem.
  g_clear_error(&rawError);
}

}  // namespace vellamor
