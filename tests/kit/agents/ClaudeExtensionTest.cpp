// The Claude app extension: its manifest, the package as another zip reader sees it, a
// save that always removes its staging folder, and the entry script run by Node.js.
#include "kit/agents/ClaudeExtension.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "kit/agents/AgentSetup.h"
#include "kit/agents/ChildProcess.h"
#include "kit/agents/Zip.h"
#include "kit/mcp/ToolCatalogue.h"
#include "tests/kit/agents/AgentsTestSupport.h"

namespace vellamor {
namespace {

using AgentSetup::SetupError;
using testing::readText;
using testing::TempFolder;
using testing::writeScript;
using testing::writeText;
namespace fs = std::filesystem;

// Covers the extension from its parts up to its use: the manifest text, the zip writer's checksum
// and name rules, the saved package, and the entry script as a running process. The manifest and
// save tests share the app path, the icon and the fields from info(), so the package test can
// build the manifest again and compare its size with what Python lists. Saves are given a staging
// parent inside the test's own temporary folder, which must be empty afterwards. The script tests
// write the script to disk, run it under node through ChildProcess and judge it by its exit status
// and output file.
const std::string app = "/opt/Vellamor/bin/vellamor";
// A 1×1 PNG.
const std::string icon(
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x01\x00"
    "\x00\x00\x01\x08\x06\x00\x00\x00\x1f\x15\xc4\x89\x00\x00\x00\x0d\x49\x44\x41\x54\x78"
    "\x9c\x63\xf8\xcf\xc0\xf0\x1f\x00\x05\x00\x01\xff\x89\x99\x3d\x1d\x00\x00\x00\x00\x49"
    "\x45\x4e\x44\xae\x42\x60\x82",
    70);

// The version is a parameter because an empty one is a case of its own: the manifest then carries
// 0.1.0.
AgentSetup::ExtensionInfo info(std::string version = "2.3.1") {
  return {std::move(version),           "Harrowfen",
          "https://maker.example",      "https://maker.example/app",
          "https://maker.example/help", "https://maker.example/privacy"};
}

TEST(ExtensionManifestTest, DescribesTheServerAndEveryTool) {
  const std::string bytes = AgentSetup::extensionManifest(app, info());
  EXPECT_NE(bytes.find("\"VELLAMOR_APP_EXECUTABLE\": \"/opt/Vellamor/bin/vellamor\""),
            std::string::npos)
      << bytes;
  // Checked on the raw text, because a JSON parser reads \/ and / as the same character and would
  // hide escaped slashes.
  EXPECT_EQ(bytes.find("\\/"), std::string::npos);
  const Json manifest = Json::parse(bytes);
  // Counting the top-level keys makes an added or dropped key fail here even when no line below
  // names it.
  EXPECT_EQ(manifest.size(), 14u);
  EXPECT_EQ(manifest.find("manifest_version")->asString(), "0.3");
  EXPECT_EQ(manifest.find("name")->asString(), "vellamor");
  EXPECT_EQ(manifest.find("display_name")->asString(), "Vellamor");
  EXPECT_EQ(manifest.find("version")->asString(), "2.3.1");
  EXPECT_EQ(manifest.find("icon")->asString(), "icon.png");
  EXPECT_EQ(*manifest.find("author"),
            Json::parse(R"({"name":"Harrowfen","url":"https://maker.example"})"));
  EXPECT_EQ(*manifest.find("privacy_policies"),
            Json::parse(R"(["https://maker.example/privacy"])"));
  EXPECT_EQ(*manifest.find("server"), Json::parse(R"({"type":"node","entry_point":"server.js",
      "mcp_config":{"command":"node","args":["${__dirname}/server.js"],
      "env":{"VELLAMOR_APP_EXECUTABLE":"/opt/Vellamor/bin/vellamor"}}})"));
  EXPECT_EQ(*manifest.find("compatibility"),
            Json::parse(R"({"platforms":["linux"],"runtimes":{"node":">=18.0.0"}})"));
  EXPECT_NE(manifest.find("long_description")->asString().find("Anthropic under Claude's terms."),
            std::string::npos);

  const auto summaries = mcp::toolSummaries();
  const Json::Array& tools = manifest.find("tools")->asArray();
  // Stops the test on a mismatch, since the loop below uses one index for both lists.
  ASSERT_EQ(tools.size(), summaries.size());
  // Comparing with the catalogue alone would pass for any number of tools; the fixed count makes
  // adding or removing one a change that has to be made here too.
  EXPECT_EQ(tools.size(), 22u);
  for (std::size_t i = 0; i < tools.size(); ++i) {
    EXPECT_EQ(tools[i], Json(Json::Object{{"name", summaries[i].first},
                                          {"description", summaries[i].second}}));
  }
  EXPECT_EQ(Json::parse(AgentSetup::extensionManifest(app, info(""))).find("version")->asString(),
            "0.1.0");
}

TEST(ZipTest, ChecksumsMatchTheStandard) {
  // The CRC-32 of no bytes is 0, and 0xCBF43926 is the usual check value for the digits 1 to 9.
  EXPECT_EQ(crc32(""), 0u);
  EXPECT_EQ(crc32("123456789"), 0xCBF43926u);
  // Entry names that climb out with "..", start at the root or are empty are refused with an
  // exception.
  EXPECT_THROW(storedZip({{"../x", "a"}}), VellamorError);
  EXPECT_THROW(storedZip({{"/x", "a"}}), VellamorError);
  EXPECT_THROW(storedZip({{"", "a"}}), VellamorError);
}

// What Python's own zip reader finds in the archive: "name size" lines, or its complaint.
std::string listedByPython(const fs::path& archive) {
  TempFolder out;
  // testzip() reads each entry and compares its checksum, giving None when all match. The upper 16
  // bits of external_attr hold the Unix mode, so a plain file with rw-r--r-- prints as 0o100644.
  // The paths stand in single quotes, which lets them hold spaces but not a single quote.
  const std::string command =
      "python3 -c 'import sys, zipfile\n"
      "z = zipfile.ZipFile(sys.argv[1])\n"
      "assert z.testzip() is None\n"
      "for i in z.infolist(): print(i.filename, i.file_size, oct(i.external_attr >> 16))' '" +
      archive.string() + "' > '" + (out / "list").string() + "' 2>&1";
  // std::system gives back only a status, so the text travels through a file. Errors go to the
  // same file, which puts Python's traceback into the failed comparison.
  if (std::system(command.c_str()) != 0) return "failed: " + readText(out / "list");
  return readText(out / "list");
}

class SaveExtensionTest : public ::testing::Test {
 protected:
  // The staging parent has to exist before a test asks stagingLeft(), because is_empty throws for
  // a path that is not there.
  SaveExtensionTest() { fs::create_directories(tmp()); }
  fs::path tmp() const { return temp_ / "tmp"; }
  bool stagingLeft() const { return !fs::is_empty(tmp()); }
  TempFolder temp_;
};

TEST_F(SaveExtensionTest, WritesAPackageOtherReadersOpen) {
  // The space in the name checks that the destination is taken as one path.
  const fs::path destination = temp_ / "My Extension.mcpb";
  AgentSetup::saveClaudeExtension(destination, app, icon, info(), tmp());
  EXPECT_FALSE(stagingLeft());
  // The listing follows the order of the archive's entries, so this fixes the order as well as the
  // sizes and modes. The 70 is the length given to the icon constant above.
  EXPECT_EQ(listedByPython(destination),
            "server.js " + std::to_string(AgentSetup::serverScript().size()) + " 0o100644\n" +
                "manifest.json " +
                std::to_string(AgentSetup::extensionManifest(app, info()).size()) +
                " 0o100644\nicon.png 70 0o100644\n");
  EXPECT_NE(AgentSetup::serverScript().back(), '\n');
}

TEST_F(SaveExtensionTest, ReplacesAnExistingFile) {
  const fs::path destination = temp_ / "Vellamor.mcpb";
  writeText(destination, "old");
  AgentSetup::saveClaudeExtension(destination, app, icon, info(), tmp());
  // These four bytes open a zip's first local file header. The old content has only three bytes,
  // so it can't pass for them.
  EXPECT_EQ(readText(destination).substr(0, 4), "PK\x03\x04");
}

TEST_F(SaveExtensionTest, FailuresRemoveTheStagingFolder) {
  struct Case {
    const char* name;
    fs::path destination;
    std::string icon;
  };
  // The saves fail for different reasons: an empty icon, a parent folder that does not exist, and
  // a destination that is itself an existing folder.
  const Case cases[] = {
      {"noIcon", temp_ / "a.mcpb", ""},
      {"destinationFolderMissing", temp_ / "missing" / "a.mcpb", icon},
      {"destinationIsAFolder", temp_.path(), icon},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      AgentSetup::saveClaudeExtension(c.destination, app, c.icon, info(), tmp());
      // ADD_FAILURE records the problem and goes on, so the staging check and the remaining cases
      // still run.
      ADD_FAILURE() << "saved";
    } catch (const SetupError& error) {
      EXPECT_EQ(error.which(), SetupError::Case::exportFailed);
    }
    EXPECT_FALSE(stagingLeft());
  }
  // The save refused for its empty icon must not leave a package at the destination either.
  EXPECT_FALSE(fs::exists(temp_ / "a.mcpb"));
}

TEST_F(SaveExtensionTest, AStagingFailureIsTheFileSystemsError) {
  writeText(temp_ / "notAFolder", "");
  try {
    // A plain file stands where the staging parent should be, so no folder can be made in it. The
    // error has to name that path and must not be a SetupError, whose handler therefore comes
    // first.
    AgentSetup::saveClaudeExtension(temp_ / "a.mcpb", app, icon, info(), temp_ / "notAFolder");
    FAIL();
  } catch (const SetupError&) {
    FAIL() << "reported as an export failure";
  } catch (const VellamorError& error) {
    EXPECT_NE(std::string(error.what()).find("notAFolder"), std::string::npos) << error.what();
  }
}

// The entry script under Node.js, against a stand-in program that echoes what it gets.
class ServerScriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skipping here returns before the script is written and keeps the test body from running.
    if (std::system("node --version > /dev/null 2>&1") != 0)
      GTEST_SKIP() << "node is not installed";
    writeText(temp_ / "server.js", std::string(AgentSetup::serverScript()));
  }

  struct Outcome {
    int status;
    std::string output;
  };
  // Runs the script once with the given input and returns its status and output. Without an
  // executable, no VELLAMOR_APP_EXECUTABLE entry is added at all, which is a different case from a
  // wrong path.
  Outcome run(const std::optional<std::string>& executable, const std::string& input) {
    writeText(temp_ / "input", input);
    ChildProcess::Options options;
    options.executable = "/usr/bin/env";
    options.arguments = {"node", (temp_ / "server.js").string()};
    options.environment = {"PATH=/usr/local/bin:/usr/bin:/bin"};
    if (executable) options.environment.push_back("VELLAMOR_APP_EXECUTABLE=" + *executable);
    // With files on both sides nobody has to feed or drain a pipe while the test waits for the
    // end.
    options.input = ChildProcess::Stream::toFile(temp_ / "input");
    options.output = ChildProcess::Stream::toFile(temp_ / "output");
    ChildProcess node = ChildProcess::start(options);
    EXPECT_TRUE(testing::eventually([&node] { return !node.running(); }, std::chrono::seconds(20)));
    node.finish();
    // The -2 stands for a missing exit status and equals none of the codes the tests expect, which
    // are 0, 1 and 7.
    return {node.exitStatus().value_or(-2), readText(temp_ / "output")};
  }
  bool installedCopy() const {
    return fs::exists("/usr/local/bin/vellamor") || fs::exists("/usr/bin/vellamor");
  }

  TempFolder temp_;
};

TEST_F(ServerScriptTest, PassesTrafficBothWaysAndTheExitCode) {
  // The loop ends only when read meets the end of the input, so the 7 also shows that this end
  // reaches the program and not just the lines.
  const fs::path program =
      writeScript(temp_ / "bin" / "vellamor",
                  "echo \"args:$*\"\nwhile read -r line; do echo \"got:$line\"; "
                  "done\nexit 7\n");
  const Outcome outcome = run(program.string(), "{\"id\":1}\n{\"id\":2}\n");
  EXPECT_EQ(outcome.output, "args:--mcp\ngot:{\"id\":1}\ngot:{\"id\":2}\n");
  EXPECT_EQ(outcome.status, 7);
}

TEST_F(ServerScriptTest, AProgramEndedByASignalEndsTheScriptWithZero) {
  // The shell kills itself through its own process number $$, so it ends without an exit code to
  // pass on.
  const fs::path program = writeScript(temp_ / "bin" / "vellamor", "kill -9 $$\n");
  EXPECT_EQ(run(program.string(), "").status, 0);
}

TEST_F(ServerScriptTest, OnlyAProgramNamedVellamorIsStarted) {
  if (installedCopy()) GTEST_SKIP() << "an installed vellamor would be found instead";
  // This program leaves the file "ran" behind if it is ever started, which shows a wrong launch
  // even when the status looks right.
  const fs::path other =
      writeScript(temp_ / "bin" / "other", "echo started > '" + (temp_ / "ran").string() + "'\n");
  // The values are an existing program with another name, no value, and the right name at a path
  // where no file was written. Each must end in status 1.
  for (const std::optional<std::string>& value :
       {std::optional<std::string>(other.string()), std::optional<std::string>(),
        std::optional<std::string>((temp_ / "bin" / "vellamor").string())}) {
    const Outcome outcome = run(value, "");
    EXPECT_EQ(outcome.status, 1);
    EXPECT_FALSE(fs::exists(temp_ / "ran"));
  }
}

}  // namespace
}  // namespace vellamor
