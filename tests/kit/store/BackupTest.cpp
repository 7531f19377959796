/*
 * Makes backups of a workspace store as JSON text, reads them back, and restores them over another
 * store, checking what is carried, what is refused and what is kept. The tests that need a store
 * open one on a temporary folder and pass in their own times, so dates and file names can be
 * compared exactly. A restore reads and checks the backup first, then saves a safety copy of the
 * present content, then replaces the store's files. The Plaid cursor is the one value that must
 * not travel: it is dropped when a backup is made and again when one is restored.
 */
#include "kit/store/Backup.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <filesystem>
#include <string>
#include <vector>

#include "kit/base/Json.h"
#include "kit/base/VellamorError.h"
#include "kit/platform/DeviceName.h"
#include "kit/store/WorkspaceStore.h"
#include "tests/kit/store/StoreTestSupport.h"

namespace vellamor {
namespace {

namespace fs = std::filesystem;
using testing::at;
using testing::dec;
using testing::readText;
using testing::TempFolder;
using testing::txn;
using testing::writeText;
using File = WorkspaceStore::File;

// Compared word for word with the error's text in the Read test, so rewording either sentence in
// the store code means changing it here too.
constexpr const char* notABackup = "That isn't a Vellamor backup.";
constexpr const char* newer =
    "That backup is from a newer Vellamor. Update Vellamor, then restore it.";

// The cursor varies by caller so a test can tell which store a value came from. The environment
// stays fixed, which lets a test show that dropping the cursor leaves the Plaid field beside it
// alone.
Connection plaidConnection(std::string cursor) {
  Connection connection;
  connection.id = "conn-1";
  connection.kind = SourceKind::plaid;
  connection.name = "Chase";
  connection.createdAt = at("2025-01-01T00:00:00Z");
  connection.plaidEnvironment = "production";
  connection.plaidCursor = std::move(cursor);
  return connection;
}

// A store holding a little of everything.
void fill(WorkspaceStore& store, const std::string& cursor, const std::string& note) {
  store.update([&](Workspace& w) {
    w.connections = {plaidConnection(cursor)};
    w.recurring["netflix"] = RecurringStatus::confirmed;
  });
  // Just t1 gets an edit below, so t2 stands for a transaction that has none.
  store.mergeTransactions({txn("t1", "2026-02-01", "-12.50"), txn("t2", "2026-02-03", "100")});
  store.updateEdit("t1", [&](TransactionEdit& e) { e.note = note; });
  store.replaceBalances({{"acct-1", "2026-02-01", dec("500.00")}});
}

// A snapshot of a store's four kinds of data. The workspace is held as its JSON text, so two
// snapshots differ as soon as any value that is written out differs.
struct Contents {
  std::string workspace;
  std::vector<Transaction> transactions;
  TransactionEdits edits;
  std::vector<BalancePoint> balances;
  bool operator==(const Contents&) const = default;
};

// Goes through the store's own loads, which throw on a damaged file, so a snapshot can only be
// taken while all four files are readable.
Contents contentsOf(const WorkspaceStore& store) {
  return {store.loadWorkspace().toJson().dump(), store.loadTransactions(), store.loadEdits(),
          store.loadBalances()};
}

// Takes padded base64 and gives back the exact bytes, which may include bytes that are not text.
std::string decodeBase64(const std::string& text) {
  std::string out(text.size(), '\0');
  // Four characters decode to three bytes, so a buffer as long as the text is large enough. For
  // "TQ==" the call returns 3: the letter M and two zero bytes.
  const int length = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                     reinterpret_cast<const unsigned char*>(text.data()),
                                     static_cast<int>(text.size()));
  // Malformed input makes the call return -1. The cast turns that into a huge size, and resize
  // then throws, which fails the test that called.
  out.resize(static_cast<std::size_t>(length));
  // EVP_DecodeBlock keeps the padding's zero bytes.
  const std::size_t padding = text.ends_with("==") ? 2 : text.ends_with("=") ? 1 : 0;
  // With "TQ==" this cuts 3 bytes to 1. Without it a decoded file would end in zero bytes it never
  // had, and comparing it with the original would fail.
  out.resize(out.size() - padding);
  return out;
}

// Noon UTC is still 1 March in time zones from UTC-12 up to just under UTC+12, so the expected day
// does not hang on the zone of the machine in that range.
TEST(Backup, FileName) {
  EXPECT_EQ(Backup::fileName(at("2026-03-01T12:00:00Z")),
            "Vellamor 2026-03-01.vellamor-backup.json");
}

TEST(Backup, AnEmptyFolderMakesABackupOfTheDefaults) {
  TempFolder temp;
  WorkspaceStore store(temp.path());
  // No store file exists yet. Absent files count as defaults and empty lists here, unlike damaged
  // ones, which make the call throw.
  const std::string bytes = Backup::make(store, at("2026-03-01T09:05:00Z"));

  const Backup::File file = Backup::read(bytes);
  EXPECT_EQ(file.app, "Vellamor");
  EXPECT_EQ(file.format, 1);
  EXPECT_EQ(file.createdAt, at("2026-03-01T09:05:00Z"));
  EXPECT_EQ(file.device, DeviceName::current());
  EXPECT_EQ(file.workspace.toJson(), Workspace{}.toJson());
  EXPECT_TRUE(file.transactions.empty());
  EXPECT_TRUE(file.edits.empty());
  EXPECT_TRUE(file.balances.empty());

  // Indented, keys sorted; nothing was written to the store.
  EXPECT_EQ(bytes, Json::parse(bytes).dump({.pretty = true}));
  // Searching backwards from position 0 can match only at the very start, so this is a "starts
  // with" check: 0 when the text begins this way, npos otherwise.
  EXPECT_EQ(bytes.rfind("{\n  \"app\": \"Vellamor\",\n  \"balances\": [],\n  \"createdAt\": ", 0),
            0u);
  EXPECT_FALSE(fs::exists(store.path(File::workspace)));
}

TEST(Backup, MakeCarriesEverythingButPlaidCursors) {
  TempFolder temp;
  WorkspaceStore store(temp.path());
  fill(store, "cursor-123", "a note");
  const std::string bytes = Backup::make(store, at("2026-03-01T09:05:00Z"));
  // Searches the whole text, so a cursor that slipped out under some other key would be caught as
  // well.
  EXPECT_EQ(bytes.find("cursor-123"), std::string::npos);

  const Backup::File file = Backup::read(bytes);
  ASSERT_EQ(file.workspace.connections.size(), 1u);
  EXPECT_FALSE(file.workspace.connections[0].plaidCursor.has_value());
  EXPECT_EQ(file.workspace.connections[0].plaidEnvironment, "production");
  EXPECT_EQ(file.workspace.recurring.at("netflix"), RecurringStatus::confirmed);
  EXPECT_EQ(file.transactions, store.loadTransactions());
  EXPECT_EQ(file.edits, store.loadEdits());
  EXPECT_EQ(file.balances, store.loadBalances());
  // The store itself keeps its cursor.
  EXPECT_EQ(store.loadWorkspace().connections[0].plaidCursor, "cursor-123");
}

// The balances text stops inside its first object. Making a backup fails rather than passing the
// file off as an empty list, whereas a restore goes on and keeps the damaged bytes.
TEST(Backup, MakeFailsOnAnUnreadableStoreFile) {
  TempFolder temp;
  WorkspaceStore store(temp.path());
  writeText(store.path(File::balances), "[{");
  EXPECT_THROW(Backup::make(store, at("2026-03-01T09:05:00Z")), VellamorError);
}

TEST(Backup, Read) {
  TempFolder temp;
  WorkspaceStore store(temp.path());
  const Json good = Json::parse(Backup::make(store, at("2026-03-01T09:05:00Z")));
  // Works on a fresh copy of the good backup, so one case cannot affect the next. A value replaces
  // the key's content; nullopt removes the key altogether.
  const auto changed = [&](const char* key, std::optional<Json> value) {
    Json json = good;
    if (value) {
      json.set(key, *value);
    } else {
      json.erase(key);
    }
    return json.dump();
  };
  // Format 1 and below is accepted and 2 and above is called newer, but a format that is missing,
  // fractional or a text means the file is no backup at all. The last case puts a second
  // "workspace" just before the closing brace, at size - 1 of the compact text.
  const struct {
    const char* scenario;
    std::string bytes;
    const char* error;  // nullptr: accepted
  } cases[] = {
      {"format 1", good.dump(), nullptr},
      {"format 0", changed("format", Json(0)), nullptr},
      {"format 2", changed("format", Json(2)), newer},
      {"format 7", changed("format", Json(7)), newer},
      {"app in other letter case", changed("app", Json("vellamor")), notABackup},
      {"another app", changed("app", Json("Copilot")), notABackup},
      {"not JSON", "Date,Name,Amount\n", notABackup},
      {"empty", "", notABackup},
      {"a list", "[]", notABackup},
      {"app missing", changed("app", std::nullopt), notABackup},
      {"format missing", changed("format", std::nullopt), notABackup},
      {"createdAt missing", changed("createdAt", std::nullopt), notABackup},
      {"device missing", changed("device", std::nullopt), notABackup},
      {"workspace missing", changed("workspace", std::nullopt), notABackup},
      {"transactions missing", changed("transactions", std::nullopt), notABackup},
      {"edits missing", changed("edits", std::nullopt), notABackup},
      {"balances missing", changed("balances", std::nullopt), notABackup},
      {"format not whole", changed("format", Json::number("1.5")), notABackup},
      {"format a text", changed("format", Json("1")), notABackup},
      {"unreadable date", changed("createdAt", Json("March 1st")), notABackup},
      {"date with a fraction", changed("createdAt", Json("2026-03-01T09:05:00.5Z")), notABackup},
      {"a transaction without its id",
       changed("transactions", Json::parse(R"([{"accountID":"a","day":"2026-01-01","amount":1,)"
                                           R"("description":"x","pending":false,)"
                                           R"("importedAt":"2026-01-01T00:00:00Z"}])")),
       notABackup},
      {"a partial workspace still reads", changed("workspace", Json::parse(R"({"accounts":[]})")),
       nullptr},
      // Restoring either workspace would drop the other.
      {"a key twice", good.dump().insert(good.dump().size() - 1, R"(,"workspace":{})"), notABackup},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scenario);
    if (c.error == nullptr) {
      EXPECT_NO_THROW(Backup::read(c.bytes));
      continue;
    }
    try {
      Backup::read(c.bytes);
      // Without this, a bad backup that was read without complaint would leave the loop silently
      // and the case would pass.
      ADD_FAILURE() << "expected an error";
    } catch (const VellamorError& error) {
      EXPECT_EQ(error.kind(), VellamorError::Kind::invalid);
      EXPECT_STREQ(error.what(), c.error);
    }
  }
}

TEST(Backup, RestoreReplacesTheFilesAndItsSafetyCopyUndoesIt) {
  TempFolder source;
  WorkspaceStore from(source.path());
  fill(from, "cursor-from", "from the backup");
  // The cursor must go even when a backup file still carries it.
  Json withCursor = Json::parse(Backup::make(from, at("2026-03-01T09:00:00Z")));
  // Refers into withCursor itself, so the change below is part of the text dumped afterwards.
  Json& connections = *withCursor.find("workspace")->find("connections");
  connections.asArray()[0].set("plaidCursor", "cursor-in-file");
  const std::string backup = withCursor.dump();

  TempFolder target;
  WorkspaceStore store(target.path());
  fill(store, "cursor-here", "made here");
  // Exists only in the target store. It must be gone after the restore, which shows that lists are
  // replaced and not merged, and be back once the safety copy is restored.
  store.mergeTransactions({txn("t9", "2026-02-09", "-9")});
  const Contents before = contentsOf(store);

  // The time goes into the file name with hyphens for colons: 09:05:07 becomes 09-05-07.
  const fs::path safetyCopy = Backup::restore(backup, store, at("2026-03-01T09:05:07Z"));
  EXPECT_EQ(safetyCopy,
            target.path() / "Backups" / "Before restore 2026-03-01T09-05-07Z.vellamor-backup.json");
  // Folder and copy are open to their owner alone, since the copy holds the whole ledger.
  EXPECT_EQ(testing::modeOf(target.path() / "Backups"), 0700u);
  EXPECT_EQ(testing::modeOf(safetyCopy), 0600u);

  // The store now holds the backup, without any cursor.
  const Backup::File restored = Backup::read(backup);
  EXPECT_EQ(store.loadTransactions(), restored.transactions);
  EXPECT_EQ(store.loadEdits(), restored.edits);
  EXPECT_EQ(store.loadBalances(), restored.balances);
  EXPECT_FALSE(store.loadWorkspace().connections[0].plaidCursor.has_value());
  // Written in the store's compact form.
  EXPECT_EQ(readText(store.path(File::edits)).find('\n'), std::string::npos);

  // Restoring the safety copy gives back what was there, Plaid cursor aside.
  Backup::restore(readText(safetyCopy), store, at("2026-03-01T09:06:00Z"));
  Contents after = contentsOf(store);
  Workspace expected = Workspace::fromJson(Json::parse(before.workspace));
  // A safety copy is a backup like any other and so has no cursor. Clearing it in the earlier
  // snapshot gives the workspace to expect.
  expected.connections[0].plaidCursor.reset();
  EXPECT_EQ(after.workspace, expected.toJson().dump());
  // The workspace was compared just above. Making the two texts equal lets the last check cover
  // transactions, edits and balances in one go.
  after.workspace = before.workspace;
  EXPECT_EQ(after, before);
}

TEST(Backup, AFailedReadTouchesNothing) {
  TempFolder temp;
  WorkspaceStore store(temp.path());
  fill(store, "c", "n");
  const Contents before = contentsOf(store);
  // Valid JSON, but without the keys a backup needs. The check comes before the safety copy, so
  // not even the Backups folder is created.
  EXPECT_THROW(Backup::restore("{}", store, at("2026-03-01T09:05:00Z")), VellamorError);
  EXPECT_EQ(contentsOf(store), before);
  EXPECT_FALSE(fs::exists(temp.path() / "Backups"));
}

TEST(Backup, TwoRestoresInOneSecondKeepBothSafetyCopies) {
  TempFolder temp;
  WorkspaceStore store(temp.path());
  fill(store, "c", "first state");
  const std::string backup = Backup::make(store, at("2026-03-01T09:00:00Z"));
  const Timestamp moment = at("2026-03-01T09:05:00Z");

  store.updateEdit("t1", [](TransactionEdit& e) { e.note = "second state"; });
  // The safety copy is taken before the files are replaced, so this one holds "second state", and
  // the store is back at "first state" afterwards.
  const fs::path first = Backup::restore(backup, store, moment);
  store.updateEdit("t1", [](TransactionEdit& e) { e.note = "third state"; });
  // Same moment, so the plain name is taken and " 2" is added; the next restore gets " 3".
  // Overwriting instead would lose the state saved by the earlier restore.
  const fs::path second = Backup::restore(backup, store, moment);
  const fs::path third = Backup::restore(backup, store, moment);

  EXPECT_EQ(first.filename(), "Before restore 2026-03-01T09-05-00Z.vellamor-backup.json");
  EXPECT_EQ(second.filename(), "Before restore 2026-03-01T09-05-00Z 2.vellamor-backup.json");
  EXPECT_EQ(third.filename(), "Before restore 2026-03-01T09-05-00Z 3.vellamor-backup.json");
  EXPECT_EQ(Backup::read(readText(first)).edits.at("t1").note, "second state");
  EXPECT_EQ(Backup::read(readText(second)).edits.at("t1").note, "third state");
}

// A damaged store file does not block a restore, and its bytes are kept in the safety
// copy, so nothing is lost.
TEST(Backup, RestoreReplacesADamagedFileAndKeepsItsBytes) {
  TempFolder source;
  WorkspaceStore from(source.path());
  fill(from, "c", "from the backup");
  const std::string backup = Backup::make(from, at("2026-03-01T09:00:00Z"));

  TempFolder temp;
  WorkspaceStore store(temp.path());
  fill(store, "c", "here");
  // Cut off in the middle of a string, and the last byte is the first half of a two-byte UTF-8
  // character. The bytes are neither whole JSON nor valid UTF-8, which is why the copy carries
  // them as base64.
  const std::string damaged = "{\"t1\":{\"device\":\"Mac\",\"note\":\"half a fi\xC3";
  writeText(store.path(File::edits), damaged);
  const std::vector<Transaction> transactionsBefore = store.loadTransactions();

  const fs::path safetyCopy = Backup::restore(backup, store, at("2026-03-01T09:05:00Z"));
  EXPECT_EQ(store.loadEdits(), Backup::read(backup).edits);

  const std::string copyText = readText(safetyCopy);
  const Backup::File copy = Backup::read(copyText);  // still a backup that restores
  EXPECT_EQ(copy.transactions, transactionsBefore);
  // The copy's edits are empty because the damaged file could not be read; its content is in the
  // raw bytes checked below.
  EXPECT_TRUE(copy.edits.empty());
  // Copied out, because the parsed document is a temporary that is gone at the end of this
  // statement.
  const Json raw = *Json::parse(copyText).find(Backup::unreadableFilesKey);
  // Only the damaged file is kept raw; the readable ones are already in the copy in their normal
  // form.
  ASSERT_EQ(raw.size(), 1u);
  EXPECT_EQ(decodeBase64(raw.find("edits.json")->asString()), damaged);
}

}  // namespace
}  // namespace vellamor
