#include "kit/platform/Keychain.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <thread>
#include <unordered_map>
#include <vector>

#include "AppInfo.h"
#include "kit/platform/MemoryKeychain.h"
#include "kit/platform/SecretServiceKeychain.h"

namespace vellamor {
namespace {

using Item = Keychain::Item;

// Runs `body` in a newly started copy of this test program (gtest re-executes it for
// "threadsafe" death tests), so process-wide choices and the environment start fresh.
// `body` returns an empty string on success or what went wrong.
template <typename Body>
void expectInFreshProcess(Body body) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        const std::string problem = body();
        if (!problem.empty()) std::cerr << problem << std::endl;
        std::_Exit(problem.empty() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(KeychainItem, AccountNames) {
  const struct {
    const char* scenario;
    Item item;
    const char* account;
  } cases[] = {
      {"connection", Item::connection("7F0C1A2B-0000-4000-8000-000000000001"),
       "connection.7F0C1A2B-0000-4000-8000-000000000001"},
      {"provider-prefixed connection", Item::connection("coinbase:abc"), "connection.coinbase:abc"},
      {"plaid client id", Item::plaidClientID(), "plaid.client-id"},
      {"plaid secret", Item::plaidSecret(), "plaid.secret"},
      {"claude key", Item::claudeKey(), "ask.claude-key"},
      {"openai key", Item::openAIKey(), "ask.openai-key"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scenario);
    EXPECT_EQ(c.item.account(), c.account);
    EXPECT_EQ(Keychain::query(c.item), (Keychain::Query{AppInfo::bundleIdentifier, c.account}));
  }
  EXPECT_EQ(Keychain::service(), AppInfo::bundleIdentifier);
}

TEST(KeychainItem, EqualityAndHashing) {
  EXPECT_EQ(Item::connection("a"), Item::connection("a"));
  EXPECT_NE(Item::connection("a"), Item::connection("b"));
  EXPECT_NE(Item::connection(""), Item::plaidSecret());
  EXPECT_NE(Item::claudeKey(), Item::openAIKey());

  std::unordered_map<Item, int> counts;
  for (const Item& item : {Item::connection("a"), Item::connection("b"), Item::connection("a"),
                           Item::plaidClientID(), Item::plaidSecret(), Item::plaidSecret()}) {
    ++counts[item];
  }
  EXPECT_EQ(counts.size(), 4u);
  EXPECT_EQ(counts[Item::connection("a")], 2);
  EXPECT_EQ(counts[Item::plaidSecret()], 2);
}

TEST(MemoryKeychain, WriteReadReplaceDelete) {
  MemoryKeychain keychain;
  const Item item = Item::connection("C1");

  EXPECT_EQ(keychain.read(item), std::nullopt);
  EXPECT_FALSE(keychain.has(item));
  EXPECT_NO_THROW(keychain.remove(item));

  keychain.write("https://user:token@bridge.example/simplefin", item);
  EXPECT_EQ(keychain.read(item), "https://user:token@bridge.example/simplefin");
  EXPECT_TRUE(keychain.has(item));

  keychain.write("second", item);
  EXPECT_EQ(keychain.read(item), "second");

  keychain.remove(item);
  EXPECT_EQ(keychain.read(item), std::nullopt);
  EXPECT_FALSE(keychain.has(item));
  EXPECT_NO_THROW(keychain.remove(item));
}

TEST(MemoryKeychain, ItemsAreIndependent) {
  MemoryKeychain keychain;
  const std::vector<std::pair<Item, std::string>> values = {
      {Item::connection("A"), "credential A"},
      {Item::connection("B"), "credential B"},
      {Item::plaidClientID(), "client-id"},
      {Item::plaidSecret(), "plaid-secret"},
      {Item::claudeKey(), "sk-ant-ünïcødé-🔑"},
      {Item::openAIKey(), ""},  // an empty value is still a value
  };
  for (const auto& [item, value] : values) keychain.write(value, item);
  for (const auto& [item, value] : values) {
    SCOPED_TRACE(item.account());
    EXPECT_EQ(keychain.read(item), value);
    EXPECT_TRUE(keychain.has(item));
  }

  keychain.remove(Item::connection("A"));
  EXPECT_EQ(keychain.read(Item::connection("A")), std::nullopt);
  EXPECT_EQ(keychain.read(Item::connection("B")), "credential B");
  EXPECT_EQ(keychain.read(Item::connection("")), std::nullopt);
}

TEST(MemoryKeychain, NewTableStartsEmpty) {
  MemoryKeychain first;
  first.write("value", Item::claudeKey());
  MemoryKeychain second;
  EXPECT_EQ(second.read(Item::claudeKey()), std::nullopt);
}

TEST(MemoryKeychain, ConcurrentUse) {
  MemoryKeychain keychain;
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&keychain, t] {
      const Item item = Item::connection(std::to_string(t));
      for (int i = 0; i < 500; ++i) {
        keychain.write("value " + std::to_string(i), item);
        keychain.read(Item::plaidSecret());
        if (i % 7 == 0) keychain.remove(item);
      }
      keychain.write("final " + std::to_string(t), item);
    });
  }
  for (auto& thread : threads) thread.join();
  for (int t = 0; t < 8; ++t) {
    EXPECT_EQ(keychain.read(Item::connection(std::to_string(t))), "final " + std::to_string(t));
  }
}

TEST(KeychainError, Description) {
  const struct {
    const char* scenario;
    std::int32_t status;
    const char* message;
    const char* expected;
  } cases[] = {
      {"known status", 2,
       "The system keyring is locked: Cannot create an item in a locked "
       "collection",
       "Keychain error 2: The system keyring is locked: Cannot create an item in a locked "
       "collection"},
      {"negative status", -25300, "The specified item could not be found in the keychain.",
       "Keychain error -25300: The specified item could not be found in the keychain."},
      {"unknown status", 12345, "", "Keychain error 12345: unknown"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scenario);
    const KeychainError error(c.status, c.message);
    EXPECT_STREQ(error.what(), c.expected);
    EXPECT_EQ(error.status(), c.status);
    EXPECT_EQ(KeychainError::description(c.status, c.message), c.expected);
  }
  // Callers that handle every core failure alike catch it as a VellamorError.
  try {
    throw KeychainError(7, "", VellamorError::Kind::network);
  } catch (const VellamorError& error) {
    EXPECT_EQ(error.kind(), VellamorError::Kind::network);
    EXPECT_STREQ(error.what(), "Keychain error 7: unknown");
  }
}

TEST(KeychainFactory, VariableChoosesBackend) {
  const struct {
    const char* scenario;
    const char* variable;
    bool memory;
  } cases[] = {
      {"unset", nullptr, false},
      {"set to 1", "1", true},
      {"set to empty", "", true},
      {"set to 0", "0", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scenario);
    std::unique_ptr<Keychain> keychain = Keychain::make(c.variable);
    ASSERT_NE(keychain, nullptr);
    EXPECT_EQ(dynamic_cast<MemoryKeychain*>(keychain.get()) != nullptr, c.memory);
    EXPECT_EQ(dynamic_cast<SecretServiceKeychain*>(keychain.get()) != nullptr, !c.memory);
  }
}

TEST(KeychainShared, MemoryModeChosenOnceAtFirstUse) {
  expectInFreshProcess([]() -> std::string {
    setenv("VELLAMOR_MEMORY_KEYCHAIN", "1", 1);
    Keychain& keychain = Keychain::shared();
    if (!dynamic_cast<MemoryKeychain*>(&keychain)) return "variable set, but not in memory";
    if (keychain.read(Item::openAIKey())) return "a new process's table is not empty";
    keychain.write("sk-test", Item::openAIKey());

    unsetenv("VELLAMOR_MEMORY_KEYCHAIN");
    Keychain& later = Keychain::shared();
    if (&later != &keychain) return "clearing the variable changed the keychain";
    if (later.read(Item::openAIKey()) != "sk-test") return "value lost";
    return "";
  });
}

TEST(KeychainShared, SystemKeyringChosenOnceAtFirstUse) {
  expectInFreshProcess([]() -> std::string {
    unsetenv("VELLAMOR_MEMORY_KEYCHAIN");
    Keychain& keychain = Keychain::shared();
    if (!dynamic_cast<SecretServiceKeychain*>(&keychain)) return "variable unset, but not system";
    setenv("VELLAMOR_MEMORY_KEYCHAIN", "1", 1);
    if (&Keychain::shared() != &keychain) return "setting the variable changed the keychain";
    return "";
  });
}

TEST(KeychainShared, ConcurrentFirstUseAgrees) {
  expectInFreshProcess([]() -> std::string {
    setenv("VELLAMOR_MEMORY_KEYCHAIN", "", 1);
    std::vector<Keychain*> seen(16, nullptr);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < seen.size(); ++i) {
      threads.emplace_back([&seen, i] { seen[i] = &Keychain::shared(); });
    }
    for (auto& thread : threads) thread.join();
    for (Keychain* keychain : seen) {
      if (keychain != seen.front()) return "threads got different keychains";
    }
    if (!dynamic_cast<MemoryKeychain*>(seen.front())) return "not in memory";
    return "";
  });
}

// With no session bus to reach, or without libsecret on the machine, the system backend
// reads nothing, deletes quietly and fails a write with a sentence that says why and never
// repeats the secret.
TEST(SecretServiceKeychain, UnreachableServiceKeepsSecretOutOfError) {
  expectInFreshProcess([]() -> std::string {
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/vellamor-test/bus", 1);
    unsetenv("DISPLAY");
    const std::string secret = "sk-live-DO-NOT-LEAK-4242";
    struct Case {
      const char* name;
      SecretServiceKeychain keychain;
      const char* reason;  // what the failures say after "The system keyring is not available: "
    };
    Case cases[] = {
        {"no session bus", SecretServiceKeychain(), ""},
        {"no libsecret", SecretServiceKeychain("libvellamor-absent-secret.so.0"),
         "The system library libvellamor-absent-secret.so.0 could not be loaded"},
    };
    for (Case& c : cases) {
      SecretServiceKeychain& keychain = c.keychain;
      const std::string prefix = std::string("The system keyring is not available: ") + c.reason;
      const std::string tag = std::string(c.name) + ": ";
      const Item item = Item::connection("C1");
      if (keychain.read(item)) return tag + "read gave a value";
      if (keychain.has(item)) return tag + "has gave yes";
      const Keychain::Lookup lookup = keychain.lookup(item);
      if (lookup.value) return tag + "lookup gave a value";
      if (!lookup.failure.starts_with(prefix)) return tag + "lookup gave: " + lookup.failure;
      keychain.remove(item);
      try {
        keychain.write(secret, item);
        return tag + "write did not fail";
      } catch (const KeychainError& error) {
        const std::string text = error.what();
        if (text.find(secret) != std::string::npos) return tag + "secret in error text";
        if (text.find("DO-NOT-LEAK") != std::string::npos) {
          return tag + "part of secret in error text";
        }
        if (text.rfind("Keychain error ", 0) != 0) return tag + "unexpected text: " + text;
        if (text.find(prefix) == std::string::npos) return tag + "unexpected text: " + text;
        if (error.kind() != VellamorError::Kind::network) {
          return tag + "unexpected kind: " + text;
        }
      }
    }
    return "";
  });
}

}  // namespace
}  // namespace vellamor
