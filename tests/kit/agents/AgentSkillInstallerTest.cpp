// The agent skill: front matter and versions, each agent's status from its folders and
// Claude Code's plugins, and installs that never leave half a folder behind.
#include "kit/agents/AgentSkillInstaller.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include "tests/kit/agents/AgentsTestSupport.h"
#include "tests/support/Unprivileged.h"

namespace vellamor {
namespace {

using testing::readText;
using testing::TempFolder;
using testing::writeText;
namespace fs = std::filesystem;
using Agent = AgentSkillInstaller::Agent;
using Kind = AgentSkillInstaller::State::Kind;
using FrontMatter = AgentSkillInstaller::FrontMatter;

// expected holds the name and then the version, and {} in either place means that the text gives
// no such value.
struct FrontMatterCase {
  const char* name;
  std::string text;
  FrontMatter expected;
};

class FrontMatterTest : public ::testing::TestWithParam<FrontMatterCase> {};

TEST_P(FrontMatterTest, ReadsNameAndMetadataVersion) {
  EXPECT_EQ(AgentSkillInstaller::frontMatter(GetParam().text), GetParam().expected);
}

// A version counts only when it is indented inside the metadata block, and a blank line or an
// indented line without a value ends that block. In "usual" the 9 comes after the closing dashes
// and is ignored, so 1.4.2 stands. Of repeated keys the last one wins, and a value keeps its own
// colons. Spaces and tabs around the opening dashes are allowed but a carriage return is not, so a
// file with \r\n line ends yields nothing.
INSTANTIATE_TEST_SUITE_P(
    Texts, FrontMatterTest,
    ::testing::Values(
        FrontMatterCase{"usual",
                        "---\nname: vellamor-mcp\ndescription: Money: tools\nmetadata:\n  author: "
                        "x\n  version: 1.4.2\n---\n# Body\nversion: 9\n",
                        {"vellamor-mcp", "1.4.2"}},
        FrontMatterCase{"quotedValues",
                        "---\nname: \"vellamor-mcp\"\nmetadata:\n\tversion: '2.0'\n",
                        {"vellamor-mcp", "2.0"}},
        FrontMatterCase{"topLevelVersionIsNotIt", "---\nname: a\nversion: 3\n---\n", {"a", {}}},
        FrontMatterCase{"versionUnderAnotherKey",
                        "---\nname: a\nother:\n  version: 3\nmetadata:\n  version: 4\n",
                        {"a", "4"}},
        FrontMatterCase{
            "blankLineEndsMetadata", "---\nmetadata:\n  a: b\n\n  version: 5\n---\n", {{}, {}}},
        FrontMatterCase{"bareMetadataLine", "---\nmetadata\n  version: 6\n", {{}, "6"}},
        FrontMatterCase{"metadataWithValueIsNoBlock", "---\nmetadata: x\n  version: 6\n", {{}, {}}},
        FrontMatterCase{
            "indentedWithoutValueEndsBlock", "---\nmetadata:\n  nested:\n  version: 7\n", {{}, {}}},
        FrontMatterCase{"laterValuesWin",
                        "---\nname: a\nname: b\nmetadata:\n  version: 1\n  version: 2\n",
                        {"b", "2"}},
        FrontMatterCase{"valueWithColons", "---\nname: a:b: c\n", {"a:b: c", {}}},
        FrontMatterCase{"leadingColon", "---\n:name: x\n", {"x", {}}},
        FrontMatterCase{"unclosedBlockStillCounts", "---\nname: z", {"z", {}}},
        FrontMatterCase{"firstLineNotDashes", "\n---\nname: a\n---\n", {{}, {}}},
        FrontMatterCase{"dashesWithBlanks", "  ---\t\nname: a\n", {"a", {}}},
        FrontMatterCase{"carriageReturns", "---\r\nname: vellamor-mcp\r\n---\r\n", {{}, {}}},
        FrontMatterCase{"empty", "", {{}, {}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The result is -1, 0 or 1. Pieces are compared as numbers, so 1.10 is above 1.9, and missing
// pieces count as 0, so 1.2 equals 1.2.0. Empty pieces are dropped, which makes 1..2 equal to 1.2.
// A piece that is not wholly a number counts as 0: 1.2a is read as 1.0.
TEST(CompareVersionsTest, ComparesPieceByPiece) {
  struct Case {
    const char* a;
    const char* b;
    int expected;
  };
  const Case cases[] = {{"1.2", "1.2.0", 0},   {"1.10", "1.9", 1}, {"1.9", "1.10", -1},
                        {"2", "10", -1},       {"1..2", "1.2", 0}, {"1.2a", "1.0", 0},
                        {"1.x.3", "1.0.3", 0}, {"+2", "2", 0},     {"-1", "0", -1},
                        {"", "0.0", 0},        {"3.0.1", "3", 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(AgentSkillInstaller::compareVersions(c.a, c.b), c.expected) << c.a << " vs " << c.b;
  }
}

// The copy that the app carries in these tests. Its version, 1.4.0, is the line between older and
// newer in the cases below.
const std::string skill =
    "---\nname: vellamor-mcp\ndescription: Vellamor's tools\nmetadata:\n  version: 1.4.0\n---\n"
    "Use the tools.\n";

// Keeps the home folder and the Trash inside one temporary folder. Home is created up front but
// the Trash is not, so a test can tell whether an install used it.
class SkillTest : public ::testing::Test {
 protected:
  SkillTest() { fs::create_directories(home()); }
  fs::path home() const { return temp_ / "home"; }
  fs::path trash() const { return temp_ / "Trash"; }
  // Builds a new installer on each call, so two calls in a test share nothing but what is on disk.
  // Without a licence text no LICENSE file is written, and the fixed clock gives the Trash entries
  // a known date.
  AgentSkillInstaller installer(std::optional<std::string> license = std::nullopt) const {
    return AgentSkillInstaller(skill, std::move(license), home(), trash(),
                               Clock::fixed(*parseISO8601("2026-03-01T12:00:00Z")));
  }
  // Joins the names under home and adds the skill's own folder name, so the result is the skill
  // folder and not the folder that holds it.
  fs::path skillIn(std::initializer_list<std::string_view> folder) const {
    fs::path path = home();
    for (std::string_view name : folder) path /= name;
    return path / "vellamor-mcp";
  }
  void put(const fs::path& folder, const std::string& text) const {
    fs::create_directories(folder);
    writeText(folder / "SKILL.md", text);
  }

  TempFolder temp_;
};

// Equal bytes mean installed. Otherwise the name must match exactly, letter case included, or the
// folder counts as a different skill. With the right name the version decides: lower than 1.4.0 or
// absent offers an update, while equal or higher is left as installed, so 1.4 and 1.10.0 both
// pass. A folder without SKILL.md also offers an update.
TEST_F(SkillTest, StateOfAnExistingFolder) {
  struct Case {
    const char* name;
    std::optional<std::string> installed;  // nothing: no SKILL.md
    Kind expected;
  };
  const Case cases[] = {
      {"sameBytes", skill, Kind::installed},
      {"noSkillFile", std::nullopt, Kind::updateAvailable},
      {"older", "---\nname: vellamor-mcp\nmetadata:\n  version: 1.3.9\n---\nold",
       Kind::updateAvailable},
      {"sameVersionOtherBytes", "---\nname: vellamor-mcp\nmetadata:\n  version: 1.4\n---\nx",
       Kind::installed},
      {"newer", "---\nname: vellamor-mcp\nmetadata:\n  version: 1.10.0\n---\n", Kind::installed},
      {"noVersion", "---\nname: vellamor-mcp\n---\n", Kind::updateAvailable},
      {"otherSkill", "---\nname: budget-helper\nmetadata:\n  version: 9\n---\n",
       Kind::differentVersion},
      {"otherLetterCase", "---\nname: Vellamor-MCP\n---\n", Kind::differentVersion},
      {"noFrontMatter", "# Notes\n", Kind::differentVersion},
      {"crlf", "---\r\nname: vellamor-mcp\r\nmetadata:\r\n  version: 1.4.0\r\n---\r\n",
       Kind::differentVersion},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = temp_ / c.name;
    fs::create_directories(folder);
    if (c.installed) writeText(folder / "SKILL.md", *c.installed);
    EXPECT_EQ(installer().state(folder).kind, c.expected);
  }
  // An app copy without front matter still counts as installed when the bytes match.
  const fs::path bare = temp_ / "bare";
  fs::create_directories(bare);
  writeText(bare / "SKILL.md", "plain");
  // "plain" has no name to compare, so judging by front matter first would call this a different
  // skill. The byte comparison has to come before it.
  EXPECT_EQ(AgentSkillInstaller("plain", {}, home(), trash()).state(bare).kind, Kind::installed);
}

// Starts with an empty home and adds copies one at a time, to show which folder is reported when
// several could be.
TEST_F(SkillTest, StatusesFollowTheSearchOrder) {
  auto statuses = installer().statuses();
  ASSERT_EQ(statuses.size(), 3u);
  for (const auto& status : statuses) {
    EXPECT_EQ(status.state.kind, Kind::notInstalled);
    EXPECT_FALSE(status.agentFound);
  }
  // Without any copy the status still gives a location, the folder an install would use: Claude
  // Code's own, and the shared .agents folder for the other two.
  EXPECT_EQ(statuses[0].location, skillIn({".claude", "skills"}));
  EXPECT_FALSE(statuses[0].shared);
  EXPECT_EQ(statuses[1].location, skillIn({".agents", "skills"}));
  EXPECT_TRUE(statuses[1].shared);
  EXPECT_TRUE(statuses[2].shared);

  // Codex with copies in both of its folders reports the shared one.
  put(skillIn({".codex", "skills"}), "---\nname: vellamor-mcp\nmetadata:\n  version: 1.0\n---\n");
  // The copy in Codex's own folder is reported while the shared folder has none. Its version 1.0
  // is below 1.4.0, so an update is offered.
  auto codex = installer().status(Agent::codex);
  EXPECT_EQ(codex.location, skillIn({".codex", "skills"}));
  EXPECT_EQ(codex.state.kind, Kind::updateAvailable);
  EXPECT_FALSE(codex.shared);
  EXPECT_TRUE(codex.agentFound);
  put(skillIn({".agents", "skills"}), skill);
  codex = installer().status(Agent::codex);
  // The older copy in .codex is still there, but the shared one is looked at first and hides it.
  EXPECT_EQ(codex.location, skillIn({".agents", "skills"}));
  EXPECT_EQ(codex.state.kind, Kind::installed);
  EXPECT_TRUE(codex.shared);
  const auto gemini = installer().status(Agent::gemini);
  EXPECT_EQ(gemini.state.kind, Kind::installed);
  EXPECT_TRUE(gemini.shared);
  // The shared skill serves Gemini too, yet a shared folder is no sign that Gemini itself is
  // present.
  EXPECT_FALSE(gemini.agentFound);

  // Gemini's own deepest folder is found too.
  fs::remove_all(home() / ".agents");
  // The shared folder was removed just above, so this copy can be reported. Its text has no front
  // matter and therefore counts as a different skill.
  put(skillIn({".gemini", "config", "skills"}), "other");
  EXPECT_EQ(installer().status(Agent::gemini).location, skillIn({".gemini", "config", "skills"}));
  EXPECT_EQ(installer().status(Agent::gemini).state.kind, Kind::differentVersion);
  EXPECT_TRUE(installer().status(Agent::gemini).agentFound);
}

// The link's target does not exist, so a check that follows links would report nothing there. The
// link itself must count as an existing skill folder without SKILL.md, or the install would run
// into it.
TEST_F(SkillTest, ADanglingLinkIsAFoundSkillThatInstallingReplaces) {
  fs::create_directories(home() / ".claude" / "skills");
  fs::create_directory_symlink(temp_ / "gone", skillIn({".claude", "skills"}));
  const auto status = installer().status(Agent::claudeCode);
  EXPECT_EQ(status.state.kind, Kind::updateAvailable);
  EXPECT_TRUE(status.agentFound);
  installer().install(Agent::claudeCode, false);
  EXPECT_FALSE(fs::is_symlink(skillIn({".claude", "skills"})));
  EXPECT_EQ(readText(skillIn({".claude", "skills"}) / "SKILL.md"), skill);
  // The link itself went to the Trash. symlink_status is needed because the link still points
  // nowhere.
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(trash() / "files" / "vellamor-mcp")));
}

// Claude Code can also get the skill from a plugin, which is read from its registry file. The
// plugin is reported when there is no skill folder of the user's own.
TEST_F(SkillTest, ClaudePluginsProvideTheSkillOnlyWithoutAFolder) {
  const fs::path registry = home() / ".claude" / "plugins" / "installed_plugins.json";
  fs::create_directories(registry.parent_path());
  const fs::path pluginRoot = temp_ / "plugin-root";
  // The plugin's folder lies outside home and is reached through installPath alone. Its SKILL.md
  // holds just "x", so the skill's presence counts and not its content.
  put(pluginRoot / "skills" / "vellamor-mcp", "x");
  struct Case {
    const char* name;
    std::string registry;
    std::optional<std::string> plugin;
  };
  // The part before the @ must be the skill's name or end with a hyphen and that name; merely
  // containing it is not enough. Otherwise an installPath that holds the skill counts, and
  // "byInstallPath" puts it in the second element to show that the whole list is searched. A
  // registry that cannot be parsed gives no plugin and no error.
  const Case cases[] = {
      {"byName", R"({"plugins":{"vellamor-mcp@market":[]}})", "vellamor-mcp"},
      {"bySuffix", R"({"plugins":{"harrowfen-vellamor-mcp@x":{}}})", "harrowfen-vellamor-mcp"},
      {"byInstallPath",
       R"({"plugins":{"money@m":[{"scope":"user"},{"installPath":")" + pluginRoot.string() +
           R"("}]}})",
       "money"},
      {"installPathWithoutSkill", R"({"plugins":{"money@m":[{"installPath":"/nowhere"}]}})",
       std::nullopt},
      {"nameOnlyContainsIt", R"({"plugins":{"vellamor-mcp-extra@m":[]}})", std::nullopt},
      {"pluginsNotAnObject", R"({"plugins":["vellamor-mcp"]})", std::nullopt},
      {"malformed", "{plugins", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeText(registry, c.registry);
    EXPECT_EQ(installer().pluginState(), c.plugin);
    const auto status = installer().status(Agent::claudeCode);
    // Compares the whole state, so the plugin's name must be carried along with the kind.
    EXPECT_EQ(status.state, (c.plugin ? AgentSkillInstaller::State{Kind::plugin, *c.plugin}
                                      : AgentSkillInstaller::State{Kind::notInstalled, {}}));
  }
  // With a real folder in place the same registry no longer matters, and the folder's own state is
  // reported.
  put(skillIn({".claude", "skills"}), skill);
  writeText(registry, R"({"plugins":{"vellamor-mcp@market":[]}})");
  EXPECT_EQ(installer().status(Agent::claudeCode).state.kind, Kind::installed);
}

TEST_F(SkillTest, InstallWritesTheSkillAndTheLicence) {
  // Gemini's install goes to the shared folder, which is why Codex is reported as installed
  // further down without an install of its own.
  const fs::path folder = installer("MIT licence\n").install(Agent::gemini, false);
  EXPECT_EQ(folder, skillIn({".agents", "skills"}));
  EXPECT_EQ(readText(folder / "SKILL.md"), skill);
  EXPECT_EQ(readText(folder / "LICENSE"), "MIT licence\n");
  EXPECT_EQ(installer().status(Agent::codex).state.kind, Kind::installed);
  // Nothing but the skill folder is left in the skills folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.parent_path()), fs::directory_iterator()),
            1);

  const fs::path claude = installer().install(Agent::claudeCode, false);
  EXPECT_EQ(claude, skillIn({".claude", "skills"}));
  // This installer was made without a licence text, so the file is left out and not written empty.
  EXPECT_FALSE(fs::exists(claude / "LICENSE"));
}

// Replacing is allowed and a licence is supplied, yet matching bytes end the install before
// anything moves. The user's notes stay, no LICENSE appears and the Trash is not even created.
TEST_F(SkillTest, InstallingOverTheCurrentSkillChangesNothing) {
  put(skillIn({".claude", "skills"}), skill);
  writeText(skillIn({".claude", "skills"}) / "notes.txt", "mine");
  installer("L").install(Agent::claudeCode, true);
  EXPECT_EQ(readText(skillIn({".claude", "skills"}) / "notes.txt"), "mine");
  EXPECT_FALSE(fs::exists(skillIn({".claude", "skills"}) / "LICENSE"));
  EXPECT_FALSE(fs::exists(trash()));
}

// An older version of the same skill needs no permission to be replaced, so false is enough. The
// old folder is kept in the Trash with an info file that records where it came from and when.
TEST_F(SkillTest, AnUpdateMovesTheOldFolderToTheTrash) {
  const std::string old = "---\nname: vellamor-mcp\nmetadata:\n  version: 1.0\n---\nold\n";
  put(skillIn({".agents", "skills"}), old);
  installer().install(Agent::codex, false);
  EXPECT_EQ(readText(skillIn({".agents", "skills"}) / "SKILL.md"), skill);
  EXPECT_EQ(readText(trash() / "files" / "vellamor-mcp" / "SKILL.md"), old);
  const std::string info = readText(trash() / "info" / "vellamor-mcp.trashinfo");
  // The header line with its newline is 13 characters and "Path=" is 5, which makes the 18
  // compared here.
  EXPECT_EQ(info.substr(0, 18), "[Trash Info]\nPath=");
  EXPECT_NE(info.find(skillIn({".agents", "skills"}).string()), std::string::npos);
  // The installer's clock stands at 12:00 UTC, and the date is written in a zone five hours behind
  // it, which gives 07:00.
  EXPECT_NE(info.find("\nDeletionDate=2026-03-01T07:00:00\n"), std::string::npos) << info;

  // A second update of the same name gets its own Trash entry.
  put(skillIn({".agents", "skills"}), old);
  installer().install(Agent::codex, false);
  // The name is already taken in the Trash, so the new entry gets .2. The folder and its info file
  // must carry the same name to belong together.
  EXPECT_TRUE(fs::exists(trash() / "files" / "vellamor-mcp.2" / "SKILL.md"));
  EXPECT_TRUE(fs::exists(trash() / "info" / "vellamor-mcp.2.trashinfo"));
}

TEST_F(SkillTest, ADifferentSkillIsReplacedOnlyWhenAllowed) {
  const std::string theirs = "---\nname: someone-else\n---\n";
  put(skillIn({".claude", "skills"}), theirs);
  try {
    // Without permission the install throws, and the error carries the folder so that the caller
    // can name it and offer to replace it.
    installer().install(Agent::claudeCode, false);
    FAIL();
  } catch (const AgentSkillInstaller::DifferentVersion& error) {
    EXPECT_EQ(error.folder(), skillIn({".claude", "skills"}));
    EXPECT_EQ(std::string(error.what()), "A different skill is already in " +
                                             skillIn({".claude", "skills"}).string() +
                                             ". Choose Replace to use this one.");
  }
  EXPECT_EQ(readText(skillIn({".claude", "skills"}) / "SKILL.md"), theirs);
  // One entry means that the refusal left no staging folder beside the other skill.
  EXPECT_EQ(std::distance(fs::directory_iterator(home() / ".claude" / "skills"),
                          fs::directory_iterator()),
            1);

  // The same call with true goes through, and the other skill is moved to the Trash, not deleted.
  installer().install(Agent::claudeCode, true);
  EXPECT_EQ(readText(skillIn({".claude", "skills"}) / "SKILL.md"), skill);
  EXPECT_EQ(readText(trash() / "files" / "vellamor-mcp" / "SKILL.md"), theirs);
}

TEST_F(SkillTest, WithoutATrashTheOldFolderIsMovedAside) {
  // A file where the Trash folder would be: nothing can go there.
  writeText(trash(), "");
  put(skillIn({".agents", "skills"}), "---\nname: other\n---\n");
  // With the Trash blocked, the install must still succeed and must still keep the old folder.
  installer().install(Agent::gemini, true);
  EXPECT_EQ(readText(skillIn({".agents", "skills"}) / "SKILL.md"), skill);
  int movedAside = 0;
  for (const auto& entry : fs::directory_iterator(home() / ".agents" / "skills")) {
    const std::string name = entry.path().filename().string();
    // The old folder stays next to the new one under a hidden name. The part after the prefix
    // varies, so the test matches the prefix and counts the hits.
    if (name.starts_with(".vellamor-mcp-replaced-")) {
      ++movedAside;
      EXPECT_EQ(readText(entry.path() / "SKILL.md"), "---\nname: other\n---\n");
    }
  }
  EXPECT_EQ(movedAside, 1);
}

TEST_F(SkillTest, AFailedInstallLeavesNoStagingAndTheOldFolder) {
  const std::string old = "---\nname: vellamor-mcp\nmetadata:\n  version: 0.9\n---\n";
  put(skillIn({".claude", "skills"}), old);
  ::chmod((home() / ".claude" / "skills").c_str(), 0555);
  // Permission bits do not stop root, so the install runs without privileges for the read-only
  // folder to have an effect. The outcome comes back as a string and is checked outside; an empty
  // one means the install failed as it should.
  const std::string outcome = testing::withoutPrivileges([&]() -> std::string {
    try {
      installer().install(Agent::claudeCode, false);
    } catch (const VellamorError&) {
      return "";
    }
    return "installed into a read-only folder";
  });
  EXPECT_EQ(outcome, "");
  ::chmod((home() / ".claude" / "skills").c_str(), 0755);
  // The old skill must be intact, and the single entry checked below shows that nothing half-made
  // was left beside it.
  EXPECT_EQ(readText(skillIn({".claude", "skills"}) / "SKILL.md"), old);
  EXPECT_EQ(std::distance(fs::directory_iterator(home() / ".claude" / "skills"),
                          fs::directory_iterator()),
            1);
}

// A write that fails half-way (here: a file-size limit, which holds for every user):
// no staging folder is left and the old skill is untouched.
TEST_F(SkillTest, AWriteFailingMidInstallLeavesNoStagingAndTheOldFolder) {
  const std::string old = "---\nname: vellamor-mcp\nmetadata:\n  version: 0.9\n---\n";
  // Written before the limit is lowered, since the old skill's text is longer than 8 bytes as
  // well.
  put(skillIn({".claude", "skills"}), old);
  struct rlimit saved {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Going over the file-size limit raises SIGXFSZ, which by default ends the process. Once it is
  // ignored, the write returns an error that the installer can handle.
  const auto previous = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  // Eight bytes is less than the skill's text, so the file can be created but not completed. Just
  // the soft limit is lowered, which lets the process raise it again afterwards.
  small.rlim_cur = 8;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  // A failed EXPECT does not leave the test, so the limit and the signal handler are put back
  // below even when the install does not throw.
  EXPECT_THROW(installer().install(Agent::claudeCode, false), VellamorError);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);
  EXPECT_EQ(readText(skillIn({".claude", "skills"}) / "SKILL.md"), old);
  EXPECT_EQ(std::distance(fs::directory_iterator(home() / ".claude" / "skills"),
                          fs::directory_iterator()),
            1);
}

}  // namespace
}  // namespace vellamor
