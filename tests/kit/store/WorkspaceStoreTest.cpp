/*
 * Runs the workspace store on real files in temporary folders and checks what its calls return as
 * well as the bytes, modes and presence of the files afterwards. The usual path is to put a file
 * in place, by hand or through the store, run a load or a change with a body, and then read the
 * file back both raw and through a load. Table tests that write files make a new folder and store
 * for every case, so no case sees what an earlier one left. Process-wide state, such as the umask
 * and the environment, is changed only inside the test that needs it, and the umask and the folder
 * permissions are put back by hand.
 */
#include "kit/store/WorkspaceStore.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "kit/base/VellamorError.h"
#include "kit/ledger/Ledger.h"
#include "kit/platform/Descriptor.h"
#include "kit/platform/DeviceName.h"
#include "kit/platform/ExitGuard.h"
#include "kit/platform/FileError.h"
#include "kit/store/LargeFiles.h"
#include "tests/kit/platform/ScopedEnvironment.h"
#include "tests/kit/store/StoreTestSupport.h"
#include "tests/support/InChild.h"
#include "tests/support/Unprivileged.h"

namespace vellamor {
namespace {

namespace fs = std::filesystem;
using testing::at;
using testing::readText;
using testing::TempFolder;
using testing::txn;
using testing::writeText;
using File = WorkspaceStore::File;

// The names are part of the format on disk. A renamed file would not be reported as an error: a
// missing file loads as the defaults, so existing data would seem to have vanished.
TEST(WorkspaceStore, FileNames) {
  EXPECT_EQ(WorkspaceStore::fileName(File::workspace), "workspace.json");
  EXPECT_EQ(WorkspaceStore::fileName(File::transactions), "transactions.json");
  EXPECT_EQ(WorkspaceStore::fileName(File::edits), "edits.json");
  EXPECT_EQ(WorkspaceStore::fileName(File::balances), "balances.json");
}

TEST(WorkspaceStore, OpeningCreatesThePrivateFolderWithItsParents) {
  TempFolder temp;
  const fs::path folder = temp.path() / "a" / "b" / "Vellamor";
  // The mask belongs to the whole process, so the old one is put back before the checks. Under a
  // mask of 077 a file created with 0666 would end up as 0600 and pass; with 0 the mode the store
  // asked for is what the checks see.
  const mode_t oldMask = ::umask(0);  // a permissive umask must not widen the modes
  {
    WorkspaceStore store(folder);
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(store.folder(), folder);
    // A body that does nothing still makes the store write workspace.json, which the mode check
    // and the reopening below depend on.
    store.update([](Workspace&) {});
  }
  ::umask(oldMask);
  EXPECT_EQ(testing::modeOf(folder), 0700u);
  EXPECT_EQ(testing::modeOf(temp.path() / "a"), 0700u);
  EXPECT_EQ(testing::modeOf(folder / "workspace.json"), 0600u);
  EXPECT_EQ(testing::modeOf(folder / ".vellamor.lock"), 0600u);
  // An existing folder is fine, and the data is still there.
  WorkspaceStore again(folder);
  EXPECT_TRUE(fs::exists(again.path(File::workspace)));
}

TEST(WorkspaceStore, OpeningFailsWhenAFileStandsInTheWay) {
  TempFolder temp;
  // A regular file can't have children whoever asks, so this obstacle works for a privileged user
  // too, which a folder without write permission would not.
  writeText(temp / "blocker", "x");
  try {
    WorkspaceStore store(temp / "blocker" / "Vellamor");
    FAIL() << "expected an error";
  } catch (const VellamorError& error) {
    EXPECT_NE(std::string(error.what()).find("blocker"), std::string::npos) << error.what();
  }
}

TEST(WorkspaceStore, LoadsOfAnEmptyFolderGiveTheDefaults) {
  TempFolder temp;
  WorkspaceStore store(temp.path());
  const Workspace workspace = store.loadWorkspace();
  // The two are compared in their JSON form, so a difference in any encoded member shows.
  EXPECT_EQ(workspace.toJson(), Workspace{}.toJson());
  // The default workspace is not a blank one: it comes with categories, and other tests here rely
  // on that when they change the first of them.
  EXPECT_FALSE(workspace.categories.empty());
  EXPECT_TRUE(store.loadTransactions().empty());
  EXPECT_TRUE(store.loadEdits().empty());
  EXPECT_TRUE(store.loadBalances().empty());
  // Loading creates nothing.
  EXPECT_FALSE(fs::exists(store.path(File::workspace)));
  // With none of the store's files present there is no time to give, so callers have to handle the
  // empty optional.
  EXPECT_FALSE(store.lastModified().has_value());
}

TEST(WorkspaceStore, ModifyOnAMissingFileStartsFromTheGivenValueAndCreatesTheFile) {
  TempFolder temp;
  WorkspaceStore store(temp.path());
  // The first argument is only the starting value for a missing file. The body changes it in
  // place, and the call returns the list as it was stored: one seed and one added transaction make
  // two.
  const auto result = store.modifyTransactions({txn("seed", "2026-01-01", "-1")},
                                               [](std::vector<Transaction>& list) {
                                                 // A failed assertion in here leaves only the body,
                                                 // not the test. The failure is still recorded, and
                                                 // the store goes on to write whatever the list holds
                                                 // at that point.
                                                 ASSERT_EQ(list.size(), 1u);
                                                 list.push_back(txn("b", "2026-01-02", "-2"));
                                               });
  ASSERT_EQ(result.size(), 2u);
  EXPECT_EQ(store.loadTransactions(), result);
  // Compact, sorted keys, no line break.
  const std::string text = readText(store.path(File::transactions));
  EXPECT_EQ(text.find('\n'), std::string::npos);
  EXPECT_EQ(text.find(": "), std::string::npos);
  // In byte order "accountID" comes before "amount", since c is below m. If the first key were
  // absent, find would give npos, the largest value, and the comparison would fail too.
  EXPECT_LT(text.find("\"accountID\""), text.find("\"amount\""));
  EXPECT_EQ(testing::modeOf(store.path(File::transactions)), 0600u);
}

TEST(WorkspaceStore, ABodyThatChangesNothingRewritesTheFileInTheStoreForm) {
  TempFolder temp;
  WorkspaceStore store(temp.path());
  writeText(store.path(File::balances),
            "[\n  {\"day\": \"2026-01-01\", \"balance\": 10.50, \"accountID\": \"a\"}\n]\n");
  store.modifyBalances({}, [](std::vector<BalancePoint>&) {});
  // The keys move into sorted order and the spaces go, but 10.50 keeps its last zero. An amount
  // passed through a binary floating-point number would come back as 10.5.
  EXPECT_EQ(readText(store.path(File::balances)),
            R"([{"accountID":"a","balance":10.50,"day":"2026-01-01"}])");
}

// edits.json is written edit by edit; the bytes must still be the encoder's: members in
// byte order of their ids, every field of an edit in its key order, texts escaped as the
// encoder escapes them, absent fields left out and empty or false ones kept.
TEST(WorkspaceStore, EditsAreWrittenInTheEncodersBytes) {
  TempFolder temp;
  WorkspaceStore store(temp.path());
  TransactionEdits edits;
  // The ids are given out of order and picked to tell byte order from other orders: the empty id
  // sorts first, "10" before "9", "A" before "a", and the id starting with byte C3 after every
  // ASCII one. The quote, slash and backslash also put the escaping of keys to the test.
  const char* const ids[] = {"b", "a", "\xC3\xA9t\xC3\xA9", "A", "a\"q/\\", "10", "9", "a:1", ""};
  for (std::size_t i = 0; i < std::size(ids); ++i) {
    TransactionEdit edit(ids[i], at("2026-01-01T00:00:00Z"), "Mac");
    // The two remainders mix the fields: index 0 gets a note and reviewed true, 1 gets neither, 2
    // only a note, and 3 only reviewed false. The edits therefore cover present and absent fields
    // in different combinations.
    if (i % 2 == 0) edit.note = std::string("note of \n\t") + ids[i];
    if (i % 3 == 0) edit.reviewed = i % 2 == 0;
    edits.emplace(ids[i], edit);
  }
  TransactionEdit full("everything", at("2026-02-03T04:05:06Z"), "CSV import");
  full.name = "Caf\xC3\xA9 \"Bleu\"";
  full.categoryID = "food";
  full.note = "";
  full.tags = std::vector<std::string>{"work", "a/b", "\x01"};
  full.reviewed = false;
  full.splits = std::vector<Split>{{"s1", testing::dec("10.50"), "food", std::nullopt},
                                   {"s2", testing::dec("2"), "fun", "half"}};
  full.excluded = true;
  full.refundOf = "x:1";
  edits.emplace(full.transactionID, full);
  TransactionEdit empty("empties", at("2026-02-03T04:05:06Z"), "");
  empty.tags = std::vector<std::string>{};
  empty.splits = std::vector<Split>{};
  empty.excluded = false;
  edits.emplace(empty.transactionID, empty);

  // The body replaces the whole map at once, so the file is written from these edits alone and its
  // full text can be compared.
  store.modifyEdits({}, [&](TransactionEdits& value) { value = edits; });
  // The file is held against the general encoder's text. Loading it back, as the next check does,
  // would not notice a different key order or escape that decodes to the same value.
  EXPECT_EQ(readText(store.path(File::edits)), encodeEdits(edits).dump());
  EXPECT_EQ(store.loadEdits(), edits);
}

TEST(WorkspaceStore, ModifyKeepsWhatTheLastWriteLeft) {
  TempFolder temp;
  WorkspaceStore store(temp.path());
  store.update([](Workspace& w) { w.recurring["netflix"] = RecurringStatus::confirmed; });
  store.update([](Workspace& w) { w.recurring["spotify"] = RecurringStatus::dismissed; });
  const Workspace workspace = store.loadWorkspace();
  // Had the second update started from the defaults instead of the file, only "spotify" would be
  // left.
  EXPECT_EQ(workspace.recurring.size(), 2u);
  EXPECT_EQ(workspace.recurring.at("netflix"), RecurringStatus::confirmed);
}

// Every unreadable form of every file: loads and writes fail with an error naming the
// file, the body never runs and the bytes stay exactly as they were.
TEST(WorkspaceStore, AnUnreadableFileBlocksWritesAndStaysAsItWas) {
  // Each content is written as it stands and must be refused by the loader of its file. A
  // zero-byte file is in the list because it counts as damaged, not as missing: treated as missing
  // it would load as the default, and the next write would replace it.
  const struct {
    const char* scenario;
    File file;
    const char* content;
  } cases[] = {
      {"invalid JSON", File::transactions, "[{\"id\": "},
      {"zero-byte file", File::edits, ""},
      {"wrong top-level type", File::balances, "{}"},
      {"workspace that is a list", File::workspace, "[]"},
      {"workspace with a wrongly typed key", File::workspace, R"({"accounts": 3})"},
      {"missing required key", File::transactions,
       R"([{"id":"t","accountID":"a","day":"2026-01-01","amount":1,"pending":false}])"},
      {"date with a fraction of a second", File::edits,
       R"({"t":{"transactionID":"t","updatedAt":"2026-03-01T09:05:00.250Z","device":"Mac"}})"},
      {"date without a zone", File::edits,
       R"({"t":{"transactionID":"t","updatedAt":"2026-03-01T09:05:00","device":"Mac"}})"},
      {"not UTF-8", File::transactions, "[\"\xff\"]"},
      // Damage that leaves every record's own members in place.
      {"stray colon and closer after a description", File::transactions,
       R"([{"accountID":"a","amount":1,"day":"2026-01-01","description":"X":],"id":"t",)"
       R"("importedAt":"2026-01-02T08:00:00Z","pending":false}])"},
      {"edit closed early, the outer member read as its own", File::edits,
       R"({"t":{"device":"","transactionID":"t":},"updatedAt":"2026-03-01T09:05:00Z"}})"},
      {"edit that swallows the next one and takes its id from the junk after it", File::edits,
       R"({"t":{"device":"Mac","note":"n":{"u":{"device":"Mac","transactionID":"u",)"
       R"("updatedAt":"2026-03-01T09:05:00Z"}}},"transactionID":"junk",)"
       R"("updatedAt":"2026-03-01T09:05:00Z"}})"},
      {"stray colon and closer after an account id", File::balances,
       R"([{"accountID":"a":],"balance":1,"day":"2026-01-01"}])"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scenario);
    TempFolder temp;
    WorkspaceStore store(temp.path());
    const fs::path path = store.path(c.file);
    writeText(path, c.content);

    // Passes only if the operation throws a VellamorError of kind invalid whose text holds the
    // full path. A normal return is recorded as a failure, and an exception of another type leaves
    // the helper and fails the test.
    const auto expectNamesFile = [&](const std::function<void()>& operation) {
      try {
        operation();
        ADD_FAILURE() << "expected an error";
      } catch (const VellamorError& error) {
        EXPECT_EQ(error.kind(), VellamorError::Kind::invalid);
        EXPECT_NE(std::string(error.what()).find(path.string()), std::string::npos) << error.what();
      }
    };
    // Every body below sets this flag, so a store that ran a body before noticing the damage is
    // caught even if it then threw. The merge takes no body; for it the error and the unchanged
    // bytes have to do.
    bool bodyRan = false;
    switch (c.file) {
      case File::workspace:
        expectNamesFile([&] { store.loadWorkspace(); });
        expectNamesFile([&] { store.update([&](Workspace&) { bodyRan = true; }); });
        break;
      case File::transactions:
        expectNamesFile([&] { store.loadTransactions(); });
        expectNamesFile([&] { store.mergeTransactions({txn("n", "2026-01-01", "-1")}); });
        // The empty list is offered for a missing file only. Falling back to it for a damaged one
        // would replace records that might still be rescued by hand.
        expectNamesFile([&] { store.modifyTransactions({}, [&](auto&) { bodyRan = true; }); });
        break;
      case File::edits:
        expectNamesFile([&] { store.loadEdits(); });
        expectNamesFile([&] { store.updateEdit("t", [&](TransactionEdit&) { bodyRan = true; }); });
        expectNamesFile([&] {
          store.updateEdits({"t", "u"}, [&](std::size_t, TransactionEdit&) { bodyRan = true; });
        });
        break;
      case File::balances:
        expectNamesFile([&] { store.loadBalances(); });
        expectNamesFile([&] { store.modifyBalances({}, [&](auto&) { bodyRan = true; }); });
        break;
    }
    EXPECT_FALSE(bodyRan);
    EXPECT_EQ(readText(path), c.content);
  }
}

// A pipe, socket or device where a store file should be: every read and write of it gives
// the sentence naming the file at once (the open of a pipe would wait for a writer forever)
// and leaves it where it is. The operations run in a child, so one that waits fails the test
// instead of stopping the suite.
TEST(WorkspaceStore, AFileThatIsNotARegularFileIsRefusedAtOnce) {
  // Each maker puts one kind of non-regular file at the given path. The link to /dev/null matters
  // because that device opens without waiting and reads as empty, while anything written to it is
  // lost, so neither a hang nor a system error would give it away.
  const struct {
    const char* kind;
    std::function<void(const fs::path&)> make;
  } kinds[] = {
      {"named pipe", [](const fs::path& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
      {"socket",
       [](const fs::path& path) {
         const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         // The address holds the path in a fixed array together with its closing zero, so the
         // length must be strictly smaller: a path exactly as long as the array would leave no
         // room for the zero that strcpy writes.
         ASSERT_LT(path.string().size(), sizeof address.sun_path);
         std::strcpy(address.sun_path, path.c_str());
         // Binding creates the socket file, which stays in the folder after the descriptor is
         // closed.
         ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
         ::close(fd);
       }},
      {"link to a device", [](const fs::path& path) { fs::create_symlink("/dev/null", path); }},
  };
  for (const auto& kind : kinds) {
    for (const File file : WorkspaceStore::allFiles) {
      SCOPED_TRACE(std::string(kind.kind) + " as " + WorkspaceStore::fileName(file));
      TempFolder temp;
      WorkspaceStore store(temp.path());
      // Taken while the folder is still empty, so that the last operation can be given an earlier
      // read. Comparing with that read must not become a way around the refusal.
      const WorkspaceStore::LedgerRead earlier = store.readLedger();
      const fs::path path = store.path(file);
      kind.make(path);

      // The list is built here but run in the child, and its names are used once more to build the
      // expected text. The closures refer to this round's store, file and earlier read, so they
      // may not outlive the round.
      const std::vector<std::pair<const char*, std::function<void()>>> operations = {
          {"load",
           [&] {
             switch (file) {
               case File::workspace:
                 store.loadWorkspace();
                 break;
               case File::transactions:
                 store.loadTransactions();
                 break;
               case File::edits:
                 store.loadEdits();
                 break;
               case File::balances:
                 store.loadBalances();
                 break;
             }
           }},
          {"write",
           [&] {
             switch (file) {
               case File::workspace:
                 store.update([](Workspace&) {});
                 break;
               case File::transactions:
                 store.mergeTransactions({txn("n", "2026-01-01", "-1")});
                 break;
               case File::edits:
                 store.updateEdit("t", [](TransactionEdit&) {});
                 break;
               case File::balances:
                 store.replaceBalances({});
                 break;
             }
           }},
          {"ledger", [&] { store.loadLedger(); }},
          {"ledger after an earlier read", [&] { store.readLedger(&earlier); }},
      };
      // The child's result is one text with a line for each operation, such as "load: " and the
      // message. An operation that wrongly succeeds shows up as "load: done", and the later ones
      // still run.
      const std::string said = testing::inChild([&] {
        std::string outcome;
        for (const auto& [name, operation] : operations) {
          outcome += name;
          try {
            operation();
            outcome += ": done\n";
          } catch (const VellamorError& error) {
            outcome += std::string(": ") + error.what() + "\n";
          }
        }
        return outcome;
      });
      std::string expected;
      for (const auto& [name, operation] : operations) {
        // All four operations must give the very same sentence, whether they read, write or
        // compare with an earlier read.
        expected += std::string(name) + ": " + notARegularFile(path).what() + "\n";
      }
      EXPECT_EQ(said, expected);
      // The status is taken without following links, so for the link case the link itself is
      // looked at and not the device. A write that had put a new file over the path would leave a
      // regular file here, and a removal would make the second check fail.
      const fs::file_status status = fs::symlink_status(path);
      EXPECT_FALSE(fs::is_regular_file(status));
      EXPECT_TRUE(fs::exists(status));
    }
  }
}

TEST(WorkspaceStore, AFailingBodyWritesNothingAndFreesTheLock) {
  TempFolder temp;
  WorkspaceStore store(temp.path());
  store.update([](Workspace& w) { w.settings.syncEveryHours = 12; });
  const std::string before = readText(store.path(File::workspace));

  // The body changes the value before it throws, so the unchanged bytes show that the half-made
  // change stayed in memory and was dropped.
  EXPECT_THROW(store.update([](Workspace& w) {
    w.settings.syncEveryHours = 1;
    throw VellamorError::notAllowed("Agents may not change settings.");
  }),
               VellamorError);
  EXPECT_EQ(readText(store.path(File::workspace)), before);

  // A missing file stays missing when the body fails.
  EXPECT_THROW(store.modifyEdits({}, [](TransactionEdits&) { throw std::runtime_error("no"); }),
               std::runtime_error);
  // The exception above is a plain runtime_error and must reach the caller with its own type. The
  // default the body was given must not be left behind as a new file either.
  EXPECT_FALSE(fs::exists(store.path(File::edits)));

  // The lock is free again (this would hang otherwise).
  store.update([](Workspace& w) { w.settings.syncEveryHours = 3; });
  EXPECT_EQ(store.loadWorkspace().settings.syncEveryHours, 3);
}

TEST(WorkspaceStore, AWriteThatStartedFromTheDefaultNeverReplacesAFileThatAppeared) {
  TempFolder temp;
  WorkspaceStore store(temp.path());
  const std::string handMade =
      R"({"x":{"transactionID":"x","updatedAt":"2026-01-01T00:00:00Z","device":"Mac"}})";
  try {
    // The store finds no file and starts from the empty map, and the file appears while the body
    // runs. The store's lock can't prevent this, as the other writer doesn't take it, so the clash
    // can only be noticed after the body, when the result is put in place.
    store.modifyEdits({}, [&](TransactionEdits& edits) {
      EXPECT_TRUE(edits.empty());
      // Another program (one that takes no lock) puts the file in place meanwhile.
      writeText(store.path(File::edits), handMade);
      edits["y"] = TransactionEdit("y", at("2026-01-02T00:00:00Z"), "Mac");
    });
    FAIL() << "expected an error";
  } catch (const VellamorError& error) {
    EXPECT_NE(std::string(error.what()).find(store.path(File::edits).string()), std::string::npos)
        << error.what();
  }
  // The file that appeared has to survive whole: it holds "x" and nothing of the "y" the body
  // added.
  EXPECT_EQ(readText(store.path(File::edits)), handMade);
}

// Writes killed half way leave their temporaries behind; opening the store removes them,
// and nothing else.
TEST(WorkspaceStore, OpeningRemovesWhatKilledWritesLeft) {
  struct Case {
    const char* name;
    const char* path;  // in the workspace folder
    // The list belongs to the caller because a writer's lock lasts only as long as its descriptor,
    // and it has to be held while the store is being opened.
    std::function<void(const fs::path& path, std::vector<Descriptor>& held)> arrange;
    bool removed;
  };
  // Makes the folders above the path first, since some of the leftovers lie below the workspace
  // folder's top level.
  const auto file = [](const fs::path& path, std::vector<Descriptor>&) {
    fs::create_directories(path.parent_path());
    writeText(path, "half");
  };
  // The names that are removed start with a dot and end in ".vellamor-tmp-" and six characters.
  // The cases that stay each break one condition: a held lock, a link, no leading dot, or five
  // characters instead of six.
  const Case cases[] = {
      {"a store file's", ".transactions.json.vellamor-tmp-AbC123", file, true},
      {"the sharing state's", ".sync-state.json.vellamor-tmp-Xy9Z8w", file, true},
      {"a safety copy's", "Backups/.Before restore.vellamor-backup.json.vellamor-tmp-Qq1Qq1", file,
       true},
      {"a copied folder's, with what it held", ".Backups.vellamor-tmp-F0lder",
       [&](const fs::path& path, std::vector<Descriptor>& held) {
         // The leftover is the folder itself, so clearing it means removing it together with the
         // file two levels down.
         file(path / "inside" / "copy.json", held);
       },
       true},
      {"one a writer still holds", ".edits.json.vellamor-tmp-Li5ve0",
       [&](const fs::path& path, std::vector<Descriptor>& held) {
         file(path, held);
         held.emplace_back(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
         // Such a lock belongs to one opening of the file, not to the process. When the store
         // opens the same file again it gets a conflict, so one process can play both the living
         // writer and the store that cleans up.
         ASSERT_EQ(::flock(held.back().get(), LOCK_EX), 0);
       },
       false},
      {"a link named like one", ".edits.json.vellamor-tmp-L1nked",
       [&](const fs::path& path, std::vector<Descriptor>& held) {
         // Two levels up from the link is the temporary folder itself, so the link's target lies
         // outside the workspace.
         file(path.parent_path().parent_path() / "elsewhere.json", held);
         fs::create_symlink(path.parent_path().parent_path() / "elsewhere.json", path);
       },
       false},
      {"a file of the user's", "notes.vellamor-tmp-AbC123", file, false},
      {"a name of another length", ".edits.json.vellamor-tmp-AbC12", file, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder temp;
    const fs::path folder = temp / "workspace";
    const fs::path leftover = folder / c.path;
    fs::create_directories(folder);
    std::vector<Descriptor> held;
    c.arrange(leftover, held);
    WorkspaceStore store(folder);
    // Looks at the entry itself, not at what it points to, so the link case is judged by whether
    // the link is still there.
    EXPECT_EQ(fs::exists(fs::symlink_status(leftover)), !c.removed);
    // Only the link case creates this file. In the others it is missing, and readText is expected
    // to give an empty text for it.
    EXPECT_EQ(readText(temp / "elsewhere.json"), fs::exists(temp / "elsewhere.json") ? "half" : "");
  }
}

// A program that ends while a change is due lets it finish: from its read to its write.
TEST(WorkspaceStore, AChangeHoldsOffTheEndUntilWritten) {
  TempFolder temp;
  WorkspaceStore store(temp.path());
  bool heldOff = false;
  store.updateEdit("t1", [&](TransactionEdit& edit) {
    // The deadline has already come, so the call doesn't wait but tells at once whether a guard is
    // held. False inside the body means that the change is holding off the end.
    heldOff = !ExitGuard::waitForNone(std::chrono::steady_clock::now());
    edit.note = "kept";
  });
  EXPECT_TRUE(heldOff);
  // The guard must be gone once the call returns, or the program could not end promptly after a
  // change.
  EXPECT_TRUE(ExitGuard::waitForNone(std::chrono::steady_clock::now()));
  EXPECT_EQ(store.loadEdits().at("t1").note, "kept");
}

TEST(WorkspaceStore, AFolderThatCannotBeWrittenGivesAnErrorNamingTheFile) {
  TempFolder temp;
  WorkspaceStore store(temp.path());
  store.update([](Workspace&) {});
  const std::string before = readText(store.path(File::workspace));
  // Without write permission on the folder, files in it can still be found and read, but no entry
  // can be created or renamed. The store thus gets as far as reading the workspace and fails when
  // it writes.
  fs::permissions(temp.path(), fs::perms::owner_read | fs::perms::owner_exec);
  // A privileged user is not bound by these permission bits, so the write has to run without
  // privileges to fail at all. The result comes back as a text: empty for the expected error,
  // otherwise a sentence telling what went wrong.
  const std::string outcome = testing::withoutPrivileges([&]() -> std::string {
    try {
      store.update([](Workspace& w) { w.settings.syncEveryHours = 1; });
      return "no error";
    } catch (const VellamorError& error) {
      if (error.kind() != VellamorError::Kind::notAllowed) return "not notAllowed";
      // The message must hold the full path of workspace.json in double quotes. Naming only the
      // folder, or a temporary file beside it, is not enough.
      const std::string named = "\"" + store.path(File::workspace).string() + "\"";
      if (std::string(error.what()).find(named) == std::string::npos) {
        return std::string("the file is not named: ") + error.what();
      }
      return "";
    }
  });
  EXPECT_EQ(outcome, "");
  // The permissions are given back before the folder goes out of scope, as its contents can't be
  // deleted while it is not writable.
  fs::permissions(temp.path(), fs::perms::owner_all);
  EXPECT_EQ(readText(store.path(File::workspace)), before);
}

TEST(WorkspaceStore, UpdateEditCreatesStampsAndKeepsUntouchedFields) {
  TempFolder temp;
  WorkspaceStore store(temp.path());
  const std::string device = DeviceName::current();

  const Timestamp before = now();
  const TransactionEdit created = store.updateEdit("t1", [](TransactionEdit& e) {
    e.categoryID = "groceries";
    e.note = "weekly shop";
    // Whatever the body stamps is overwritten.
    e.device = "Somebody else";
    e.updatedAt = at("2001-01-01T00:00:00Z");
  });
  EXPECT_EQ(created.transactionID, "t1");
  EXPECT_EQ(created.device, device);
  // The stamp has to lie between a time read before the call and one read after it. The year 2001
  // set by the body would fail this lower bound.
  EXPECT_GE(created.updatedAt, before);
  EXPECT_LE(created.updatedAt, now());
  // The returned edit must equal the stored one in every field, stamp included, so it can carry no
  // precision that the file would lose.
  EXPECT_EQ(store.loadEdits().at("t1"), created);

  const TransactionEdit changed =
      store.updateEdit("t1", [](TransactionEdit& e) { e.tags = std::vector<std::string>{"x"}; });
  // The second call set only the tags; the category and the note can only have come from the file.
  EXPECT_EQ(changed.categoryID, "groceries");
  EXPECT_EQ(changed.note, "weekly shop");
  EXPECT_EQ(changed.tags, std::vector<std::string>{"x"});

  // Clearing every field keeps the edit, empty.
  const TransactionEdit cleared = store.updateEdit("t1", [](TransactionEdit& e) {
    e = TransactionEdit(e.transactionID, e.updatedAt, e.device);
  });
  const TransactionEdits edits = store.loadEdits();
  ASSERT_EQ(edits.count("t1"), 1u);
  EXPECT_EQ(edits.at("t1"), cleared);
  // Each field is asked whether it holds a value, not what the value is, so a stored false or an
  // empty text would fail here as well.
  EXPECT_FALSE(cleared.categoryID || cleared.note || cleared.tags || cleared.reviewed ||
               cleared.splits || cleared.excluded || cleared.refundOf || cleared.name);
}

// Files of the store's own form take a quicker path than others; both must end the same.
TEST(WorkspaceStore, UpdateEditGivesTheSameFileFromAnyFormOfTheEdits) {
  // Compact, with the ids and the keys inside each edit in byte order, as the store writes them
  // itself.
  const std::string storeForm =
      R"({"a":{"categoryID":"food","device":"Mac","transactionID":"a","updatedAt":"2026-01-01T00:00:00Z"},)"
      R"("c":{"device":"Mac","note":"say \"hi\"","transactionID":"c","updatedAt":"2026-01-02T00:00:00Z"}})";
  const std::string otherForm = R"({
    "c": {"updatedAt": "2026-01-02T00:00:00+00:00", "transactionID": "c", "note": "say \u0022hi\"", "device": "Mac", "tags": null},
    "a": {"device": "Mac", "categoryID": "food", "transactionID": "a", "updatedAt": "2026-01-01T00:00:00Z"}
  })";
  // The ids cover each place an edit can go: "a" and "c" replace the first and the last, "b" goes
  // between them, "d" after them and "0" before them.
  for (const char* id : {"a", "b", "c", "d", "0"}) {
    SCOPED_TRACE(id);
    std::vector<std::string> results;
    for (const std::string& start : {storeForm, otherForm}) {
      TempFolder temp;
      WorkspaceStore store(temp.path());
      writeText(store.path(File::edits), start);
      const TransactionEdit edit = store.updateEdit(id, [](TransactionEdit& e) {
        e.reviewed = true;
        e.tags = std::vector<std::string>{"t"};
      });
      TransactionEdits edits = store.loadEdits();
      ASSERT_EQ(edits.at(id), edit);
      // Normalise the stamp so the two runs compare byte for byte.
      edits.at(id).updatedAt = at("2026-05-01T00:00:00Z");
      const std::string text = readText(store.path(File::edits));
      // Checked before the two runs are compared, so both can't agree on a file that differs from
      // the encoder's text.
      EXPECT_EQ(text, encodeEdits(store.loadEdits()).dump());
      results.push_back(encodeEdits(edits).dump());
    }
    EXPECT_EQ(results[0], results[1]);
  }
}

TEST(WorkspaceStore, UpdateEditWhoseBodyFailsStoresNothing) {
  TempFolder temp;
  WorkspaceStore store(temp.path());
  store.updateEdit("a", [](TransactionEdit& e) { e.reviewed = true; });
  const std::string before = readText(store.path(File::edits));
  // The id "b" is new, and an edit for it would normally be created. The failing body must leave
  // no such empty edit in the file, nor touch the one for "a".
  EXPECT_THROW(store.updateEdit("b",
                                [](TransactionEdit&) {
                                  throw VellamorError::invalid("There's no category with that ID.");
                                }),
               VellamorError);
  EXPECT_EQ(readText(store.path(File::edits)), before);
}

// A batch leaves edits.json byte for byte as the same edits written one at a time would.
TEST(WorkspaceStore, UpdateEditsWritesWhatAsManyUpdateEditCallsWould) {
  const std::string stored =
      R"({"a":{"categoryID":"food","device":"Mac","note":"lunch","transactionID":"a",)"
      R"("updatedAt":"2026-01-01T00:00:00Z"},)"
      R"("b":{"device":"iPhone","reviewed":true,"tags":["trip"],"transactionID":"b",)"
      R"("updatedAt":"2026-01-02T00:00:00Z"}})";
  const struct {
    const char* scenario;
    std::optional<std::string> start;  // edits.json before; nothing for no file
    // Pairs of a transaction and its new category, applied in this order. An id may come twice.
    std::vector<std::pair<std::string, std::string>> categories;
  } cases[] = {
      {"new edits in a missing file", std::nullopt, {{"x", "dining"}, {"y", "travel"}}},
      {"a new edit beside stored ones", stored, {{"x", "dining"}}},
      {"an edit over stored fields", stored, {{"b", "travel"}}},
      {"a category over a conflicting one", stored, {{"a", "dining"}}},
      {"one transaction twice: the later wins", stored, {{"a", "travel"}, {"a", "dining"}}},
      {"all at once", stored, {{"b", "travel"}, {"x", "dining"}, {"a", "dining"}}},
  };
  // Both ways are given the same fixed time, so their files can be compared byte for byte without
  // evening out the stamps first.
  const Timestamp moment = at("2026-05-01T10:00:00Z");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scenario);
    std::vector<std::string> results;
    // The single calls run first and the batch second, so results[0] is the model and results[1]
    // the batch.
    for (const bool batch : {false, true}) {
      TempFolder temp;
      WorkspaceStore store(temp.path());
      if (c.start) writeText(store.path(File::edits), *c.start);
      if (batch) {
        std::vector<std::string> ids;
        for (const auto& [id, category] : c.categories) ids.push_back(id);
        // The body is told the position in the list and not the id, which is what lets an id occur
        // twice. For "a" with "travel" and then "dining" it runs for positions 0 and 1 on the same
        // edit, and "dining" remains.
        store.updateEdits(
            ids,
            [&](std::size_t index, TransactionEdit& edit) {
              edit.categoryID = c.categories[index].second;
            },
            moment);
      } else {
        for (const auto& [id, category] : c.categories) {
          store.updateEdit(
              id, [&category = category](TransactionEdit& edit) { edit.categoryID = category; },
              moment);
        }
      }
      results.push_back(readText(store.path(File::edits)));
      const TransactionEdits edits = store.loadEdits();
      for (const auto& [id, category] : c.categories) {
        EXPECT_EQ(edits.at(id).updatedAt, moment) << id;
        EXPECT_EQ(edits.at(id).device, DeviceName::current()) << id;
      }
      // Only the last pair is checked for its category, because an earlier pair with the same id
      // may have been overruled by a later one.
      EXPECT_EQ(edits.at(c.categories.back().first).categoryID, c.categories.back().second);
    }
    EXPECT_EQ(results[1], results[0]);
  }
}

// A body that fails part way through stores none of the batch.
TEST(WorkspaceStore, UpdateEditsWhoseBodyFailsStoresNothing) {
  TempFolder temp;
  WorkspaceStore store(temp.path());
  store.updateEdit("a", [](TransactionEdit& e) { e.note = "kept"; });
  const std::string before = readText(store.path(File::edits));
  std::size_t changed = 0;
  // The body succeeds for "a" and "b" and throws at position 2. The two finished edits must not be
  // written, so the file still has the old "a" without a category and no "b".
  EXPECT_THROW(store.updateEdits({"a", "b", "c"},
                                 [&](std::size_t index, TransactionEdit& e) {
                                   if (index == 2) throw VellamorError::invalid("No.");
                                   e.categoryID = "dining";
                                   ++changed;
                                 }),
               VellamorError);
  EXPECT_EQ(changed, 2u);
  EXPECT_EQ(readText(store.path(File::edits)), before);
}

TEST(WorkspaceStore, LastModifiedIsTheLatestOfTheFourFiles) {
  TempFolder temp;
  WorkspaceStore store(temp.path());
  EXPECT_FALSE(store.lastModified().has_value());
  writeText(temp / "sync-state.json", "{}");  // not a store file
  EXPECT_FALSE(store.lastModified().has_value());

  store.update([](Workspace&) {});
  const auto first = store.lastModified();
  ASSERT_TRUE(first.has_value());
  // File times run on a clock of their own; the expected value is converted to system time, which
  // is what lastModified gives.
  EXPECT_EQ(*first,
            std::chrono::file_clock::to_sys(fs::last_write_time(store.path(File::workspace))));

  // Another store object (as another process would) writes a second file later.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  WorkspaceStore other(temp.path());
  // An empty body still writes edits.json, so the latest time now comes from a different file than
  // before.
  other.updateEdit("t", [](TransactionEdit&) {});
  const auto second = store.lastModified();
  ASSERT_TRUE(second.has_value());
  // Strictly later is only certain because of the pause above: where file times advance in coarse
  // steps, two writes close together could carry the same time.
  EXPECT_GT(*second, *first);
}

TEST(WorkspaceStore, SaveAllReplacesTheFourFilesAndLoadLedgerReadsThem) {
  TempFolder temp;
  WorkspaceStore store(temp.path());
  // Leaves an edit in the file that the new set doesn't contain. If saveAll merged instead of
  // replacing, "old" would still be there and the comparison of the edits would fail.
  store.updateEdit("old", [](TransactionEdit&) {});

  Workspace workspace;
  Account account;
  account.id = "acct-1";
  account.name = "Checking";
  account.balance = testing::dec("100.00");
  workspace.accounts.push_back(account);
  const std::vector<Transaction> transactions = {txn("t2", "2026-02-02", "-5"),
                                                 txn("t1", "2026-02-01", "-7.25")};
  TransactionEdits edits;
  edits["t1"] = testing::edit("t1", "2026-02-03T10:00:00Z");
  edits["t1"].name = "Lunch";
  const std::vector<BalancePoint> balances = {{"acct-1", "2026-02-01", testing::dec("112.25")}};

  store.saveAll(workspace, transactions, edits, balances);
  EXPECT_EQ(store.loadWorkspace().toJson(), workspace.toJson());
  EXPECT_EQ(store.loadTransactions(), transactions);
  EXPECT_EQ(store.loadEdits(), edits);
  EXPECT_EQ(store.loadBalances(), balances);

  const Ledger ledger = store.loadLedger();
  ASSERT_EQ(ledger.entries().size(), 2u);
  // t1 comes second in the stored list and also has the earlier date, so the edited name belongs
  // at index 1.
  EXPECT_EQ(ledger.entries()[1].name, "Lunch");
  EXPECT_EQ(ledger.balances(), balances);

  const Ledger withoutBalances = store.loadLedger(WorkspaceStore::BalanceHistory::leftOut);
  // Leaving out the balance history must only empty the balance points. The entries have to be the
  // same as with it, although account balances stay part of the workspace.
  EXPECT_EQ(withoutBalances.entries(), ledger.entries());
  EXPECT_TRUE(withoutBalances.balances().empty());
  EXPECT_TRUE(withoutBalances.pointsOf("acct-1").empty());
}

// The ledger reads edits.json as lists, not as loadEdits()'s map: ids out of order get their
// edits all the same, in the store's own form and in a form read whole.
TEST(WorkspaceStore, LoadLedgerAppliesTheEditsLoadEditsGives) {
  // Builds one member of edits.json by hand with its keys in the store's order. The extra text
  // goes in just before the closing brace, so it has to bring its own leading comma.
  const auto editText = [](const std::string& id, const std::string& name,
                           const std::string& extra) {
    return "\"" + id + R"(":{"device":"Mac","name":")" + name + R"(","transactionID":")" + id +
           R"(","updatedAt":"2026-02-03T10:00:00Z")" + extra + "}";
  };
  const struct {
    const char* form;
    std::string extra;
  } forms[] = {{"the store's form", ""}, {"a key no edit has", R"(,"color":"red")"}};
  for (const auto& form : forms) {
    SCOPED_TRACE(form.form);
    TempFolder temp;
    WorkspaceStore store(temp.path());
    Workspace workspace;
    Account account;
    account.id = "acct-1";
    workspace.accounts.push_back(account);
    std::vector<Transaction> transactions;
    // Gives t0 to t5, one a day from 2026-02-01 to 2026-02-06, of which only t1 and t3 get an
    // edit.
    for (int i = 0; i < 6; ++i) {
      transactions.push_back(
          txn("t" + std::to_string(i), "2026-02-0" + std::to_string(i + 1), "-5"));
    }
    store.saveAll(workspace, transactions, {}, {});
    // The ids stand as t3, t1, gone, which is the reverse of byte order, so a search that took the
    // list as sorted would miss some. No transaction has the id "gone"; its edit must simply have
    // no effect.
    writeText(store.path(File::edits), "{" + editText("t3", "Three", form.extra) + "," +
                                           editText("t1", "Lunch", form.extra) + "," +
                                           editText("gone", "Never", form.extra) + "}");
    // The model is put together from the four single loads, with the edits going through the
    // sorted map. The ledger read in one go has to give the same entries.
    const Ledger expected(store.loadWorkspace(), store.loadTransactions(), store.loadEdits(),
                          store.loadBalances());
    const Ledger ledger = store.loadLedger();
    EXPECT_EQ(ledger.entries(), expected.entries());
    ASSERT_NE(ledger.entry("t1"), nullptr);
    EXPECT_EQ(ledger.entry("t1")->name, "Lunch");
    EXPECT_EQ(ledger.entry("t3")->name, "Three");
  }
}

// A read given an earlier one decodes the large files again only when their bytes or the
// workspace parts the entries are made of changed; whichever way it goes, it gives what a
// fresh read of the files gives.
TEST(WorkspaceStore, ReadLedgerKeepsTheEntriesOnlyWhileTheirInputsHold) {
  using Change = std::function<void(WorkspaceStore&)>;
  const auto workspaceChange = [](std::function<void(Workspace&)> change) -> Change {
    // The change is copied into the closure, as it runs long after this helper's parameter is
    // gone.
    return [change](WorkspaceStore& store) { store.update(change); };
  };
  const struct {
    const char* name;
    Change change;
    // Whether the second read may take over the first one's decoded entries.
    bool kept;
  } cases[] = {
      {"nothing", [](WorkspaceStore&) {}, true},
      {"a connection's failure",
       workspaceChange([](Workspace& w) { w.connections.front().lastError = "Sign in again."; }),
       true},
      {"a budget and the sync time", workspaceChange([](Workspace& w) {
         w.budgets.emplace_back("dining", testing::dec("80"), false, "2026-02");
         w.settings.lastSyncAt = at("2026-02-09T08:00:00Z");
       }),
       true},
      // New dates, the same bytes.
      {"the large files written again as they were",
       [](WorkspaceStore& store) {
         // The store has already written these files in its own form, so a body that changes
         // nothing gives the same bytes again. A check that went by file times would decode them
         // needlessly.
         store.modifyTransactions({}, [](std::vector<Transaction>&) {});
         store.modifyEdits({}, [](TransactionEdits&) {});
         store.modifyBalances({}, [](std::vector<BalancePoint>&) {});
       },
       true},
      {"a rule", workspaceChange([](Workspace& w) {
         Rule rule;
         rule.id = "r1";
         rule.matchText = "COFFEE";
         rule.setCategoryID = "dining";
         rule.enabled = true;
         w.rules.push_back(rule);
       }),
       false},
      {"a category's name",
       workspaceChange([](Workspace& w) { w.categories.front().name = "Renamed"; }), false},
      {"a category group", workspaceChange([](Workspace& w) { w.groups.pop_back(); }), false},
      {"an account hidden", workspaceChange([](Workspace& w) { w.accounts.front().hidden = true; }),
       false},
      {"an edit",
       [](WorkspaceStore& store) {
         store.updateEdit("t2", [](TransactionEdit& edit) { edit.name = "Tea"; });
       },
       false},
      {"a transaction",
       [](WorkspaceStore& store) {
         store.modifyTransactions({}, [](std::vector<Transaction>& all) {
           all.push_back(txn("t3", "2026-02-05", "-9"));
         });
       },
       false},
      {"a balance point",
       [](WorkspaceStore& store) {
         // No entry is made from a balance point, yet nothing is expected to be kept: the balance
         // file is one of the large files, and a change to its bytes ends the reuse for the
         // entries too.
         store.modifyBalances({}, [](std::vector<BalancePoint>& all) {
           all.push_back({"acct-1", "2026-02-06", testing::dec("99")});
         });
       },
       false},
      {"the edits file removed", [](WorkspaceStore& store) { fs::remove(store.path(File::edits)); },
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder temp;
    WorkspaceStore store(temp.path());
    Workspace workspace;
    Account account;
    account.id = "acct-1";
    workspace.accounts.push_back(account);
    Connection connection;
    connection.id = "c1";
    connection.kind = SourceKind::simplefin;
    workspace.connections.push_back(connection);
    TransactionEdits edits;
    edits["t1"] = testing::edit("t1", "2026-02-03T10:00:00Z");
    edits["t1"].name = "Lunch";
    store.saveAll(workspace, {txn("t2", "2026-02-02", "-5"), txn("t1", "2026-02-01", "-7.25")},
                  edits, {{"acct-1", "2026-02-01", testing::dec("112.25")}});

    // Without an earlier read there is nothing to take over, so this one has to decode everything.
    const WorkspaceStore::LedgerRead first = store.readLedger();
    EXPECT_FALSE(first.reused);
    c.change(store);
    const WorkspaceStore::LedgerRead second = store.readLedger(&first);

    EXPECT_EQ(second.reused, c.kept);
    // The flag must agree with the ledgers themselves: entries are shared exactly when the read
    // says that it reused them.
    EXPECT_EQ(second.ledger->sharesEntries(*first.ledger), c.kept);
    const Ledger fresh = store.loadLedger();
    EXPECT_EQ(second.ledger->entries(), fresh.entries());
    EXPECT_EQ(second.ledger->balances(), fresh.balances());
    EXPECT_EQ(second.ledger->pointsOf("acct-1").size(), fresh.pointsOf("acct-1").size());
    // A read that keeps the entries must still carry the new workspace. In the budget case the
    // entries are taken over while the budget and the sync time have to come from the file as it
    // is now.
    EXPECT_EQ(second.ledger->workspace().toJson(), fresh.workspace().toJson());
    for (const Category& category : fresh.workspace().categories) {
      ASSERT_NE(second.ledger->category(category.id), nullptr);
      EXPECT_EQ(second.ledger->category(category.id)->name, category.name);
    }
    // A third read over the second finds nothing more to decode.
    EXPECT_TRUE(store.readLedger(&second).reused);
  }
}

// The files are read at once; with several of them broken, the error is still the one that
// reading them in order (workspace, transactions, edits, balances) meets first. A month's
// ledger, and a ledger without the balance history, do not read the balances.
TEST(WorkspaceStore, LoadingTheLedgerReportsTheFirstBrokenFileInOrder) {
  const struct {
    const char* scenario;
    std::vector<File> broken;
    File named;
  } cases[] = {
      {"every file",
       {File::workspace, File::transactions, File::edits, File::balances},
       File::workspace},
      {"all but the workspace",
       {File::transactions, File::edits, File::balances},
       File::transactions},
      {"edits and balances", {File::edits, File::balances}, File::edits},
      {"balances only", {File::balances}, File::balances},
      {"edits only", {File::edits}, File::edits},
      {"transactions and balances", {File::transactions, File::balances}, File::transactions},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scenario);
    TempFolder temp;
    WorkspaceStore store(temp.path());
    store.saveAll(Workspace{}, {txn("t1", "2026-02-01", "-7.25")}, {}, {});
    // The files are valid before this, so only the listed ones can cause an error. The text breaks
    // off inside an object and can't be parsed as JSON.
    for (const File file : c.broken) writeText(store.path(file), "[{\"broken\"");
    const std::string expected = store.path(c.named).filename().string();
    enum Load { whole, month, withoutBalances };
    for (const Load load : {whole, month, withoutBalances}) {
      SCOPED_TRACE(load);
      try {
        // A month's ledger has no balance points, and so no reason to read their file.
        const Ledger ledger = load == month ? store.loadLedgerForMonth("2026-02")
                              : load == withoutBalances
                                  ? store.loadLedger(WorkspaceStore::BalanceHistory::leftOut)
                                  : store.loadLedger();
        // Reached only if the load succeeded, which is right just when the balances alone are
        // broken and this load doesn't read them. The single February transaction shows that a
        // real ledger came back.
        if (load != whole && c.named == File::balances) {
          EXPECT_EQ(ledger.entriesIn("2026-02").size(), 1u);
          continue;
        }
        ADD_FAILURE() << "no error";
      } catch (const VellamorError& error) {
        const std::string what = error.what();
        EXPECT_FALSE(load != whole && c.named == File::balances) << what;
        EXPECT_NE(what.find(expected), std::string::npos) << what;
        for (const File other : c.broken) {
          // The error may name no other broken file, so a message that gathered several failures
          // would not pass.
          if (other == c.named) continue;
          EXPECT_EQ(what.find(store.path(other).filename().string()), std::string::npos) << what;
        }
      }
    }
  }
}

TEST(WorkspaceStore, DefaultFolder) {
  TempFolder temp;
  const fs::path cwd = fs::current_path();
  // The workspace variable wins whenever it is set: a relative value is resolved against the
  // current folder, and an empty one gives that folder itself. The data home counts only if it is
  // absolute, so "data" and an empty value both fall through to the folder under the home.
  const struct {
    const char* scenario;
    std::optional<std::string> workspace;
    std::optional<std::string> dataHome;
    std::optional<std::string> home;
    fs::path expected;
  } cases[] = {
      {"workspace variable", "/srv/money", "/data", "/home/u", "/srv/money"},
      {"relative workspace variable", "money/here", std::nullopt, "/home/u", cwd / "money/here"},
      {"empty workspace variable", "", "/data", "/home/u", cwd},
      {"data home", std::nullopt, "/data", "/home/u", "/data/Vellamor"},
      {"relative data home is ignored", std::nullopt, "data", "/home/u",
       "/home/u/.local/share/Vellamor"},
      {"empty data home is ignored", std::nullopt, "", "/home/u", "/home/u/.local/share/Vellamor"},
      {"home only", std::nullopt, std::nullopt, "/home/u", "/home/u/.local/share/Vellamor"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scenario);
    // All three variables are named in every case, so values from the environment the tests were
    // started in can't decide the result.
    testing::ScopedEnvironment env{
        {"VELLAMOR_WORKSPACE", c.workspace}, {"XDG_DATA_HOME", c.dataHome}, {"HOME", c.home}};
    EXPECT_EQ(WorkspaceStore::defaultFolder(), c.expected);
  }

  // The variable's folder is the one the store opens, created when missing.
  testing::ScopedEnvironment env{{"VELLAMOR_WORKSPACE", (temp / "chosen").string()}};
  WorkspaceStore store(WorkspaceStore::defaultFolder());
  // defaultFolder only works out the path; opening the store on it is what creates the folder.
  EXPECT_TRUE(fs::is_directory(temp / "chosen"));
}

}  // namespace
}  // namespace vellamor
