/*
 * Checks what FileLock does with whatever already stands at its path. Each row prepares a fresh
 * temporary folder, tries the lock through inChild, and reads back a string: "locked", or "threw:
 * " followed by the error. A missing file and an ordinary file can be locked, while links and
 * folders are refused.
 */
#include "kit/platform/FileLock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "kit/base/VellamorError.h"
#include "tests/kit/store/StoreTestSupport.h"
#include "tests/support/InChild.h"

namespace vellamor {
namespace {

namespace fs = std::filesystem;
using testing::inChild;
using testing::TempFolder;
using testing::writeText;

TEST(FileLock, WhatStandsAtThePath) {
  struct Case {
    const char* name;
    std::function<void(const fs::path& lock, const fs::path& folder)> prepare;
    bool locks;
  };
  const Case cases[] = {
      {"nothing: the file is made", [](const fs::path&, const fs::path&) {}, true},
      {"a file of an earlier run",
       [](const fs::path& lock, const fs::path&) { writeText(lock, ""); }, true},
      {"a link to nowhere",
       [](const fs::path& lock, const fs::path& folder) {
         // The link dangles, so opening it with creation allowed would make "nowhere" if the link
         // were followed. The last check of each row looks for that.
         fs::create_symlink(folder / "nowhere", lock);
       },
       false},
      {"a link to a file elsewhere",
       [](const fs::path& lock, const fs::path& folder) {
         writeText(folder / "elsewhere", "keep");
         fs::create_symlink(folder / "elsewhere", lock);
       },
       false},
      {"a folder", [](const fs::path& lock, const fs::path&) { fs::create_directory(lock); },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder temp;
    const fs::path lock = temp / ".vellamor.lock";
    c.prepare(lock, temp.path());
    const std::string said = inChild([&] {
      const FileLock held(lock, 3);
      return std::string("locked");
    });
    if (c.locks) {
      EXPECT_EQ(said, "locked");
    } else {
      // A match at position 0 means the text starts with "threw: ". The error must also quote the
      // lock's full path.
      EXPECT_EQ(said.rfind("threw: ", 0), 0u) << said;
      EXPECT_NE(said.find("\"" + lock.string() + "\""), std::string::npos) << said;
    }
    EXPECT_FALSE(fs::exists(temp / "nowhere")) << "a link was followed to make its target";
  }
}

}  // namespace
}  // namespace vellamor
