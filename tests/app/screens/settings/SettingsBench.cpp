#include "tests/app/screens/settings/SettingsBench.h"

#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

#include <fstream>
#include <sstream>

#include "kit/base/VellamorError.h"
#include "kit/store/WorkspaceStore.h"
#include "tests/support/qt/Waiting.h"

namespace vellamor::testing {

namespace {

Account account(std::string id, std::string connection, std::string name, const char* balance) {
  Account a;
  a.id = std::move(id);
  a.connectionID = std::move(connection);
  a.name = std::move(name);
  a.institution = "Test Bank";
  a.kind = AccountKind::checking;
  a.balance = *Decimal::parse(balance);
  a.currency = "USD";
  a.balanceDate = settingsNow();
  return a;
}

Connection connection(std::string id, SourceKind kind, std::string name) {
  Connection c;
  c.id = std::move(id);
  c.kind = kind;
  c.name = std::move(name);
  c.createdAt = settingsNow() - std::chrono::hours(24 * 30);
  return c;
}

Transaction transaction(std::string id, std::string day, const char* amount,
                        std::string description) {
  Transaction t;
  t.id = std::move(id);
  t.accountID = "a-checking";
  t.day = std::move(day);
  t.amount = *Decimal::parse(amount);
  t.description = std::move(description);
  t.importedAt = settingsNow();
  return t;
}

}  // namespace

Timestamp settingsNow() { return Timestamp(std::chrono::seconds(1772809200)); }

void writeSettingsWorkspace(const std::filesystem::path& folder) {
  WorkspaceStore store(folder);
  Workspace workspace;
  Connection bridge = connection("c-bridge", SourceKind::simplefin, "SimpleFIN Bridge");
  bridge.lastSyncAt = settingsNow() - std::chrono::hours(3);
  Connection csv = connection("c-csv", SourceKind::csv, "export.csv");
  csv.lastError = "2 rows could not be read.";
  Connection wallet = connection("c-wallet", SourceKind::financekit, "Apple Wallet");
  Connection coinbase = connection("c-coinbase", SourceKind::coinbase, "Coinbase");
  coinbase.lastSyncAt = settingsNow() - std::chrono::hours(26);
  workspace.connections = {bridge, csv, wallet, coinbase};
  Account hidden = account("a-savings", "c-bridge", "Savings", "800.00");
  hidden.hidden = true;
  workspace.accounts = {account("a-checking", "c-bridge", "Checking", "1200.50"), hidden,
                        account("a-card", "c-wallet", "Apple Card", "-45.10")};
  store.saveAll(workspace,
                {transaction("t1", "2026-03-05", "-12.40", "COFFEE"),
                 transaction("t2", "2026-03-04", "-80.00", "GROCER"),
                 transaction("t3", "2026-03-01", "2500.00", "PAYROLL")},
                {}, {});
}

void ScriptedHTTP::reply(std::string body, int status) {
  const std::lock_guard lock(mutex_);
  HTTPResponse response;
  response.status = status;
  response.body = std::move(body);
  replies_.push_back(std::move(response));
}

HTTPResponse ScriptedHTTP::send(const HTTPRequest& request) {
  const std::lock_guard lock(mutex_);
  received_.push_back(request);
  if (replies_.empty()) throw VellamorError::network("No HTTP response.");
  HTTPResponse response = std::move(replies_.front());
  replies_.pop_front();
  return response;
}

std::vector<HTTPRequest> ScriptedHTTP::received() const {
  const std::lock_guard lock(mutex_);
  return received_;
}

SettingsBench::SettingsBench(bool withWorkspace) {
  // Whatever reaches for the process's keychain never finds the user's.
  qputenv("VELLAMOR_MEMORY_KEYCHAIN", "1");
  if (withWorkspace) writeSettingsWorkspace(path());
  app = std::make_unique<AppModel>(
      path(), [](std::string_view) {}, Clock::fixed(settingsNow()));
}

SettingsBench::~SettingsBench() { QThreadPool::globalInstance()->waitForDone(); }

std::string SettingsBench::file(const std::string& name) const {
  std::ifstream input(path() / name);
  std::stringstream text;
  text << input.rdbuf();
  return text.str();
}

bool SettingsBench::reloaded(const std::function<void()>& action) {
  QSignalSpy spy(app.get(), &AppModel::ledgerChanged);
  action();
  return spy.count() > 0 || spy.wait(asyncTimeout);
}

}  // namespace vellamor::testing
