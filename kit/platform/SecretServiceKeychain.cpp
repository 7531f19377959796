#include "kit/platform/SecretServiceKeychain.h"

#include <libsecret/secret.h>
// Calls go through Secret's pointers, named as the functions; GLib's inline macro of this
// name would stand in for one.
#undef g_str_equal

#include <cstring>
#include <memory>

#include "AppInfo.h"
#include "kit/base/SharedLibrary.h"

namespace vellamor {
namespace {

// The libsecret and GLib functions this keychain uses, loaded at its first operation
// (GLib's come with libsecret).
struct Secret {
  explicit Secret(const SharedLibrary& library)
      : VELLAMOR_BIND(library, g_hash_table_new),
        VELLAMOR_BIND(library, g_hash_table_insert),
        VELLAMOR_BIND(library, g_hash_table_unref),
        VELLAMOR_BIND(library, g_str_hash),
        VELLAMOR_BIND(library, g_str_equal),
        VELLAMOR_BIND(library, g_error_copy),
        VELLAMOR_BIND(library, g_error_free),
        VELLAMOR_BIND(library, g_error_matches),
        VELLAMOR_BIND(library, g_clear_error),
        VELLAMOR_BIND(library, g_utf8_validate),
        VELLAMOR_BIND(library, g_io_error_quark),
        VELLAMOR_BIND(library, g_dbus_error_strip_remote_error),
        VELLAMOR_BIND(library, secret_error_get_quark),
        VELLAMOR_BIND(library, secret_value_new),
        VELLAMOR_BIND(library, secret_value_get),
        VELLAMOR_BIND(library, secret_value_unref),
        VELLAMOR_BIND(library, secret_password_lookupv_binary_sync),
        VELLAMOR_BIND(library, secret_password_storev_binary_sync),
        VELLAMOR_BIND(library, secret_password_clearv_sync) {}

  decltype(&::g_hash_table_new) g_hash_table_new;
  decltype(&::g_hash_table_insert) g_hash_table_insert;
  decltype(&::g_hash_table_unref) g_hash_table_unref;
  decltype(&::g_str_hash) g_str_hash;
  decltype(&::g_str_equal) g_str_equal;
  decltype(&::g_error_copy) g_error_copy;
  decltype(&::g_error_free) g_error_free;
  decltype(&::g_error_matches) g_error_matches;
  decltype(&::g_clear_error) g_clear_error;
  decltype(&::g_utf8_validate) g_utf8_validate;
  decltype(&::g_io_error_quark) g_io_error_quark;
  decltype(&::g_dbus_error_strip_remote_error) g_dbus_error_strip_remote_error;
  decltype(&::secret_error_get_quark) secret_error_get_quark;
  decltype(&::secret_value_new) secret_value_new;
  decltype(&::secret_value_get) secret_value_get;
  decltype(&::secret_value_unref) secret_value_unref;
  decltype(&::secret_password_lookupv_binary_sync) secret_password_lookupv_binary_sync;
  decltype(&::secret_password_storev_binary_sync) secret_password_storev_binary_sync;
  decltype(&::secret_password_clearv_sync) secret_password_clearv_sync;
};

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
  const Secret* api;
  void operator()(GHashTable* table) const { api->g_hash_table_unref(table); }
};
struct SecretValueUnref {
  // libsecret keeps values in secure memory and clears it when the last reference goes.
  const Secret* api;
  void operator()(SecretValue* value) const { api->secret_value_unref(value); }
};
struct ErrorFree {
  const Secret* api;
  void operator()(GError* error) const { api->g_error_free(error); }
};
using Attributes = std::unique_ptr<GHashTable, HashTableUnref>;
using Value = std::unique_ptr<SecretValue, SecretValueUnref>;
using Error = std::unique_ptr<GError, ErrorFree>;

// The attributes hold the query's strings by pointer, so `query` must outlive them.
Attributes attributesOf(const Secret& api, const Keychain::Query& query) {
  Attributes attributes(api.g_hash_table_new(api.g_str_hash, api.g_str_equal), {&api});
  api.g_hash_table_insert(attributes.get(), const_cast<char*>("service"),
                          const_cast<char*>(query.service.c_str()));
  api.g_hash_table_insert(attributes.get(), const_cast<char*>("account"),
                          const_cast<char*>(query.account.c_str()));
  return attributes;
}

// UTF-8 that may contain NUL characters (g_utf8_validate stops at the first one).
bool isUTF8(const Secret& api, const char* bytes, std::size_t length) {
  if (length == 0) return true;
  std::size_t start = 0;
  while (start <= length) {
    const void* nul = std::memchr(bytes + start, '\0', length - start);
    std::size_t end =
        nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - bytes) : length;
    if (!api.g_utf8_validate(bytes + start, static_cast<gssize>(end - start), nullptr)) {
      return false;
    }
    start = end + 1;
  }
  return true;
}

// The service's message without the D-Bus error name glib prefixes to remote errors.
// Neither libsecret nor the service put the secret in an error message.
std::string messageOf(const Secret& api, const GError* error) {
  Error copy(api.g_error_copy(error), {&api});
  api.g_dbus_error_strip_remote_error(copy.get());
  return copy->message ? copy->message : "";
}

[[noreturn]] void throwWriteError(const Secret& api, const GError* error) {
  const std::string detail = messageOf(api, error);
  if (api.g_error_matches(error, api.secret_error_get_quark(), SECRET_ERROR_IS_LOCKED)) {
    throw KeychainError(error->code, "The system keyring is locked: " + detail,
                        VellamorError::Kind::notAllowed);
  }
  if (api.g_error_matches(error, api.g_io_error_quark(), G_IO_ERROR_CANCELLED)) {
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
  const Secret* loaded = nullptr;
  try {
    loaded = &SharedLibrary::loadOnce<Secret>(libraryFileName_);
  } catch (const VellamorError& failure) {
    // As when the service cannot be reached: "not set", with the reason.
    return {std::nullopt, std::string("The system keyring is not available: ") + failure.what()};
  }
  const Secret& api = *loaded;
  Attributes attributes = attributesOf(api, query);
  GError* rawError = nullptr;
  Value value(
      api.secret_password_lookupv_binary_sync(schema(), attributes.get(), nullptr, &rawError),
      {&api});
  Error error(rawError, {&api});
  // A failure reads as "not set"; callers say what is missing in their own words and log
  // the reason.
  if (error)
    return {std::nullopt, "The system keyring is not available: " + messageOf(api, error.get())};
  if (!value) return {};
  gsize length = 0;
  const gchar* bytes = api.secret_value_get(value.get(), &length);
  if (!isUTF8(api, bytes, length)) {
    return {std::nullopt, "The saved item " + query.account + " is not text."};
  }
  return {std::string(bytes, length), {}};
}

void SecretServiceKeychain::write(const std::string& value, const Item& item) {
  const Query query = Keychain::query(item);
  const Secret* loaded = nullptr;
  try {
    loaded = &SharedLibrary::loadOnce<Secret>(libraryFileName_);
  } catch (const VellamorError& failure) {
    throw KeychainError(0, std::string("The system keyring is not available: ") + failure.what(),
                        VellamorError::Kind::network);
  }
  const Secret& api = *loaded;
  Attributes attributes = attributesOf(api, query);
  // secret_value_new copies into libsecret's secure memory, wiped when released.
  Value secret(api.secret_value_new(value.data(), static_cast<gssize>(value.size()), "text/plain"),
               {&api});
  // The label is what keyring managers such as Seahorse show; it names, never holds.
  const std::string label = std::string(AppInfo::name) + " (" + query.account + ")";
  GError* rawError = nullptr;
  // Replaces the value of a matching item in the collection, or creates the item.
  const gboolean stored =
      api.secret_password_storev_binary_sync(schema(), attributes.get(), SECRET_COLLECTION_DEFAULT,
                                             label.c_str(), secret.get(), nullptr, &rawError);
  Error error(rawError, {&api});
  if (error) throwWriteError(api, error.get());
  if (!stored) throw KeychainError(0, "");
}

void SecretServiceKeychain::remove(const Item& item) {
  const Query query = Keychain::query(item);
  const Secret* loaded = nullptr;
  try {
    loaded = &SharedLibrary::loadOnce<Secret>(libraryFileName_);
  } catch (const VellamorError&) {
    return;  // as a keyring that cannot be reached (below)
  }
  const Secret& api = *loaded;
  Attributes attributes = attributesOf(api, query);
  GError* rawError = nullptr;
  api.secret_password_clearv_sync(schema(), attributes.get(), nullptr, &rawError);
  // A missing item, or a keyring that cannot be reached, is not the caller's problem.
  api.g_clear_error(&rawError);
}

}  // namespace vellamor
