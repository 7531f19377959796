// AgentSetup: how coding agents find this program's agent server. It writes the server
// entry {"type":"stdio","command":<this executable>,"args":["--mcp"]} under
// "mcpServers" → "vellamor" into a project's configuration (".mcp.json" for Claude Code,
// ".gemini/settings.json" for Gemini CLI), keeping every other member, and names the
// failures every agent-connection operation shares.
//
// A project save is two steps around the user's answer: prepareProjectSave() reads what is
// there and computes the new file without writing, the caller asks before replacing a
// different entry, then finishProjectSave() looks again and writes only when the file is
// still as first read. The folder choice and the question belong to the caller.
//
// Pure functions and file operations without shared state: safe from any thread.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "kit/base/Json.h"
#include "kit/base/VellamorError.h"

namespace vellamor::AgentSetup {

// The five failures of the agent-connection operations, each with its fixed sentence.
class SetupError : public VellamorError {
 public:
  enum class Case { invalidConfiguration, unsafeFile, changedFile, exportFailed, noAnswer };

  explicit SetupError(Case which);

  Case which() const noexcept { return case_; }
  static std::string_view sentence(Case which) noexcept;

 private:
  Case case_;
};

// Where a project save writes and how its sentences name the agent.
struct ProjectTarget {
  std::string_view relativePath;  // ".mcp.json" or ".gemini/settings.json"
  std::string_view clientName;    // "Claude Code" or "Gemini CLI"
};
ProjectTarget projectTarget(bool forGemini) noexcept;

// This program's executable: the running one as the system reports it, else the place
// `make install` puts it. Evaluated at each call.
std::string executablePath();
inline constexpr std::string_view fallbackExecutablePath = "/usr/local/bin/vellamor";

// {"type":"stdio","command":executable,"args":["--mcp"]}.
Json serverEntry(const std::string& executable);

struct Merged {
  std::string bytes;                    // the new file: pretty, sorted keys, "/" unescaped
  bool replacesDifferentEntry = false;  // a "vellamor" entry was there and differs
};

// The configuration `existing` (nothing or no bytes: none) with the entry for `executable`
// set under "mcpServers" → "vellamor" and everything else kept as parsed. Throws
// SetupError invalidConfiguration when the bytes are not strict JSON, the root is not an
// object or "mcpServers" is there but not an object. Touches no file.
Merged mergedConfiguration(const std::optional<std::string>& existing,
                           const std::string& executable);
// Whether an old entry (any JSON) differs from the new one, compared as JSON trees.
bool entryDiffers(const Json& old, const Json& entry);

// What the first look at a chosen project folder found and what would be written there.
struct ProjectSave {
  std::filesystem::path folder;
  bool forGemini = false;
  std::filesystem::path file;               // the target file
  std::optional<std::string> firstReading;  // its bytes; nothing when there was no file
  Merged merged;
};

// Steps up to the question: for Gemini refuses a linked ".gemini" and creates the folder;
// refuses a target that is a link or a folder (SetupError unsafeFile); reads it and merges
// (SetupError invalidConfiguration). File failures throw VellamorError naming the file.
ProjectSave prepareProjectSave(const std::filesystem::path& folder, bool forGemini,
                               const std::string& executable);
// Looks at the target again (unsafeFile), rereads it (SetupError changedFile when it is no
// longer what the first reading found) and writes the merged bytes atomically, keeping an
// existing file's permissions. Returns the sentence for the user: "Saved to budget/.mcp.json.
// Start a new Claude Code session in that folder."
std::string finishProjectSave(const ProjectSave& save);

}  // namespace vellamor::AgentSetup
