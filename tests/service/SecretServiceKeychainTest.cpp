// The system backend against a real Secret Service. Run only through
// tests/support/with-secret-service.sh, which starts gnome-keyring-daemon on a private
// session bus with a throw-away home, so the developer's own keyring is never touched.
#include "kit/platform/SecretServiceKeychain.h"

#include <gtest/gtest.h>
// The D-Bus path calls let the test look at items without the backend.
#define SECRET_WITH_UNSTABLE 1
#define SECRET_API_SUBJECT_TO_CHANGE 1
#include <libsecret/secret.h>

#include <cstdlib>
#include <cstring>
#include <iostream>

#include "AppInfo.h"

namespace vellamor {
namespace {

using Item = Keychain::Item;

const SecretSchema* appSchema() {
  static const SecretSchema schema = {
      AppInfo::bundleIdentifier,
      SECRET_SCHEMA_NONE,
      {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
       {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
       {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
  };
  return &schema;
}

GHashTable* attributesOf(const Item& item) {
  const Keychain::Query query = Keychain::query(item);
  GHashTable* attributes = g_hash_table_new_full(g_str_hash, g_str_equal, g_free, g_free);
  g_hash_table_insert(attributes, g_strdup("service"), g_strdup(query.service.c_str()));
  g_hash_table_insert(attributes, g_strdup("account"), g_strdup(query.account.c_str()));
  return attributes;
}

// The D-Bus paths of the items the service holds for `item`, unlocked or not, searched
// directly, without the backend.
std::vector<std::string> itemPaths(const Item& item) {
  GError* error = nullptr;
  SecretService* service = secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &error);
  EXPECT_NE(service, nullptr) << (error ? error->message : "");
  g_clear_error(&error);
  if (!service) return {};
  GHashTable* attributes = attributesOf(item);
  gchar** unlocked = nullptr;
  gchar** locked = nullptr;
  secret_service_search_for_dbus_paths_sync(service, appSchema(), attributes, nullptr, &unlocked,
                                            &locked, &error);
  g_hash_table_unref(attributes);
  EXPECT_EQ(error, nullptr) << (error ? error->message : "");
  g_clear_error(&error);
  std::vector<std::string> paths;
  for (gchar** list : {unlocked, locked}) {
    for (gchar** path = list; path && *path; ++path) paths.emplace_back(*path);
    g_strfreev(list);
  }
  g_object_unref(service);
  return paths;
}

class SecretServiceKeychainTest : public ::testing::Test {
 protected:
  void TearDown() override {
    for (const Item& item :
         {Item::connection("C1"), Item::connection("C2"), Item::plaidSecret(), Item::claudeKey()}) {
      keychain.remove(item);
    }
  }
  SecretServiceKeychain keychain;
};

TEST_F(SecretServiceKeychainTest, StoreReadUpdateDelete) {
  const Item item = Item::connection("C1");
  EXPECT_EQ(keychain.read(item), std::nullopt);
  EXPECT_EQ(keychain.lookup(item).failure, "");  // simply absent
  EXPECT_FALSE(keychain.has(item));
  EXPECT_NO_THROW(keychain.remove(item));

  keychain.write("https://user:token@bridge.example/simplefin", item);
  EXPECT_EQ(keychain.read(item), "https://user:token@bridge.example/simplefin");
  EXPECT_TRUE(keychain.has(item));
  EXPECT_EQ(itemPaths(item).size(), 1u);

  // A second write replaces the value of the same item.
  keychain.write("rotated-token", item);
  EXPECT_EQ(keychain.read(item), "rotated-token");
  EXPECT_EQ(itemPaths(item).size(), 1u);

  // A fresh backend object finds what another stored: it lives in the service.
  EXPECT_EQ(SecretServiceKeychain().read(item), "rotated-token");

  keychain.remove(item);
  EXPECT_EQ(keychain.read(item), std::nullopt);
  EXPECT_EQ(itemPaths(item).size(), 0u);
  EXPECT_NO_THROW(keychain.remove(item));
}

TEST_F(SecretServiceKeychainTest, ItemsAreIndependent) {
  const std::vector<std::pair<Item, std::string>> values = {
      {Item::connection("C1"), "credential one"},
      {Item::connection("C2"), "credential two"},
      {Item::plaidSecret(), "plaid-secret"},
      {Item::claudeKey(), "sk-ant-ünïcødé-🔑"},
  };
  for (const auto& [item, value] : values) keychain.write(value, item);
  for (const auto& [item, value] : values) {
    SCOPED_TRACE(item.account());
    EXPECT_EQ(keychain.read(item), value);
  }
  keychain.remove(Item::connection("C1"));
  EXPECT_EQ(keychain.read(Item::connection("C1")), std::nullopt);
  EXPECT_EQ(keychain.read(Item::connection("C2")), "credential two");
  EXPECT_EQ(keychain.read(Item::plaidSecret()), "plaid-secret");
}

// Other Secret Service tools see an ordinary password item: the value as UTF-8 text,
// found by service and account, with a label that names the item but not the secret.
TEST_F(SecretServiceKeychainTest, StoredAsPlainPasswordItem) {
  const Item item = Item::connection("C2");
  keychain.write("plain-text-value", item);

  GHashTable* attributes = attributesOf(item);
  GError* error = nullptr;
  gchar* password = secret_password_lookupv_sync(appSchema(), attributes, nullptr, &error);
  g_hash_table_unref(attributes);
  ASSERT_EQ(error, nullptr) << error->message;
  ASSERT_NE(password, nullptr);
  EXPECT_STREQ(password, "plain-text-value");
  secret_password_free(password);

  const std::vector<std::string> paths = itemPaths(item);
  ASSERT_EQ(paths.size(), 1u);
  SecretService* service = secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &error);
  ASSERT_NE(service, nullptr) << error->message;
  SecretItem* stored = secret_item_new_for_dbus_path_sync(service, paths[0].c_str(),
                                                          SECRET_ITEM_LOAD_SECRET, nullptr, &error);
  ASSERT_NE(stored, nullptr) << error->message;
  gchar* label = secret_item_get_label(stored);
  EXPECT_STREQ(label, (std::string(AppInfo::name) + " (connection.C2)").c_str());
  g_free(label);
  SecretValue* value = secret_item_get_secret(stored);
  ASSERT_NE(value, nullptr);
  EXPECT_STREQ(secret_value_get_content_type(value), "text/plain");
  secret_value_unref(value);
  g_object_unref(stored);
  g_object_unref(service);
}

TEST_F(SecretServiceKeychainTest, BytesThatAreNotUTF8ReadAsNothing) {
  const Item item = Item::plaidSecret();
  GHashTable* attributes = attributesOf(item);
  SecretValue* value = secret_value_new("\xff\xfe\x00\x01", 4, "application/octet-stream");
  GError* error = nullptr;
  ASSERT_TRUE(secret_password_storev_binary_sync(appSchema(), attributes, SECRET_COLLECTION_DEFAULT,
                                                 "binary", value, nullptr, &error))
      << error->message;
  secret_value_unref(value);
  g_hash_table_unref(attributes);

  EXPECT_EQ(keychain.read(item), std::nullopt);
  EXPECT_FALSE(keychain.has(item));
  EXPECT_EQ(keychain.lookup(item).failure, "The saved item plaid.secret is not text.");
  // Writing text over it makes it readable again.
  keychain.write("now text", item);
  EXPECT_EQ(keychain.read(item), "now text");
}

// Locks the default collection for good: unlocking needs a prompt, which the private
// service cannot show. Run in a service of its own (see tests/CMakeLists.txt).
TEST(SecretServiceLockedKeyring, WriteFailsWithoutTheSecretReadGivesNothing) {
  SecretServiceKeychain keychain;
  const Item item = Item::claudeKey();
  keychain.write("before-lock", item);

  GError* error = nullptr;
  SecretService* service = secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &error);
  ASSERT_NE(service, nullptr) << error->message;
  gchar* collection = secret_service_read_alias_dbus_path_sync(service, "default", nullptr, &error);
  ASSERT_NE(collection, nullptr) << (error ? error->message : "no default collection");
  const gchar* paths[] = {collection, nullptr};
  gchar** locked = nullptr;
  EXPECT_EQ(secret_service_lock_dbus_paths_sync(service, paths, nullptr, &locked, &error), 1)
      << (error ? error->message : "");
  g_strfreev(locked);
  g_clear_error(&error);
  g_free(collection);
  g_object_unref(service);

  EXPECT_EQ(keychain.read(item), std::nullopt);
  EXPECT_FALSE(keychain.has(item));
  const std::string secret = "sk-ant-LOCKED-DO-NOT-LEAK";
  try {
    keychain.write(secret, item);
    ADD_FAILURE() << "write to a locked keyring succeeded";
  } catch (const KeychainError& failure) {
    const std::string text = failure.what();
    EXPECT_EQ(text.find("DO-NOT-LEAK"), std::string::npos) << text;
    EXPECT_EQ(text.rfind("Keychain error ", 0), 0u) << text;
    EXPECT_NE(text.find("The system keyring is locked: "), std::string::npos) << text;
    EXPECT_EQ(failure.kind(), VellamorError::Kind::notAllowed);
  }
  EXPECT_NO_THROW(keychain.remove(item));
}

// Fails the whole run, loudly, unless the service the wrapper started is there and its
// default collection is unlocked: a missing service must never pass as a skipped test.
bool secretServiceReady() {
  if (!std::getenv("VELLAMOR_TEST_SECRET_SERVICE")) {
    std::cerr << "keychain_service_tests: run me through tests/support/with-secret-service.sh "
                 "(it starts a private Secret Service; running directly would use your own "
                 "keyring)\n";
    return false;
  }
  GError* error = nullptr;
  SecretService* service = secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &error);
  if (!service) {
    std::cerr << "keychain_service_tests: no Secret Service on the session bus: "
              << (error ? error->message : "unknown") << "\n";
    g_clear_error(&error);
    return false;
  }
  SecretCollection* collection = secret_collection_for_alias_sync(
      service, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, &error);
  const bool ready = collection && !secret_collection_get_locked(collection);
  if (!ready) {
    std::cerr << "keychain_service_tests: the Secret Service has no unlocked default "
                 "collection"
              << (error ? std::string(": ") + error->message : std::string()) << "\n";
  }
  g_clear_error(&error);
  if (collection) g_object_unref(collection);
  g_object_unref(service);
  return ready;
}

}  // namespace
}  // namespace vellamor

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (!GTEST_FLAG_GET(list_tests) && !vellamor::secretServiceReady()) return 1;
  return RUN_ALL_TESTS();
}
