// A key repeated in one object of a workspace file makes the file damaged: every read of it
// fails with a sentence naming the file and the key, and no write replaces it, since
// keeping either value would drop the other for good.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "kit/base/Json.h"
#include "kit/base/VellamorError.h"
#include "kit/ledger/Ledger.h"
#include "kit/model/Account.h"
#include "kit/model/BalancePoint.h"
#include "kit/model/Transaction.h"
#include "kit/model/Workspace.h"
#include "kit/store/LargeFiles.h"
#include "kit/store/WorkspaceStore.h"
#include "tests/kit/store/StoreTestSupport.h"

namespace vellamor {
namespace {

using testing::TempFolder;
using File = WorkspaceStore::File;

// Five digits with leading zeros, so 1 gives "t00001" and sorting the ids as text follows their
// numbers. The case with the ids listed twice over relies on that order.
std::string numbered(const char* prefix, int n) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%s%05d", prefix, n);
  return buffer;
}

Workspace fiveAccounts() {
  Workspace workspace;
  for (int i = 1; i <= 5; ++i) {
    Account account;
    account.id = numbered("acct-", i);
    account.connectionID = "conn-1";
    account.name = "Account " + std::to_string(i);
    account.institution = "First Bank";
    account.currency = "USD";
    workspace.accounts.push_back(account);
  }
  return workspace;
}

std::vector<Transaction> transactions(int count) {
  std::vector<Transaction> list;
  for (int i = 0; i < count; ++i) {
    char day[16];
    // Stays within days 01 to 28, which every month has: i = 27 gives 28 and i = 28 starts again
    // at 01.
    std::snprintf(day, sizeof day, "2026-03-%02d", 1 + i % 28);
    list.push_back(testing::txn(numbered("t", i), day, "-4.50", "COFFEE " + std::to_string(i)));
  }
  return list;
}

TransactionEdits edits(int count, const char* prefix = "t") {
  TransactionEdits map;
  for (int i = 0; i < count; ++i) {
    TransactionEdit edit = testing::edit(numbered(prefix, i), "2026-03-02T10:00:00Z");
    edit.note = "lunch with the team";
    // Only the first edit has a split, so the first "amount" in the edits text belongs to that
    // split, and the split case can find it by a plain search.
    if (i == 0) edit.splits = {{"s1", testing::dec("2.25"), "food", std::nullopt}};
    map.emplace(edit.transactionID, edit);
  }
  return map;
}

std::vector<BalancePoint> balances() {
  return {{"acct-00001", "2026-03-01", testing::dec("100")},
          {"acct-00002", "2026-03-01", testing::dec("-20")}};
}

// `text` with `insert` put in front of the first `before` from `from` on.
std::string inserted(std::string text, const std::string& before, const std::string& insert,
                     std::size_t from = 0) {
  const std::size_t at = text.find(before, from);
  // Stops the test if the written form has changed and the place is no longer found. Otherwise a
  // case could go on with a file that was never damaged.
  if (at == std::string::npos) throw std::logic_error("no " + before + " in the text");
  return text.insert(at, insert);
}

std::string pretty(const Json& json) {
  Json::WriteOptions options;
  options.pretty = true;
  return json.dump(options);
}

// What a call gave: "no error" or its sentence.
std::string failure(const std::function<void()>& call) {
  // Catches only the store's own error type. Any other exception passes through and fails the
  // test, so it cannot be mistaken for a proper refusal.
  try {
    call();
  } catch (const VellamorError& error) {
    return error.what();
  }
  return "no error";
}

// One way to damage one file. The text is a function, so the large files are built only when their
// case runs, and the key includes its quotation marks because the sentence shows them.
struct Case {
  const char* name;
  File file;
  std::function<std::string()> text;  // the damaged file
  const char* key;                    // the repeated key, as the sentence quotes it
};

TEST(DuplicateKeys, MakeAWorkspaceFileDamaged) {
  const std::string workspaceText = fiveAccounts().toJson().dump();
  const std::string transactionsText = encodeTransactionsText(transactions(3));
  const std::string editsText = encodeEdits(edits(3)).dump();
  // Large enough to be read in several pieces, on every path.
  const auto manyTransactions = [] { return encodeTransactionsText(transactions(20000)); };
  const auto manyEdits = [] { return encodeEdits(edits(15000)).dump(); };

  const Case cases[] = {
      // The file: the later, empty list would have replaced the five accounts.
      {"a second list of accounts", File::workspace,
       [&] { return inserted(workspaceText, "}", ",\"accounts\":[]", workspaceText.size() - 1); },
       "\"accounts\""},
      {"a name twice in an account", File::workspace,
       [&] { return inserted(workspaceText, "\"name\":", "\"name\":\"Savings\","); }, "\"name\""},
      {"an amount twice in a transaction", File::transactions,
       [&] { return inserted(transactionsText, "\"amount\":", "\"amount\":-1000,"); },
       "\"amount\""},
      {"a key twice in a spaced transaction", File::transactions,
       [&] {
         const std::string text = pretty(encodeTransactions(transactions(3)));
         // Searching from the last "pending" puts the repeat in the last transaction, with the
         // line break and indent of the spaced form.
         return inserted(text, "\"pending\"", "\"pending\": true,\n    ",
                         text.rfind("\"pending\""));
       },
       "\"pending\""},
      {"a key twice in the last of many transactions", File::transactions,
       [&] {
         const std::string text = manyTransactions();
         // The last opening brace starts the last of the 20000 transactions, so the repeat lies at
         // the far end of the file, and a reader that checked only the beginning would miss it.
         return inserted(text, "\"id\":", "\"id\":\"t99999\",", text.rfind('{'));
       },
       "\"id\""},
      {"a note twice in an edit", File::edits,
       [&] { return inserted(editsText, "\"note\":", "\"note\":\"\","); }, "\"note\""},
      {"an amount twice in a split", File::edits,
       [&] { return inserted(editsText, "\"amount\":", "\"amount\":1,"); }, "\"amount\""},
      {"a transaction id twice, side by side", File::edits,
       [&] {
         // Carries the same value as the edit already there. A repeat counts as damage even when
         // both values agree.
         const std::string member = "\"t00001\":" + edits(2).at("t00001").toJson().dump() + ",";
         return inserted(editsText, "\"t00001\"", member);
       },
       "\"t00001\""},
      {"a transaction id again at the end", File::edits,
       [&] {
         // Goes in front of the final brace, so t00000 follows t00002. The two equal ids are not
         // neighbours, and comparing each key with the one before it would not match them.
         const std::string member = ",\"t00000\":" + edits(1).at("t00000").toJson().dump();
         return inserted(editsText, "}", member, editsText.size() - 1);
       },
       "\"t00000\""},
      {"a transaction id twice in a spaced file", File::edits,
       [&] {
         const std::string text = pretty(encodeEdits(edits(3)));
         const std::string member =
             "\"t00002\": " + edits(3).at("t00002").toJson().dump() + ",\n  ";
         return inserted(text, "\"t00002\"", member);
       },
       "\"t00002\""},
      {"the ids of many edits listed twice over", File::edits,
       [&] {
         // Each half rises on its own, so only their joint betrays the repeat.
         const std::string half = manyEdits();
         // Drops the closing brace of one copy and the opening brace of the other: "{A}" becomes
         // "{A,A}". The first id to come round again is t00000, which is the one the sentence must
         // name.
         return half.substr(0, half.size() - 1) + "," + half.substr(1);
       },
       "\"t00000\""},
      {"a balance's day twice", File::balances,
       [&] {
         const std::string text = encodeBalances(balances()).dump();
         return inserted(text, "\"day\":", "\"day\":\"2020-01-01\",");
       },
       "\"day\""},
  };

  // Every read of a file: each fails with the file's sentence.
  struct Read {
    // A read under test and the files it depends on. The second argument is a ledger read taken
    // while the files were sound; just one entry uses it, to show that an earlier good result does
    // not hide later damage.
    const char* name;
    std::vector<File> files;
    std::function<void(const WorkspaceStore&, const WorkspaceStore::LedgerRead&)> read;
  };
  // The month's ledger is not listed with the balances file, so that pairing is not checked. The
  // other ledger reads must fail whichever of the four files is damaged.
  const Read reads[] = {
      {"loadWorkspace", {File::workspace}, [](auto& s, auto&) { s.loadWorkspace(); }},
      {"loadTransactions", {File::transactions}, [](auto& s, auto&) { s.loadTransactions(); }},
      {"loadEdits", {File::edits}, [](auto& s, auto&) { s.loadEdits(); }},
      {"loadBalances", {File::balances}, [](auto& s, auto&) { s.loadBalances(); }},
      {"loadLedger",
       {File::workspace, File::transactions, File::edits, File::balances},
       [](auto& s, auto&) { s.loadLedger(); }},
      {"readLedger",
       {File::workspace, File::transactions, File::edits, File::balances},
       [](auto& s, auto&) { s.readLedger(); }},
      {"readLedger after a read of the sound files",
       {File::workspace, File::transactions, File::edits, File::balances},
       [](auto& s, auto& earlier) { s.readLedger(&earlier); }},
      {"loadLedgerForMonth",
       {File::workspace, File::transactions, File::edits},
       [](auto& s, auto&) { s.loadLedgerForMonth("2026-03"); }},
  };

  // Every write that reads the file first: each fails and leaves it as it was.
  struct Write {
    // Pairs a write with the file whose damage must stop it. Many of these writes would empty the
    // file or change a value if they went through, so a lost refusal shows up in the bytes.
    const char* name;
    File file;
    std::function<void(WorkspaceStore&)> write;
  };
  // An id that is not in the file is refused just like a known one, because adding it would still
  // mean writing the whole file again from a damaged reading.
  const Write writes[] = {
      {"update", File::workspace,
       [](auto& s) { s.update([](Workspace& w) { w.accounts.clear(); }); }},
      {"saveAll", File::workspace, [](auto& s) { s.saveAll({}, {}, {}, {}); }},
      {"modifyTransactions", File::transactions,
       [](auto& s) { s.modifyTransactions({}, [](auto& list) { list.clear(); }); }},
      {"mergeTransactions", File::transactions,
       [](auto& s) { s.mergeTransactions({testing::txn("new", "2026-03-05", "-1")}); }},
      {"removeTransactions", File::transactions,
       [](auto& s) { s.removeTransactions([](const Transaction&) { return true; }); }},
      {"updateEdit", File::edits,
       [](auto& s) { s.updateEdit("t00001", [](TransactionEdit& e) { e.note = "x"; }); }},
      {"updateEdit of a new id", File::edits,
       [](auto& s) { s.updateEdit("zzz", [](TransactionEdit& e) { e.note = "x"; }); }},
      {"updateEdits", File::edits,
       [](auto& s) { s.updateEdits({"t00001"}, [](std::size_t, TransactionEdit&) {}); }},
      {"mergeEdits", File::edits,
       [](auto& s) { s.mergeEdits({testing::edit("t00001", "2030-01-01T00:00:00Z")}); }},
      {"modifyBalances", File::balances,
       [](auto& s) { s.modifyBalances({}, [](auto& list) { list.clear(); }); }},
      {"mergeBalances", File::balances,
       [](auto& s) { s.mergeBalances(fiveAccounts().accounts, "2026-03-09"); }},
      {"replaceBalances", File::balances, [](auto& s) { s.replaceBalances({}); }},
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder for every case, so damage from one case cannot make another fail.
    TempFolder folder;
    WorkspaceStore store(folder.path());
    store.saveAll(fiveAccounts(), transactions(3), edits(3), balances());
    // Has to come before the damage is written, since afterwards this read would throw.
    const WorkspaceStore::LedgerRead earlier = store.readLedger();
    const std::string damaged = c.text();
    // Written past the store, which would refuse or never produce such text. The other three files
    // stay sound, so a failure can come only from this one.
    testing::writeText(store.path(c.file), damaged);

    for (const Read& read : reads) {
      // Reads that do not depend on the damaged file are left out.
      if (std::find(read.files.begin(), read.files.end(), c.file) == read.files.end()) continue;
      SCOPED_TRACE(read.name);
      const std::string sentence = failure([&] { read.read(store, earlier); });
      EXPECT_NE(sentence.find(WorkspaceStore::fileName(c.file)), std::string::npos) << sentence;
      // Both parts are needed: the file name tells the user which file to mend, and the key tells
      // where in it to look.
      EXPECT_NE(sentence.find(std::string("The key ") + c.key), std::string::npos) << sentence;
    }
    for (const Write& write : writes) {
      if (write.file != c.file) continue;
      SCOPED_TRACE(write.name);
      // Any of the store's errors will do here; the wording is checked for the reads only.
      EXPECT_NE(failure([&] { write.write(store); }), "no error");
      // Checked after each write, not once at the end, so the trace names the write that touched
      // the file. It also confirms that the next write still meets the same damage.
      EXPECT_EQ(testing::readText(store.path(c.file)), damaged);
    }
  }
}

}  // namespace
}  // namespace vellamor
