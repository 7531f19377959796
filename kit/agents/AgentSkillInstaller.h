// AgentSkillInstaller: the app's agent skill, a folder "vellamor-mcp" holding "SKILL.md"
// (and "LICENSE" when the app has one), in the places where Claude Code, Codex and Gemini
// CLI look for skills below the user's home folder. It reports per agent whether the skill
// is there and in which version, someone else's skill under the same name, or a copy that a
// Claude Code plugin provides; and it installs, updates and replaces the folder so that an
// agent reading it at that moment sees the old folder, briefly none, or the complete new
// one, never half-written files.
//
// An immutable value that reads the disk on every call (nothing is cached); usable from any
// thread. The caller allows one install at a time. This platform has no application
// sandbox, so the folder grants are always in place.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kit/base/Clock.h"
#include "kit/base/VellamorError.h"

namespace vellamor {

class AgentSkillInstaller {
 public:
  enum class Agent { claudeCode, codex, gemini };
  static constexpr Agent agents[] = {Agent::claudeCode, Agent::codex, Agent::gemini};

  struct State {
    enum class Kind { plugin, notInstalled, installed, updateAvailable, differentVersion };
    Kind kind = Kind::notInstalled;
    std::string plugin;  // the Claude Code plugin's name, for Kind::plugin only

    bool operator==(const State&) const = default;
  };

  struct Status {
    Agent agent = Agent::claudeCode;
    State state;
    std::filesystem::path location;  // the skill folder found, or the one installing would make
    bool shared = false;             // in the skills folder Codex and Gemini CLI both read
    bool agentFound = false;         // the agent's own folder is in the home folder

    bool operator==(const Status&) const = default;
  };

  // A different skill is in the target folder and replacing was not allowed.
  class DifferentVersion : public VellamorError {
   public:
    explicit DifferentVersion(const std::filesystem::path& folder);
    const std::filesystem::path& folder() const noexcept { return folder_; }

   private:
    std::filesystem::path folder_;
  };

  struct FrontMatter {
    std::optional<std::string> name;
    std::optional<std::string> version;
    bool operator==(const FrontMatter&) const = default;
  };

  // `trash` is the user's Trash folder (with "files" and "info" inside); `clock` dates what
  // goes there.
  AgentSkillInstaller(std::string instructions, std::optional<std::string> license,
                      std::filesystem::path home, std::filesystem::path trash,
                      Clock clock = Clock());
  // The installer for this user: the home folder ($HOME, see homeFolder()) and the desktop's
  // Trash.
  static AgentSkillInstaller forUser(std::string instructions, std::optional<std::string> license);

  static constexpr std::string_view app = "Vellamor";
  static constexpr std::string_view skillID = "vellamor-mcp";

  const std::string& instructions() const noexcept { return instructions_; }
  const std::optional<std::string>& license() const noexcept { return license_; }
  const std::filesystem::path& home() const noexcept { return home_; }

  // `home` with the folder names appended.
  std::filesystem::path homeURL(std::initializer_list<std::string_view> names) const;
  // The agent's skill folders, in the order it reads them.
  std::vector<std::filesystem::path> searchFolders(Agent agent) const;
  // Whether something is at the path; a dangling symbolic link counts.
  static bool exists(const std::filesystem::path& path);
  bool agentFound(Agent agent) const;

  Status status(Agent agent) const;
  std::vector<Status> statuses() const;
  // The state of an existing skill folder: never notInstalled or plugin.
  State state(const std::filesystem::path& folder) const;
  // The "name" and the "version" under "metadata" of a SKILL.md's front matter.
  static FrontMatter frontMatter(std::string_view bytes);
  // -1, 0 or 1 as the dotted version `a` is older, equal or newer than `b`.
  static int compareVersions(std::string_view a, std::string_view b);
  // The installed Claude Code plugin that provides the skill, if any.
  std::optional<std::string> pluginState() const;

  // Installs or updates the skill for the agent and returns its folder; a folder that holds
  // the current skill is left alone. Throws DifferentVersion when another skill is there
  // and `replacing` is false, and VellamorError naming the file for file-system failures;
  // a failure leaves no staging folder and, until the old folder is moved aside, the old
  // folder as it was.
  std::filesystem::path install(Agent agent, bool replacing) const;
  // Moves an old skill folder to the Trash, else aside within its folder under a hidden
  // "-replaced-" name. Throws when both fail.
  void replace(const std::filesystem::path& folder) const;

  // No sandbox on this platform: the agents' folders are always reachable.
  static bool isSandboxed() { return false; }
  bool hasGrant(Agent) const { return true; }

 private:
  std::string instructions_;
  std::optional<std::string> license_;
  std::filesystem::path home_;
  std::filesystem::path trash_;
  Clock clock_;
};

// "claudeCode", "codex", "gemini".
std::string_view rawValue(AgentSkillInstaller::Agent agent) noexcept;

// Moves `path` into the freedesktop.org Trash folder `trash` ("files" and "info" inside,
// created when missing) with its ".trashinfo" record dated `deletedAt` (local time).
// Throws VellamorError when it cannot (for example on another file system).
void moveToTrash(const std::filesystem::path& path, const std::filesystem::path& trash,
                 Timestamp deletedAt);

}  // namespace vellamor
