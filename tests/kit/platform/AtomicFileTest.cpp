// Whole-file writes: what lands and with which modes, and what a failed write leaves behind
// (the old file as it was, no temporary file), on real full and read-only file systems.
#include "kit/platform/AtomicFile.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "kit/base/VellamorError.h"
#include "kit/platform/ExitGuard.h"
#include "tests/kit/store/StoreTestSupport.h"
#include "tests/support/SmallFileSystem.h"

namespace vellamor {
namespace {

namespace fs = std::filesystem;
using testing::modeOf;
using testing::readText;
using testing::TempFolder;
using testing::writeText;

std::vector<std::string> namesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(AtomicFile, WritesLandWithTheirModes) {
  struct Case {
    const char* name;
    std::optional<mode_t> before;  // an old file "old" with this mode, or none
    ExistingFile existing;
    FileMode mode;
    mode_t umask;
    bool written;
    const char* content;
    mode_t after;
  };
  const Case cases[] = {
      {"replaced and private, whatever it was", 0644, ExistingFile::replace, FileMode::ownerOnly,
       022, true, "new", 0600},
      {"created private whatever the umask", std::nullopt, ExistingFile::replace,
       FileMode::ownerOnly, 0, true, "new", 0600},
      {"created when only creating", std::nullopt, ExistingFile::keep, FileMode::ownerOnly, 022,
       true, "new", 0600},
      {"an existing file kept when only creating", 0640, ExistingFile::keep, FileMode::ownerOnly,
       022, false, "old", 0640},
      {"another program's file keeps its bits", 0640, ExistingFile::replace, FileMode::asBefore,
       022, true, "new", 0640},
      {"another program's new file follows the umask", std::nullopt, ExistingFile::replace,
       FileMode::asBefore, 027, true, "new", 0640},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder temp;
    const fs::path file = temp / "settings.json";
    if (c.before) {
      writeText(file, "old");
      ASSERT_EQ(::chmod(file.c_str(), *c.before), 0);
    }
    const mode_t umask = ::umask(c.umask);
    const bool written = writeFileAtomically(file, "new", c.existing, c.mode);
    ::umask(umask);
    EXPECT_EQ(written, c.written);
    EXPECT_EQ(readText(file), c.content);
    EXPECT_EQ(modeOf(file), c.after);
    EXPECT_EQ(namesIn(temp.path()), std::vector<std::string>{"settings.json"});
  }
}

// A write that fails at any step leaves the file as it was, removes its temporary file and
// names the file in its sentence. The small file systems make the disk full or read-only
// for real; the rest needs none.
TEST(AtomicFile, AFailedWriteLeavesTheOldFileAndNoTemporary) {
  struct Case {
    const char* name;
    const char* mount;  // tmpfs options; nullptr for a plain temporary folder
    std::function<void(const fs::path& folder)> arrange;
    std::size_t size;  // of the new content
    const char* says;
    VellamorError::Kind kind;
  };
  const auto oldFile = [](const fs::path& folder) { writeText(folder / "data.json", "old"); };
  const Case cases[] = {
      {"the disk fills up while writing", "size=64k", oldFile, 1 << 20, "No space left on device",
       VellamorError::Kind::invalid},
      {"no room for one more file", "nr_inodes=2", oldFile, 16, "No space left on device",
       VellamorError::Kind::invalid},
      {"a read-only file system", "size=64k",
       [&](const fs::path& folder) {
         oldFile(folder);
         ::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr);
       },
       16, "Read-only file system", VellamorError::Kind::notAllowed},
      {"a folder in the file's place", nullptr,
       [](const fs::path& folder) {
         fs::create_directory(folder / "data.json");
         writeText(folder / "data.json" / "inside", "old");
       },
       16, "Is a directory", VellamorError::Kind::invalid},
  };
  std::vector<std::string> skipped;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // What went wrong, empty when everything held.
    const auto attempt = [&c](const fs::path& folder) -> std::string {
      c.arrange(folder);
      const std::vector<std::string> before = namesIn(folder);
      const fs::path file = folder / "data.json";
      std::string outcome;
      try {
        writeFileAtomically(file, std::string(c.size, 'x'));
        outcome = "the write went through; ";
      } catch (const VellamorError& error) {
        const std::string sentence = error.what();
        if (sentence != "Couldn't write \"" + file.string() + "\": " + c.says + ".") {
          outcome += "said: " + sentence + "; ";
        }
        if (error.kind() != c.kind) outcome += "another kind; ";
      }
      const bool wasFolder = fs::is_directory(file);
      if ((wasFolder ? readText(file / "inside") : readText(file)) != "old") {
        outcome += "the old content changed; ";
      }
      if (namesIn(folder) != before) outcome += "a temporary file was left; ";
      return outcome;
    };
    if (c.mount == nullptr) {
      TempFolder temp;
      EXPECT_EQ(attempt(temp.path()), "");
      continue;
    }
    const std::string outcome = testing::onSmallFileSystem(c.mount, attempt);
    if (outcome == testing::noPrivateMount) {
      skipped.push_back(c.name);
      continue;
    }
    EXPECT_EQ(outcome, "");
  }
  if (!skipped.empty()) GTEST_SKIP() << "no private mount here for " << skipped.size() << " cases";
}

// The sweep at start may run while another process writes: it must never take a temporary
// whose write is still under way, which would fail that write.
TEST(AtomicFile, TheSweepLeavesTheTemporaryOfAWriteUnderWay) {
  TempFolder temp;
  const fs::path file = temp / "transactions.json";
  const std::string big(8 << 20, 'x');
  std::atomic<bool> writing = true;
  std::thread sweeper([&] {
    while (writing) removeLeftoverTemporaries(temp.path());
  });
  int failures = 0;
  for (int round = 0; round < 10; ++round) {
    try {
      writeFileAtomically(file, big);
    } catch (const VellamorError&) {
      ++failures;
    }
  }
  writing = false;
  sweeper.join();
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(namesIn(temp.path()), std::vector<std::string>{"transactions.json"});
}

// A program that ends while a write is under way lets it finish.
TEST(AtomicFile, AWriteHoldsOffTheEndUntilItIsDone) {
  TempFolder temp;
  std::atomic<bool> writing = true;
  std::thread writer([&] {
    for (int round = 0; round < 5; ++round) {
      writeFileAtomically(temp / "transactions.json", std::string(8 << 20, 'x'));
    }
    writing = false;
  });
  bool heldOff = false;
  while (writing) {
    heldOff = heldOff || !ExitGuard::waitForNone(std::chrono::steady_clock::now());
  }
  writer.join();
  EXPECT_TRUE(heldOff);
  EXPECT_TRUE(ExitGuard::waitForNone(std::chrono::steady_clock::now()));
}

}  // namespace
}  // namespace vellamor
