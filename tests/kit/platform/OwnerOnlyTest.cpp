// Making folders and files private to their owner without following links.
#include "kit/platform/OwnerOnly.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace vellamor {
namespace {

namespace fs = std::filesystem;

// Each test gets a new folder of its own, removed afterwards with all it holds.
class OwnerOnlyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "vellamor-modes-XXXXXX").string();
    // mkdtemp replaces the X's in the buffer itself, so pattern holds the real path only after
    // this call.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }

  // The mode is set after writing, because the umask affects the mode at creation and a file with
  // 0400 could not be opened for writing by an ordinary user.
  fs::path file(const fs::path& path, ::mode_t mode) const {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "data";
    ::chmod(path.c_str(), mode);
    return path;
  }
  fs::path folder(const fs::path& path, ::mode_t mode) const {
    fs::create_directories(path);
    ::chmod(path.c_str(), mode);
    return path;
  }
  // lstat reports on a link itself, not its target. The mask drops the file type and keeps the
  // permission bits; 0 stands for a path that cannot be examined.
  static ::mode_t mode(const fs::path& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return 0;
    return info.st_mode & 07777;
  }

  fs::path root;
};

TEST_F(OwnerOnlyTest, RestrictClearsOnlyTheBitsOfOthers) {
  struct Case {
    ::mode_t before;
    ::mode_t after;
  };
  // The owner's bits stay as they were: 0644 becomes 0600, and 0400 stays 0400 instead of gaining
  // write access.
  for (const Case& fileCase :
       {Case{0644, 0600}, Case{0755, 0700}, Case{0666, 0600}, Case{0600, 0600}, Case{0400, 0400}}) {
    // to_string writes the mode in decimal, so 0644 gives "file-420". The modes differ, so the
    // names do too.
    const fs::path path = file(root / ("file-" + std::to_string(fileCase.before)), fileCase.before);
    restrictToOwner(path);
    EXPECT_EQ(mode(path), fileCase.after) << std::oct << fileCase.before;
  }
  const fs::path shared = folder(root / "shared", 0775);
  restrictToOwner(shared);
  EXPECT_EQ(mode(shared), 0700u);
}

TEST_F(OwnerOnlyTest, RestrictLeavesLinksTheirTargetsAndMissingPathsAlone) {
  const fs::path outside = file(root / "outside.txt", 0644);
  const fs::path link = root / "link";
  fs::create_symlink(outside, link);
  restrictToOwner(link);
  // A plain chmod on the link would have followed it and changed this file's mode.
  EXPECT_EQ(mode(outside), 0644u);
  EXPECT_TRUE(fs::is_symlink(link));

  restrictToOwner(root / "nothing-here");
  EXPECT_FALSE(fs::exists(root / "nothing-here"));
}

}  // namespace
}  // namespace vellamor
