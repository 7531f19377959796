// Finding and loading the window's module: where it is looked for, which place wins, and
// the sentences for a missing or broken module, down to the real program's exit status.
#include "app/cli/WindowModule.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "kit/base/VellamorError.h"

namespace vellamor {
namespace {

namespace fs = std::filesystem;

class WindowModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("window-module-" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_ / "beside");
    fs::create_directories(folder_ / "installed");
    fs::create_directories(folder_ / "folder-named-like-it" / WindowModule::fileName);
    std::ofstream(folder_ / "garbage.so") << "not an ELF file\n";
  }
  void TearDown() override { fs::remove_all(folder_); }

  // A place name used by the cases: a stand-in module, a file or nothing at all.
  fs::path place(const std::string& name) {
    if (name == "entry") return VELLAMOR_TEST_ENTRY_MODULE;
    if (name == "no-entry") return VELLAMOR_TEST_NO_ENTRY_MODULE;
    if (name == "garbage") return folder_ / "garbage.so";
    if (name == "folder") return folder_ / "folder-named-like-it" / WindowModule::fileName;
    return folder_ / name / WindowModule::fileName;  // absent
  }

  fs::path folder_;
};

TEST(WindowModuleCandidatesTest, BesideTheProgramThenTheInstallFolder) {
  const std::vector<fs::path> places = WindowModule::candidates("/opt/vellamor/bin/vellamor");
  ASSERT_EQ(places.size(), 2u);
  EXPECT_EQ(places[0], fs::path("/opt/vellamor/bin/libvellamor-window.so"));
  EXPECT_EQ(places[1], fs::path("/opt/vellamor/lib/vellamor/libvellamor-window.so"));
}

TEST_F(WindowModuleTest, LoadsTheFirstPlaceThatHoldsAModule) {
  struct Case {
    const char* name;
    std::vector<std::string> places;
    std::optional<VellamorError::Kind> error;  // else the stand-in's entry runs
    const char* sentence;                      // part of the error's sentence
  };
  const std::array cases{
      Case{"beside the program", {"entry", "absent"}, std::nullopt, ""},
      Case{"install folder when none beside", {"absent", "entry"}, std::nullopt, ""},
      Case{"a folder of that name is no module", {"folder", "entry"}, std::nullopt, ""},
      Case{"nowhere", {"absent", "installed"}, VellamorError::Kind::missing, "is missing"},
      Case{"the first found is used even if broken",
           {"no-entry", "entry"},
           VellamorError::Kind::invalid,
           "has no vellamor_window_main"},
      Case{"not a shared object", {"garbage"}, VellamorError::Kind::invalid, "could not be loaded"},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    std::vector<fs::path> places;
    for (const std::string& name : each.places) places.push_back(place(name));
    if (!each.error) {
      char name[] = "vellamor";
      char* argv[] = {name, nullptr};
      EXPECT_EQ(WindowModule::load(places)(1, argv), 41);
      continue;
    }
    try {
      WindowModule::load(places);
      ADD_FAILURE() << "loaded";
    } catch (const VellamorError& error) {
      EXPECT_EQ(error.kind(), *each.error);
      const std::string sentence = error.what();
      EXPECT_NE(sentence.find(each.sentence), std::string::npos) << sentence;
      // The sentence names where it looked or what it tried to load.
      EXPECT_NE(sentence.find(places.front().string()), std::string::npos) << sentence;
    }
  }
}

// The real program, copied to a folder without its module, asked for the window: one clear
// sentence on standard error and status 1, not a crash.
TEST_F(WindowModuleTest, ProgramWithoutItsModuleSaysSoAndFails) {
#ifndef VELLAMOR_WINDOW
  GTEST_SKIP() << "this build has no window";
#endif
  const fs::path program = folder_ / "beside" / "vellamor";
  fs::copy_file(VELLAMOR_EXECUTABLE, program);
  const std::string command = "env -i HOME='" + folder_.string() + "' VELLAMOR_WORKSPACE='" +
                              (folder_ / "workspace").string() + "' QT_QPA_PLATFORM=offscreen '" +
                              program.string() + "' 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  std::array<char, 512> buffer;
  while (size_t count = std::fread(buffer.data(), 1, buffer.size(), pipe)) {
    output.append(buffer.data(), count);
  }
  const int status = ::pclose(pipe);
  ASSERT_TRUE(WIFEXITED(status)) << output;
  EXPECT_EQ(WEXITSTATUS(status), 1) << output;
  EXPECT_NE(output.find("vellamor: The window module libvellamor-window.so is missing"),
            std::string::npos)
      << output;
  EXPECT_NE(output.find((folder_ / "lib" / "vellamor" / WindowModule::fileName).string()),
            std::string::npos)
      << output;
}

}  // namespace
}  // namespace vellamor
