// `vellamor --sync` as a child process against a fake SimpleFIN Bridge over real TLS on
// 127.0.0.1, with the access URL in a real Secret Service on a private session bus (run
// through tests/support/with-secret-service.sh) and a temporary workspace folder; and over
// a workspace whose only connection is a CSV import.
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "kit/banks/BankSync.h"
#include "kit/base/Digest.h"
#include "kit/platform/MemoryKeychain.h"
#include "kit/platform/SecretServiceKeychain.h"
#include "kit/store/WorkspaceStore.h"
#include "tests/kit/store/StoreTestSupport.h"
#include "tests/support/TLSTestServer.h"

extern char** environ;

namespace vellamor {
namespace {

using testing::ReceivedRequest;
using testing::ServerReply;

struct ProgramRun {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs the program with the test's environment plus `overrides` (an empty value unsets).
ProgramRun runProgram(const std::vector<std::string>& arguments,
                      const std::map<std::string, std::string>& overrides) {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    if (!overrides.contains(text.substr(0, text.find('=')))) environment.push_back(text);
  }
  for (const auto& [name, value] : overrides) {
    if (!value.empty()) environment.push_back(name + "=" + value);
  }
  std::vector<char*> envp;
  for (std::string& text : environment) envp.push_back(text.data());
  envp.push_back(nullptr);
  std::vector<std::string> args = {VELLAMOR_EXECUTABLE};
  args.insert(args.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& text : args) argv.push_back(text.data());
  argv.push_back(nullptr);

  int out[2];
  int err[2];
  EXPECT_EQ(::pipe(out), 0);
  EXPECT_EQ(::pipe(err), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addclose(&actions, err[0]);
  pid_t child = 0;
  const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  ::close(err[1]);
  ProgramRun run;
  if (spawned != 0) {
    ADD_FAILURE() << "could not start " << argv[0];
    return run;
  }
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* sinks[2] = {&run.out, &run.err};
  int open = 2;
  while (open > 0) {
    ::poll(fds, 2, -1);
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t count = ::read(fds[i].fd, buffer, sizeof buffer);
      if (count <= 0) {
        ::close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      } else {
        sinks[i]->append(buffer, static_cast<std::size_t>(count));
      }
    }
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// The value of a query item of a request target.
long long queryNumber(const std::string& target, const std::string& key) {
  const std::size_t at = target.find(key + "=");
  return at == std::string::npos ? -1 : std::stoll(target.substr(at + key.size() + 1));
}

TEST(SyncEndToEnd, SyncsASimpleFINConnectionOverTLSWithItsSecretInTheKeyring) {
  ASSERT_NE(std::getenv("VELLAMOR_TEST_SECRET_SERVICE"), nullptr)
      << "run through tests/support/with-secret-service.sh, never against your own keyring";
  testing::TempFolder folder;
  const testing::TestCertificates certificates;
  certificates.writeAuthority(folder / "authority.pem");

  const long long now = std::chrono::duration_cast<std::chrono::seconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
  const std::string answer =
      R"({"errors":[],"accounts":[{"id":"acc-1","name":"Everyday Checking","currency":"USD",
          "balance":"1234.56","balance-date":)" +
      std::to_string(now) + R"(,"org":{"name":"E2E Credit Union"},"transactions":[
          {"id":"t1","posted":)" +
      std::to_string(now - 3 * 86400) + R"(,"amount":"-42.10","description":"GROCER 17"},
          {"id":"t2","posted":)" +
      std::to_string(now - 50 * 86400) + R"(,"amount":"2500.00","description":"PAYROLL"}]}]})";
  const std::string expectedAuthorization = "Basic " + base64Encode("e2e-user:s3cret/pass");
  testing::TLSTestServer bridge(certificates, [&](const ReceivedRequest& request) {
    for (const auto& [name, value] : request.headers) {
      if (name == "Authorization" && value == expectedAuthorization) {
        return ServerReply::json(200, answer);
      }
    }
    return ServerReply{403};
  });

  const std::filesystem::path workspace = folder / "workspace";
  {
    WorkspaceStore store(workspace);
    store.update([](Workspace& w) {
      Connection connection;
      connection.id = "sf-e2e";
      connection.kind = SourceKind::simplefin;
      connection.name = "Test Bridge";
      connection.createdAt = *parseISO8601("2026-01-01T00:00:00Z");
      w.connections.push_back(connection);
    });
  }
  const std::string accessURL =
      "https://e2e-user:s3cret%2Fpass@127.0.0.1:" + std::to_string(bridge.port()) + "/simplefin";
  SecretServiceKeychain keychain;
  keychain.write(accessURL, Keychain::Item::connection("sf-e2e"));

  const ProgramRun run =
      runProgram({"--sync"}, {{"VELLAMOR_WORKSPACE", workspace.string()},
                              {"SSL_CERT_FILE", (folder / "authority.pem").string()},
                              {"VELLAMOR_MEMORY_KEYCHAIN", ""},
                              {"TZ", "America/New_York"},
                              {"LANG", "C"},
                              {"LC_ALL", ""}});

  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out,
            "Synced: Test Bridge · 2 new, 0 updated\n"
            "Test Bridge: 1 accounts\n"
            "  E2E Credit Union · Everyday Checking · Checking\n");

  // A first sync: the 90 days before now in two windows that share their boundary.
  const std::vector<ReceivedRequest> requests = bridge.received();
  ASSERT_EQ(requests.size(), 2u);
  for (const ReceivedRequest& request : requests) {
    EXPECT_EQ(request.method, "GET");
    EXPECT_TRUE(request.target.starts_with("/simplefin/accounts?start-date=")) << request.target;
    EXPECT_TRUE(request.target.ends_with("&pending=1&version=2")) << request.target;
  }
  EXPECT_EQ(queryNumber(requests[1].target, "start-date") + 1,
            queryNumber(requests[0].target, "end-date"));
  EXPECT_EQ(queryNumber(requests[1].target, "end-date") - 1 -
                queryNumber(requests[0].target, "start-date"),
            7'776'000);

  WorkspaceStore store(workspace);
  const Workspace stored = store.loadWorkspace();
  ASSERT_EQ(stored.connections.size(), 1u);
  EXPECT_TRUE(stored.connections[0].lastSyncAt.has_value());
  EXPECT_EQ(stored.connections[0].lastError, std::nullopt);
  EXPECT_TRUE(stored.settings.lastSyncAt.has_value());
  ASSERT_EQ(stored.accounts.size(), 1u);
  EXPECT_EQ(stored.accounts[0].id, "sf-e2e:acc-1");
  EXPECT_EQ(stored.accounts[0].historyLoaded, true);
  const std::vector<Transaction> transactions = store.loadTransactions();
  ASSERT_EQ(transactions.size(), 2u);
  EXPECT_EQ(transactions[0].id, "sf-e2e:acc-1:t1");
  EXPECT_EQ(transactions[1].id, "sf-e2e:acc-1:t2");
  EXPECT_FALSE(store.loadBalances().empty());
  for (const char* file : {"workspace.json", "transactions.json", "balances.json"}) {
    const std::string text = testing::readText(workspace / file);
    EXPECT_EQ(text.find("s3cret"), std::string::npos) << file;
  }
  keychain.remove(Keychain::Item::connection("sf-e2e"));
}

// CSV connections have nothing to pull: a sync leaves what the import stored and reports
// no failure for them.
TEST(SyncEndToEnd, ACSVConnectionIsSkipped) {
  testing::TempFolder folder;
  const std::filesystem::path workspace = folder / "workspace";
  std::string transactionsBefore;
  {
    WorkspaceStore store(workspace);
    MemoryKeychain keychain;
    struct NoNetwork final : HTTPClient {
      HTTPResponse send(const HTTPRequest&) override { throw std::logic_error("no network"); }
    } http;
    BankSync(store, http, keychain)
        .importCSV("Date,Description,Amount,Account\n03/05/2026,Coffee,-4.50,Everyday Checking\n",
                   "export.csv", *parseISO8601("2026-03-06T12:00:00Z"));
    transactionsBefore = testing::readText(workspace / "transactions.json");
  }

  const ProgramRun run = runProgram({"--sync"}, {{"VELLAMOR_WORKSPACE", workspace.string()},
                                                 {"VELLAMOR_MEMORY_KEYCHAIN", "1"},
                                                 {"TZ", "America/New_York"},
                                                 {"LANG", "C"},
                                                 {"LC_ALL", ""}});

  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out,
            "Synced:  · 0 new, 0 updated\n"
            "export.csv: 1 accounts\n"
            "  CSV import · Everyday Checking · Checking\n");
  EXPECT_EQ(testing::readText(workspace / "transactions.json"), transactionsBefore);
  const Workspace stored = WorkspaceStore(workspace).loadWorkspace();
  ASSERT_EQ(stored.connections.size(), 1u);
  EXPECT_EQ(stored.connections[0].lastSyncAt, parseISO8601("2026-03-06T12:00:00Z"));
  EXPECT_EQ(stored.connections[0].lastError, std::nullopt);
  EXPECT_TRUE(stored.settings.lastSyncAt.has_value());
}

// A workspace.json with its accounts listed twice is damaged: the sync stops with a sentence
// naming the file and the key, and writes none of the files, so the accounts the later,
// empty list would have dropped are all still there.
TEST(SyncEndToEnd, AFileWithAKeyTwiceStopsTheSyncAndStaysAsItIs) {
  testing::TempFolder folder;
  const std::filesystem::path workspace = folder / "workspace";
  {
    WorkspaceStore store(workspace);
    MemoryKeychain keychain;
    struct NoNetwork final : HTTPClient {
      HTTPResponse send(const HTTPRequest&) override { throw std::logic_error("no network"); }
    } http;
    BankSync(store, http, keychain)
        .importCSV(
            "Date,Description,Amount,Account\n03/05/2026,Coffee,-4.50,Checking\n"
            "03/05/2026,Rent,-900,Savings\n",
            "export.csv", *parseISO8601("2026-03-06T12:00:00Z"));
  }
  std::string damaged = testing::readText(workspace / "workspace.json");
  ASSERT_EQ(damaged.back(), '}');
  damaged.insert(damaged.size() - 1, R"(,"accounts":[])");
  testing::writeText(workspace / "workspace.json", damaged);
  const std::string transactions = testing::readText(workspace / "transactions.json");

  const ProgramRun run = runProgram({"--sync"}, {{"VELLAMOR_WORKSPACE", workspace.string()},
                                                 {"VELLAMOR_MEMORY_KEYCHAIN", "1"},
                                                 {"LANG", "C"},
                                                 {"LC_ALL", ""}});

  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("workspace.json"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find(R"(The key "accounts" appears more than once)"), std::string::npos)
      << run.err;
  EXPECT_EQ(testing::readText(workspace / "workspace.json"), damaged);
  EXPECT_EQ(testing::readText(workspace / "transactions.json"), transactions);
}

}  // namespace
}  // namespace vellamor
