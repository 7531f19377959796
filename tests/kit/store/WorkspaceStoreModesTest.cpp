// Opening a workspace makes the store's folder and files private to their owner.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "kit/store/Backup.h"
#include "kit/store/WorkspaceStore.h"

namespace vellamor {
namespace {

namespace fs = std::filesystem;

// Each test gets its own root folder, and the workspace is created beneath it, so the modes seen
// there come from the test or the store and not from an earlier run.
class WorkspaceStoreModesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "vellamor-store-modes-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }

  // The temporary stream is closed at the end of its statement, so the content is written before
  // the mode changes. Setting the mode explicitly keeps the process's umask from altering it.
  static void file(const fs::path& path, const std::string& text, ::mode_t mode) {
    std::ofstream(path) << text;
    ::chmod(path.c_str(), mode);
  }
  static ::mode_t mode(const fs::path& path) {
    struct stat info {};
    // lstat describes a symbolic link itself, not its target. A missing path gives 0, which equals
    // none of the expected modes.
    if (::lstat(path.c_str(), &info) != 0) return 0;
    return info.st_mode & 07777;
  }

  fs::path root;
};

// The files start with different extra permissions, and balances.json is already at 0600, so the
// test covers both tightening and leaving a correct mode alone.
TEST_F(WorkspaceStoreModesTest, OpeningTightensALooseWorkspace) {
  const fs::path folder = root / "Vellamor";
  fs::create_directories(folder / std::string(Backup::backupsFolderName));
  ::chmod(folder.c_str(), 0755);
  ::chmod((folder / std::string(Backup::backupsFolderName)).c_str(), 0755);
  file(folder / "workspace.json", "{}", 0644);
  file(folder / "transactions.json", "[]", 0640);
  file(folder / "edits.json", "{}", 0604);
  file(folder / "balances.json", "[]", 0600);
  file(folder / std::string(WorkspaceStore::lockFileName), "", 0666);
  const fs::path backup =
      folder / std::string(Backup::backupsFolderName) / "Vellamor 2026-01-01.vellamor-backup.json";
  file(backup, "{}", 0644);
  file(folder / "notes.txt", "the user's own", 0644);

  // Constructing the store is the whole action under test; no read or write is needed to trigger
  // the tightening.
  const WorkspaceStore store(folder);
  EXPECT_EQ(mode(folder), 0700u);
  for (WorkspaceStore::File each : WorkspaceStore::allFiles) {
    EXPECT_EQ(mode(store.path(each)), 0600u) << WorkspaceStore::fileName(each);
  }
  EXPECT_EQ(mode(folder / std::string(WorkspaceStore::lockFileName)), 0600u);
  EXPECT_EQ(mode(folder / std::string(Backup::backupsFolderName)), 0700u);
  EXPECT_EQ(mode(backup), 0600u);
  // Not the store's: left as the user made it.
  EXPECT_EQ(mode(folder / "notes.txt"), 0644u);
  // Still readable: tightening changed no content.
  EXPECT_TRUE(store.loadTransactions().empty());
}

TEST_F(WorkspaceStoreModesTest, ANewWorkspaceIsPrivate) {
  // Neither level exists yet, so the store has to create the parent too, and that one must be
  // private as well.
  const fs::path folder = root / "new" / "Vellamor";
  const WorkspaceStore store(folder);
  EXPECT_EQ(mode(folder), 0700u);
  EXPECT_EQ(mode(root / "new"), 0700u);
}

}  // namespace
}  // namespace vellamor
