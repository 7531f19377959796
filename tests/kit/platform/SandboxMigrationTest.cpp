// The one-time move out of the sandbox container: the data copy and the preferences import,
// on folders under a private temporary folder.
#include "kit/platform/SandboxMigration.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace vellamor {
namespace {

namespace fs = std::filesystem;

class SandboxMigrationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "vellamor-migration-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root = pattern;
    locations =
        SandboxMigration::Locations{root / "container/data/Vellamor", root / "data/Vellamor",
                                    root / "container/config/app.ini", root / "config/app.ini"};
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }

  static void write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  }
  static std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }
  // Runs the migration; gives what it wrote to the error stream.
  std::string migrate() {
    std::ostringstream errors;
    SandboxMigration::run(locations, errors);
    return errors.str();
  }

  fs::path root;
  SandboxMigration::Locations locations;
};

TEST_F(SandboxMigrationTest, CopiesEveryEntryOnceAndWritesTheMarker) {
  const fs::path old = locations.oldDataFolder;
  write(old / "workspace.json", "old workspace");
  write(old / "edits.json", "old edits");
  write(old / ".vellamor.lock", "");
  write(old / "Backups/2025-01-01.json", "backup");
  write(locations.dataFolder / "edits.json", "newer edits");
  write(locations.dataFolder / "notes.txt", "mine");

  EXPECT_EQ(migrate(), "");
  const fs::path data = locations.dataFolder;
  EXPECT_EQ(read(data / "workspace.json"), "old workspace");
  EXPECT_EQ(read(data / "edits.json"), "newer edits");  // never overwritten
  EXPECT_EQ(read(data / "notes.txt"), "mine");
  EXPECT_TRUE(fs::exists(data / ".vellamor.lock"));  // hidden entries too
  EXPECT_EQ(read(data / "Backups/2025-01-01.json"), "backup");
  EXPECT_TRUE(fs::exists(data / SandboxMigration::markerName));
  EXPECT_EQ(read(old / "workspace.json"), "old workspace");  // the container is only read
  for (const auto& entry : fs::directory_iterator(data)) {
    EXPECT_EQ(entry.path().filename().string().find(".vellamor-tmp-"), std::string::npos);
  }

  // Once the marker is there, nothing is copied again.
  fs::remove(data / "workspace.json");
  EXPECT_EQ(migrate(), "");
  EXPECT_FALSE(fs::exists(data / "workspace.json"));
}

// The copy is one user's financial data: private whatever the umask and the old modes.
TEST_F(SandboxMigrationTest, CopiesArePrivateToTheUser) {
  const ::mode_t umask = ::umask(022);
  const fs::path old = locations.oldDataFolder;
  write(old / "workspace.json", "old workspace");
  write(old / "Backups/2025-01-01.json", "backup");
  ::chmod((old / "workspace.json").c_str(), 0644);
  ::chmod((old / "Backups").c_str(), 0755);
  const auto mode = [](const fs::path& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
  };

  EXPECT_EQ(migrate(), "");
  ::umask(umask);
  const fs::path data = locations.dataFolder;
  EXPECT_EQ(mode(data), 0700u);
  EXPECT_EQ(mode(data / "workspace.json"), 0600u);
  EXPECT_EQ(mode(data / "Backups"), 0700u);
  EXPECT_EQ(mode(data / "Backups/2025-01-01.json"), 0600u);
  EXPECT_EQ(mode(old / "workspace.json"), 0644u);  // the container is only read
}

TEST_F(SandboxMigrationTest, NothingToCopyWithoutAWorkspaceFile) {
  write(locations.oldDataFolder / "Backups/one.json", "backup");
  EXPECT_EQ(migrate(), "");
  EXPECT_FALSE(fs::exists(locations.dataFolder));
  // No marker: a later start looks again and copies once the workspace file is there.
  write(locations.oldDataFolder / "workspace.json", "w");
  EXPECT_EQ(migrate(), "");
  EXPECT_EQ(read(locations.dataFolder / "workspace.json"), "w");
  EXPECT_TRUE(fs::exists(locations.dataFolder / SandboxMigration::markerName));
}

TEST_F(SandboxMigrationTest, MissingContainerIsSilentUnreadableOneIsTold) {
  EXPECT_EQ(migrate(), "");
  EXPECT_FALSE(fs::exists(locations.dataFolder));

  // A file where the data folder should be cannot be listed (whoever runs the test).
  write(locations.oldDataFolder, "not a folder");
  const std::string errors = migrate();
  EXPECT_EQ(errors.rfind("Vellamor couldn't read its sandbox container: ", 0), 0u) << errors;
  EXPECT_FALSE(fs::exists(locations.dataFolder));
  // The preferences step still ran.
  EXPECT_EQ(read(locations.preferences), "[General]\nmigratedFromSandbox=true\n");
}

TEST_F(SandboxMigrationTest, FailedCopyWritesNoMarkerAndIsRetried) {
  write(locations.oldDataFolder / "workspace.json", "w");
  write(locations.oldDataFolder / "balances.json", "b");
  // The workspace folder's place is taken by a file: nothing can be created in it.
  write(locations.dataFolder, "in the way");
  const std::string errors = migrate();
  EXPECT_EQ(errors.rfind("Vellamor couldn't copy its data out of the sandbox container: ", 0), 0u)
      << errors;

  fs::remove(locations.dataFolder);
  EXPECT_EQ(migrate(), "");
  EXPECT_EQ(read(locations.dataFolder / "balances.json"), "b");
  EXPECT_TRUE(fs::exists(locations.dataFolder / SandboxMigration::markerName));
}

TEST_F(SandboxMigrationTest, ImportsOnlyPreferencesTheCurrentFileLacks) {
  write(locations.oldPreferences,
        "[General]\ntheme=evergreen\nappearance=dark\nwindow=@ByteArray(\\x1\\x2)\n\n"
        "[sidebar]\ncollapsedGroups=Banks, Cards\n");
  write(locations.preferences, "[General]\ntheme=almanac\n");
  EXPECT_EQ(migrate(), "");
  EXPECT_EQ(read(locations.preferences),
            "[General]\ntheme=almanac\nappearance=dark\nwindow=@ByteArray(\\x1\\x2)\n"
            "migratedFromSandbox=true\n\n[sidebar]\ncollapsedGroups=Banks, Cards\n");

  // Done once: later changes to the old file are not imported, and nothing is rewritten.
  write(locations.oldPreferences, "[General]\nextra=1\n");
  write(locations.preferences, "[General]\nmigratedFromSandbox=true\ntheme=almanac\n");
  EXPECT_EQ(migrate(), "");
  EXPECT_EQ(read(locations.preferences), "[General]\nmigratedFromSandbox=true\ntheme=almanac\n");
}

TEST_F(SandboxMigrationTest, MissingOrMalformedOldPreferencesStillSetTheFlag) {
  EXPECT_EQ(migrate(), "");
  EXPECT_EQ(read(locations.preferences), "[General]\nmigratedFromSandbox=true\n");

  fs::remove(locations.preferences);
  write(locations.oldPreferences, "theme=evergreen\nthis line has no equals sign\n");
  EXPECT_EQ(migrate(), "");
  EXPECT_EQ(read(locations.preferences), "[General]\nmigratedFromSandbox=true\n");
}

TEST_F(SandboxMigrationTest, UnreadablePreferencesAreNeverReplaced) {
  write(locations.oldPreferences, "[General]\ntheme=evergreen\n");
  write(locations.preferences, "[General\nbroken");
  EXPECT_EQ(migrate(), "");
  EXPECT_EQ(read(locations.preferences), "[General\nbroken");

  // A folder in the file's place cannot be read (whoever runs the test): left as it is.
  fs::remove(locations.preferences);
  fs::create_directories(locations.preferences / "inside");
  EXPECT_EQ(migrate(), "");
  EXPECT_TRUE(fs::is_directory(locations.preferences / "inside"));
}

// Environment switches, restored afterwards.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedVariable() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(SandboxMigrationLocationsTest, SkippedForAChosenWorkspaceOrInsideTheSandbox) {
  ScopedVariable home("HOME", "/home/someone");
  ScopedVariable config("XDG_CONFIG_HOME", nullptr);
  ScopedVariable data("XDG_DATA_HOME", nullptr);
  ScopedVariable flatpak("FLATPAK_ID", nullptr);
  ScopedVariable container("APP_SANDBOX_CONTAINER_ID", nullptr);
  {
    ScopedVariable workspace("VELLAMOR_WORKSPACE", nullptr);
    const auto found = SandboxMigration::locations();
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->oldDataFolder.parent_path().parent_path().parent_path(),
              "/home/someone/.var/app");
    EXPECT_EQ(found->oldDataFolder.filename(), "Vellamor");
    EXPECT_EQ(found->dataFolder, "/home/someone/.local/share/Vellamor");
    // The window's preferences file, in the current and in the container's config folder.
    EXPECT_EQ(found->preferences, "/home/someone/.config/Vellamor/app.vellamor.Vellamor.ini");
    EXPECT_EQ(found->oldPreferences,
              "/home/someone/.var/app/app.vellamor.Vellamor/config/Vellamor/"
              "app.vellamor.Vellamor.ini");
  }
  {
    ScopedVariable workspace("VELLAMOR_WORKSPACE", "");
    EXPECT_FALSE(SandboxMigration::locations().has_value());
  }
  {
    ScopedVariable workspace("VELLAMOR_WORKSPACE", nullptr);
    ScopedVariable sandboxed("FLATPAK_ID", "app.vellamor.Vellamor");
    EXPECT_FALSE(SandboxMigration::locations().has_value());
  }
}

}  // namespace
}  // namespace vellamor
