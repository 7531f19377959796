/*
 * Builds one fixed set of accounts, transactions and edits in memory, saves it through the store
 * into a temporary folder and opens an app model on that folder. A test can change the in-memory
 * files first; the bench's constructor writes them, and open() then creates the model and ends
 * with a first reload(). Until open() has run there is no model, so reload() must not come before
 * it. Times come from fixed literals, so results that depend on the current day do not vary
 * between runs.
 */
#include "tests/app/screens/transactions/TransactionsWorkspace.h"

#include <QSignalSpy>
#include <QTest>

#include <cstdio>

#include "kit/cloud/CloudSync.h"
#include "tests/support/LedgerFixtures.h"
#include "tests/support/qt/Waiting.h"

namespace vellamor::testing {

namespace {

// The connection id must match the one transactionsFiles() creates, since the accounts refer to it
// by that text alone.
Account account(std::string id, std::string name, std::string institution, AccountKind kind) {
  Account a;
  a.id = std::move(id);
  a.connectionID = "c-bridge";
  a.name = std::move(name);
  a.institution = std::move(institution);
  a.kind = kind;
  a.currency = "USD";
  a.balanceDate = transactionsNow();
  return a;
}

Transaction transaction(std::string id, std::string accountID, std::string day, const char* amount,
                        std::string description) {
  Transaction t = fixtures::tx(std::move(id), std::move(accountID), std::move(day), amount,
                               std::move(description));
  // The import time is the same for the whole fixture, so it cannot tell two entries apart.
  t.importedAt = transactionsNow();
  return t;
}

// Stamped 29 hours before transactionsNow(), so an edit made at the bench's starting time is newer
// than those in the files.
TransactionEdit edit(const std::string& id) {
  return TransactionEdit(id, *parseISO8601("2026-03-09T10:00:00Z"), "Fixture");
}

}  // namespace

// The parse result is dereferenced unchecked, so the literal must stay a valid ISO 8601 time.
Timestamp transactionsNow() { return *parseISO8601("2026-03-10T15:00:00Z"); }

TransactionsFiles transactionsFiles() {
  TransactionsFiles files;
  Connection bridge;
  bridge.id = "c-bridge";
  bridge.kind = SourceKind::simplefin;
  bridge.name = "SimpleFIN Bridge";
  bridge.createdAt = transactionsNow();
  files.workspace.connections.push_back(bridge);
  files.workspace.accounts = {
      account("acc-chk", "TOTAL CHECKING (...1234)", "Chase", AccountKind::checking),
      account("acc-card", "Rewards Card x4321", "American Express", AccountKind::credit),
      account("acc-brk", "Brokerage", "Fidelity", AccountKind::investment),
      account("acc-sav", "Online Savings", "Ally Bank", AccountKind::savings),
      account("acc-joint", "Joint", "Credit Union", AccountKind::checking),
  };

  Transaction groceries =
      transaction("t-groc", "acc-card", "2026-03-05", "-84.12", "WHOLE FOODS MARKET #10234");
  groceries.payee = "Whole Foods Market";
  // Newest first. withMoreSuggestions() counts on t-local2 being at the front.
  files.transactions = {
      transaction("t-local2", "acc-card", "2026-03-08", "-5.00", "QUILLBY AND CO"),
      transaction("t-gadget", "acc-card", "2026-03-07", "-450.00", "NEW GADGETS INC"),
      transaction("t-skip", "acc-card", "2026-03-06", "-9.99", "STREAMING"),
      groceries,
      transaction("t-refund", "acc-card", "2026-03-04", "80.00", "SHOE PALACE"),
      transaction("t-pay", "acc-chk", "2026-03-01", "2500.00", "ACME PAYROLL"),
      transaction("t-shoes", "acc-card", "2026-02-20", "-80.00", "SHOE PALACE"),
      transaction("t-rent", "acc-chk", "2026-02-01", "-1800.00", "RENT"),
      transaction("t-joint", "acc-joint", "2026-01-15", "-20.00", "HARDWARE"),
      transaction("t-local1", "acc-card", "2026-01-10", "-4.50", "QUILLBY AND CO"),
  };

  // Stores a whole edit and replaces an earlier one for the same id. That is why t-rent and
  // t-local1, which carry more fields, set reviewed themselves.
  const auto reviewed = [&](const char* id) {
    TransactionEdit e = edit(id);
    e.reviewed = true;
    files.edits.insert_or_assign(id, e);
  };
  reviewed("t-pay");
  reviewed("t-shoes");
  reviewed("t-joint");
  TransactionEdit rent = edit("t-rent");
  rent.reviewed = true;
  rent.tags = std::vector<std::string>{"home", "monthly"};
  files.edits.insert_or_assign("t-rent", rent);
  TransactionEdit local = edit("t-local1");
  local.reviewed = true;
  local.categoryID = "dining";
  files.edits.insert_or_assign("t-local1", local);
  TransactionEdit skip = edit("t-skip");
  // Only excluded is set, so the entry still counts as unreviewed.
  skip.excluded = true;
  files.edits.insert_or_assign("t-skip", skip);
  return files;
}

// Works on its own copy of the files, which must hold at least one transaction because the new
// ones go in after the first.
TransactionsFiles withMoreSuggestions(std::size_t count, TransactionsFiles files) {
  std::vector<Transaction> more;
  for (std::size_t i = 1; i <= count; ++i) {
    // For i = 12 the id is t-quill-0012, twelve characters and a terminator. Numbers of up to
    // seven digits fit without being cut.
    char id[16];
    std::snprintf(id, sizeof id, "t-quill-%04zu", i);
    more.push_back(transaction(id, "acc-card", "2026-03-07", "-5.00", "QUILLBY AND CO"));
  }
  // After t-local2, so the list keeps it first.
  files.transactions.insert(files.transactions.begin() + 1, more.begin(), more.end());
  return files;
}

void writeTransactionsWorkspace(const std::filesystem::path& folder,
                                const TransactionsFiles& files) {
  WorkspaceStore store(folder);
  store.saveAll(files.workspace, files.transactions, files.edits, {});
}

// Only writes the files. A test can still set tick or change the folder before open() reads them.
TransactionsBench::TransactionsBench(const TransactionsFiles& files) {
  writeTransactionsWorkspace(folder.path().toStdString(), files);
}

// The model keeps pointers into this bench. It is declared last and so destroyed first, before the
// clock, the seconds and the folder it uses.
void TransactionsBench::open() {
  AppModel::Parts parts;
  parts.background.clock = &clock;
  WorkspaceStore locator(folder.path().toStdString());
  parts.background.cloud = std::make_shared<CloudSync>(CloudSync::defaultContainerID(), locator,
                                                       std::shared_ptr<CloudDatabase>());
  // No on-device model: only the user's own history suggests categories.
  parts.onDevice.available = [] { return false; };
  parts.tick = tick;
  model = std::make_unique<AppModel>(
      folder.path().toStdString(), [](std::string_view) {},
      Clock([this] { return Timestamp(std::chrono::seconds(seconds.load())); }), std::move(parts));
  reload();
}

// A failed check returns from this function only, and the calling test carries on.
void TransactionsBench::reload() {
  // Watches from before the reload, so a signal sent early is not missed.
  QSignalSpy insights(model.get(), &AppModel::insightsChanged);
  model->reload(true);
  // Every read settled, so the last to apply is this one (an earlier read still under way
  // would bring the files as they were).
  QTRY_VERIFY(!model->loading());
  // At least one, not exactly one: an earlier read may have signalled as well.
  QVERIFY(insights.count() >= 1);
}

std::filesystem::path TransactionsBench::path(const char* file) const {
  return std::filesystem::path(folder.path().toStdString()) / file;
}

}  // namespace vellamor::testing
