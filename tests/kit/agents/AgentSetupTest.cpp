// The project connection files: the strict merge that keeps everything else, the entry
// comparison, and the two-step save with its link checks, change check and atomic write.
#include "kit/agents/AgentSetup.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <optional>
#include <string>

#include "tests/kit/agents/AgentsTestSupport.h"

namespace vellamor {
namespace {

using AgentSetup::SetupError;
using testing::readText;
using testing::TempFolder;
using testing::writeText;
namespace fs = std::filesystem;

// The space in the path is deliberate test data: the command must stay one string, with the space
// kept.
const std::string app = "/opt/Vellamor Builds/bin/vellamor";

// The path is pasted into the JSON text without escaping, so it must not contain quotes or
// backslashes.
Json entryFor(const std::string& executable) {
  return Json::parse(R"({"type":"stdio","command":")" + executable + R"(","args":["--mcp"]})");
}

// One row of the merge table. In existing, no value means there is no file, while an empty string
// means a file with no bytes; both are accepted and lead to the same result.
struct MergeCase {
  const char* name;
  std::optional<std::string> existing;
  // The whole expected file as JSON, or nothing when the merge must refuse.
  std::optional<std::string> expected;
  bool replacesDifferentEntry = false;
};

class MergeTest : public ::testing::TestWithParam<MergeCase> {};

TEST_P(MergeTest, KeepsEverythingElseAndSetsTheEntry) {
  const MergeCase& c = GetParam();
  // A row without an expected file must be refused. The merge's result is ignored, because getting
  // past the call is already the failure.
  if (!c.expected) {
    try {
      AgentSetup::mergedConfiguration(c.existing, app);
      FAIL() << "merged what it should refuse";
    } catch (const SetupError& error) {
      EXPECT_EQ(error.which(), SetupError::Case::invalidConfiguration);
    }
    return;
  }
  const AgentSetup::Merged merged = AgentSetup::mergedConfiguration(c.existing, app);
  Json expected = Json::parse(*c.expected);
  // The rows leave the vellamor entry out of the expected file and it is added here. An accepted
  // row must therefore have an mcpServers object in its expected text, even an empty one, or find
  // has nothing to set the entry in.
  expected.find("mcpServers")->set("vellamor", entryFor(app));
  // Both sides are compared as parsed trees, so indentation plays no part here. MergeOutputTest
  // checks the layout.
  EXPECT_EQ(Json::parse(merged.bytes), expected) << merged.bytes;
  EXPECT_EQ(merged.replacesDifferentEntry, c.replacesDifferentEntry);
}

// A wrong shape is treated by where it sits. A root or an mcpServers that is not an object is
// refused, but a vellamor entry that is not an object, such as "old", is replaced and flagged. The
// same members in another order count as the same entry, while one extra member, even an empty
// env, counts as a different one. Comments and trailing commas are refused, since the merge reads
// strict JSON.
INSTANTIATE_TEST_SUITE_P(
    Configurations, MergeTest,
    ::testing::Values(
        MergeCase{"noFile", std::nullopt, R"({"mcpServers":{}})"},
        MergeCase{"emptyFile", std::string(), R"({"mcpServers":{}})"},
        MergeCase{
            "othersKept",
            R"({"zeta":[1,2.50],"mcpServers":{"git":{"command":"git-mcp","env":{"A":"1"}}},"alpha":true})",
            R"({"zeta":[1,2.50],"mcpServers":{"git":{"command":"git-mcp","env":{"A":"1"}}},"alpha":true})"},
        MergeCase{"noServersMember", R"({"theme":"dark"})", R"({"theme":"dark","mcpServers":{}})"},
        MergeCase{"sameEntry",
                  R"({"mcpServers":{"vellamor":{"args":["--mcp"],"command":")" + app +
                      R"(","type":"stdio"}}})",
                  R"({"mcpServers":{}})", false},
        MergeCase{
            "otherCopyOfTheApp",
            R"({"mcpServers":{"vellamor":{"type":"stdio","command":"/usr/bin/vellamor","args":["--mcp"]}}})",
            R"({"mcpServers":{}})", true},
        MergeCase{"entryWithExtraMember",
                  R"({"mcpServers":{"vellamor":{"type":"stdio","command":")" + app +
                      R"(","args":["--mcp"],"env":{}}}})",
                  R"({"mcpServers":{}})", true},
        MergeCase{"entryNotAnObject", R"({"mcpServers":{"vellamor":"old"}})",
                  R"({"mcpServers":{}})", true},
        MergeCase{"serversAnArray", R"({"mcpServers":[]})", std::nullopt},
        MergeCase{"rootAnArray", R"([{"mcpServers":{}}])", std::nullopt},
        MergeCase{"rootAString", R"("mcpServers")", std::nullopt},
        MergeCase{"comment", "{\n// mine\n\"mcpServers\":{}}", std::nullopt},
        MergeCase{"trailingComma", R"({"mcpServers":{},})", std::nullopt},
        MergeCase{"notJSON", "mcpServers = {}", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// The input has b before a and d before c, so the order checks pass only if keys are sorted at
// both levels. The new mcpServers member has to take its sorted place after b as well.
TEST(MergeOutputTest, IsPrettyWithSortedKeysAndReadablePaths) {
  const std::string merged =
      AgentSetup::mergedConfiguration(std::string(R"({"b":1,"a":{"d":2,"c":3}})"), app).bytes;
  // Looks at the raw text, because parsing would hide the spacing and the escapes. A slash may
  // legally be written as \/ in JSON, which would make the path hard to read in the file.
  EXPECT_NE(merged.find("\"command\": \"/opt/Vellamor Builds/bin/vellamor\""), std::string::npos)
      << merged;
  EXPECT_EQ(merged.find("\\/"), std::string::npos);
  EXPECT_LT(merged.find("\"a\""), merged.find("\"b\""));
  EXPECT_LT(merged.find("\"c\""), merged.find("\"d\""));
  EXPECT_LT(merged.find("\"b\""), merged.find("\"mcpServers\""));
  EXPECT_NE(merged.find("\n  "), std::string::npos);
  // The text ends at its last brace, with no newline after it.
  EXPECT_NE(merged.back(), '\n');
}

// The entry printed with indentation and parsed again must not differ. A default-built Json, one
// more argument and an array in place of the object must all differ.
TEST(EntryDiffersTest, ComparesJSONTrees) {
  const Json entry = entryFor(app);
  EXPECT_FALSE(AgentSetup::entryDiffers(Json::parse(entry.dump({.pretty = true})), entry));
  EXPECT_TRUE(AgentSetup::entryDiffers(Json(), entry));
  EXPECT_TRUE(AgentSetup::entryDiffers(
      Json::parse(R"({"type":"stdio","command":")" + app + R"(","args":["--mcp","-v"]})"), entry));
  EXPECT_TRUE(AgentSetup::entryDiffers(Json::parse(R"(["stdio"])"), entry));
}

TEST(SetupErrorTest, EachCaseHasItsSentence) {
  const std::pair<SetupError::Case, const char*> cases[] = {
      {SetupError::Case::invalidConfiguration,
       "The existing configuration isn\u2019t a valid MCP configuration, so Vellamor left it "
       "unchanged."},
      {SetupError::Case::unsafeFile,
       "Choose a folder whose configuration is a regular file, not a link or folder."},
      {SetupError::Case::changedFile,
       "The project\u2019s configuration changed while saving. Try again."},
      {SetupError::Case::exportFailed,
       "Vellamor couldn\u2019t save the Claude extension. Choose another location and try "
       "again."},
      {SetupError::Case::noAnswer,
       "Vellamor didn\u2019t answer. Quit and reopen it, then try again."},
  };
  for (const auto& [which, sentence] : cases) {
    const SetupError error(which);
    // Compares the characters; a plain comparison of the two char pointers would compare
    // addresses.
    EXPECT_STREQ(error.what(), sentence);
    EXPECT_EQ(error.which(), which);
  }
}

TEST(ExecutablePathTest, IsTheRunningProgram) {
  const std::string path = AgentSetup::executablePath();
  EXPECT_TRUE(fs::path(path).is_absolute());
  // Ties the test to the name of the test program: if that binary is renamed, this line must
  // follow.
  EXPECT_EQ(fs::path(path).filename(), "kit_tests");
}

// Gives each test a temporary folder with an empty project in it. The project's name, budget, is
// part of the sentences the tests expect.
class ProjectSaveTest : public ::testing::Test {
 protected:
  // Members are built before the constructor's body runs, so temp_ is ready here although it is
  // declared further down.
  ProjectSaveTest() { fs::create_directory(folder()); }
  fs::path folder() const { return temp_ / "budget"; }

  TempFolder temp_;
};

// The plain path through both steps. prepareProjectSave reads and merges, and finishProjectSave
// writes and returns the sentence to show; the false selects the Claude Code file.
TEST_F(ProjectSaveTest, WritesANewFileAndSaysWhere) {
  const auto save = AgentSetup::prepareProjectSave(folder(), false, app);
  // No first reading records that there was no file. The second step compares against this, so it
  // must stay distinct from an empty file.
  EXPECT_FALSE(save.firstReading);
  EXPECT_FALSE(save.merged.replacesDifferentEntry);
  EXPECT_EQ(AgentSetup::finishProjectSave(save),
            "Saved to budget/.mcp.json. Start a new Claude Code session in that folder.");
  Json expected = Json::parse(R"({"mcpServers":{}})");
  expected.find("mcpServers")->set("vellamor", entryFor(app));
  EXPECT_EQ(Json::parse(readText(folder() / ".mcp.json")), expected);
}

TEST_F(ProjectSaveTest, GeminiGetsItsFolderMadeAndKeepsItsSettings) {
  fs::create_directory(folder() / ".gemini");
  writeText(folder() / ".gemini" / "settings.json", R"({"theme":"GitHub"})");
  const auto save = AgentSetup::prepareProjectSave(folder(), true, app);
  EXPECT_EQ(AgentSetup::finishProjectSave(save),
            "Saved to budget/.gemini/settings.json. Start a new Gemini CLI session in that "
            "folder.");
  // The older setting must survive next to the new entry, which shows that the existing file was
  // merged and not replaced.
  const Json written = Json::parse(readText(folder() / ".gemini" / "settings.json"));
  EXPECT_EQ(written.find("theme")->asString(), "GitHub");
  EXPECT_EQ(*written.find("mcpServers")->find("vellamor"), entryFor(app));

  // This project has no .gemini folder, so the save has to create the folder before it can write
  // the settings.
  const fs::path fresh = temp_ / "fresh";
  fs::create_directory(fresh);
  AgentSetup::finishProjectSave(AgentSetup::prepareProjectSave(fresh, true, app));
  EXPECT_TRUE(fs::is_regular_file(fresh / ".gemini" / "settings.json"));
}

// 0640 is unlike the usual 0644 or 0600 of a new file, so a replacement that did not copy the old
// mode would show here.
TEST_F(ProjectSaveTest, KeepsTheFilePermissions) {
  writeText(folder() / ".mcp.json", "{}");
  ::chmod((folder() / ".mcp.json").c_str(), 0640);
  AgentSetup::finishProjectSave(AgentSetup::prepareProjectSave(folder(), false, app));
  EXPECT_EQ(testing::modeOf(folder() / ".mcp.json"), 0640u);
  // Nothing but the file is left in the folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder()), fs::directory_iterator()), 1);
}

// Each arrangement puts something other than a regular file, or a linked folder, on the path to
// the configuration. The first step must refuse all of them before anything is written.
TEST_F(ProjectSaveTest, RefusesLinksFoldersAndDevices) {
  // The link target holds valid JSON, so the link itself is the one reason to refuse. Its bytes
  // are checked at the end to show that nothing was written through a link.
  const fs::path elsewhere = temp_ / "elsewhere.json";
  writeText(elsewhere, "{}");
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> arrange;
    bool forGemini;
  };
  const Case cases[] = {
      {"fileIsLinkToRegularFile",
       [&](const fs::path& f) { fs::create_symlink(elsewhere, f / ".mcp.json"); }, false},
      {"fileIsFolder", [](const fs::path& f) { fs::create_directory(f / ".mcp.json"); }, false},
      {"fileIsPipe", [](const fs::path& f) { ::mkfifo((f / ".mcp.json").c_str(), 0600); }, false},
      {"geminiFolderIsLink",
       [&](const fs::path& f) { fs::create_directory_symlink(temp_.path(), f / ".gemini"); }, true},
      {"geminiFileIsLink",
       [&](const fs::path& f) {
         // Here the folder is real and the file is the link, the reverse of the case before.
         // Together the two cover both parts of the path.
         fs::create_directory(f / ".gemini");
         fs::create_symlink(elsewhere, f / ".gemini" / "settings.json");
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A project folder of its own for each case, so what one case creates cannot affect the next.
    const fs::path project = temp_ / c.name;
    fs::create_directory(project);
    c.arrange(project);
    try {
      AgentSetup::prepareProjectSave(project, c.forGemini, app);
      ADD_FAILURE() << "saved through " << c.name;
    } catch (const SetupError& error) {
      EXPECT_EQ(error.which(), SetupError::Case::unsafeFile);
    }
  }
  EXPECT_EQ(readText(elsewhere), "{}");
}

// The first step finds no file and succeeds, and the link appears afterwards. The second step must
// therefore look at the path again, and it reports the link as unsafe, not merely as changed.
TEST_F(ProjectSaveTest, ALinkAppearingBeforeTheWriteIsRefused) {
  const auto save = AgentSetup::prepareProjectSave(folder(), false, app);
  const fs::path elsewhere = temp_ / "elsewhere.json";
  writeText(elsewhere, "{}");
  fs::create_symlink(elsewhere, folder() / ".mcp.json");
  try {
    AgentSetup::finishProjectSave(save);
    FAIL();
  } catch (const SetupError& error) {
    EXPECT_EQ(error.which(), SetupError::Case::unsafeFile);
  }
  EXPECT_EQ(readText(elsewhere), "{}");
}

// The file is altered between the two steps. The second step must notice, refuse and leave
// whatever is there now.
TEST_F(ProjectSaveTest, AChangeBetweenTheReadingsLeavesTheFileAlone) {
  struct Case {
    const char* name;
    std::optional<std::string> before;     // nothing: no file at first
    std::optional<std::string> meanwhile;  // nothing: the file is deleted
  };
  // "created" and "emptiedFileRefilled" both end with {}, but start from no file and from an empty
  // file. Neither start may be mistaken for an unchanged file.
  const Case cases[] = {
      {"rewritten", std::string(R"({"mcpServers":{}})"), std::string(R"({"mcpServers":{"x":{}}})")},
      {"created", std::nullopt, std::string("{}")},
      {"deleted", std::string("{}"), std::nullopt},
      {"emptiedFileRefilled", std::string(), std::string("{}")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = folder() / ".mcp.json";
    // The cases share one folder, so the file left by the previous case is removed first. Removing
    // a file that is not there is no error.
    fs::remove(file);
    if (c.before) writeText(file, *c.before);
    const auto save = AgentSetup::prepareProjectSave(folder(), false, app);
    if (c.meanwhile) {
      writeText(file, *c.meanwhile);
    } else {
      fs::remove(file);
    }
    try {
      AgentSetup::finishProjectSave(save);
      ADD_FAILURE() << "wrote over a changed file";
    } catch (const SetupError& error) {
      EXPECT_EQ(error.which(), SetupError::Case::changedFile);
    }
    // In the deleted case this means that the refused save did not bring the file back.
    EXPECT_EQ(fs::exists(file), c.meanwhile.has_value());
    if (c.meanwhile) {
      EXPECT_EQ(readText(file), *c.meanwhile);
    }
  }
}

TEST_F(ProjectSaveTest, AnInvalidFileIsLeftByteForByte) {
  const std::string text = "{\"mcpServers\": {}, // mine\n}";
  writeText(folder() / ".mcp.json", text);
  // The comment inside makes the text invalid as strict JSON, so the first step throws and there
  // is nothing to hand to the second one.
  EXPECT_THROW(AgentSetup::prepareProjectSave(folder(), false, app), SetupError);
  EXPECT_EQ(readText(folder() / ".mcp.json"), text);
}

}  // namespace
}  // namespace vellamor
