/*
 * Installs a skill folder for coding agents and reports what each agent already has. status()
 * walks an agent's search folders and state() judges the skill found there, first by its bytes and
 * then by the name and version in its front matter. install() relies on the same judgement to
 * keep, refuse or replace a folder, writes the new files under a hidden name and renames that
 * folder into place. A replaced folder is not deleted: it goes to the Trash or, failing that,
 * stays beside the new one under a hidden name.
 */
#include "kit/agents/AgentSkillInstaller.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <ctime>
#include <system_error>

#include <fmt/format.h>

#include "kit/ask/AskText.h"
#include "kit/base/Identifier.h"
#include "kit/base/Json.h"
#include "kit/base/UnicodeText.h"
#include "kit/platform/AtomicFile.h"
#include "kit/platform/Descriptor.h"
#include "kit/platform/FileError.h"
#include "kit/platform/Paths.h"

namespace vellamor {

namespace fs = std::filesystem;

namespace {

using Kind = AgentSkillInstaller::State::Kind;

std::string_view trimmedBlanks(std::string_view text) { return asktext::trimmedSpaces(text); }

// Splits at the first ":" after any leading colons, dropping empty pieces: "a: b: c" gives
// "a" and " b: c"; "a:" gives "a"; "::" gives nothing.
std::vector<std::string_view> splitKeyValue(std::string_view line) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] != ':') continue;
    if (i > start) {
      pieces.push_back(line.substr(start, i - start));
      if (i + 1 < line.size()) pieces.push_back(line.substr(i + 1));
      return pieces;
    }
    // Reached only for leading colons; each one moves the start forward, so "::a:b" gives "a" and
    // "b".
    start = i + 1;
  }
  if (start < line.size()) pieces.push_back(line.substr(start));
  return pieces;
}

// Strips every quote of either kind from both ends without matching them in pairs, so text made
// only of quotes becomes empty.
std::string_view withoutQuotes(std::string_view text) {
  while (!text.empty() && (text.front() == '"' || text.front() == '\'')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == '"' || text.back() == '\'')) text.remove_suffix(1);
  return text;
}

// A piece that is not entirely a number counts as 0: "3" gives 3, while "3-beta", an empty piece
// and a number too large for 64 bits give 0. The sign is taken off first because from_chars() does
// not accept a plus.
std::int64_t versionPiece(std::string_view piece) {
  std::string_view digits = piece;
  bool negative = false;
  if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
    negative = digits.front() == '-';
    digits.remove_prefix(1);
  }
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) return 0;
  return negative ? -value : value;
}

std::vector<std::string_view> nonEmptyPieces(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  while (start <= text.size()) {
    // When no separator is left, find() returns npos and min() turns it into the text's length.
    // The last piece is then taken like the others, and start moves past the end, which stops the
    // loop. "1..2" gives "1" and "2".
    const std::size_t end = std::min(text.find(separator, start), text.size());
    if (end > start) pieces.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return pieces;
}

// Percent-encodes a path for a .trashinfo record, keeping "/" and the unreserved bytes.
std::string encodedPath(const std::string& path) {
  std::string encoded;
  for (const char c : path) {
    // Unsigned, so that bytes from 0x80 up format as two hex digits. A space becomes "%20" and a
    // UTF-8 "é" becomes "%C3%A9".
    const auto byte = static_cast<unsigned char>(c);
    if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
        (byte >= '0' && byte <= '9') || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      encoded += c;
    } else {
      encoded += fmt::format("%{:02X}", byte);
    }
  }
  return encoded;
}

void createFolder(const fs::path& folder) {
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) throw fileError("create", folder, error.value());
}

// Renames without ever replacing what is at `to`.
void moveNoReplace(const fs::path& from, const fs::path& to) {
  // RENAME_NOREPLACE makes the check and the rename a single step. A separate check would leave a
  // gap for another process, and a plain rename silently replaces an empty folder.
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0) {
    throw fileError("move", from, errno);
  }
}

}  // namespace

std::string_view rawValue(AgentSkillInstaller::Agent agent) noexcept {
  switch (agent) {
    case AgentSkillInstaller::Agent::claudeCode:
      return "claudeCode";
    case AgentSkillInstaller::Agent::codex:
      return "codex";
    case AgentSkillInstaller::Agent::gemini:
      return "gemini";
  }
  return {};
}

// Moves an item to files/<name> in the Trash, paired with a record info/<name>.trashinfo of the
// same name. A taken name is retried with a number, from "name.2" up to "name.999". When the move
// fails, the record is removed again, so no record stays behind without its item.
void moveToTrash(const fs::path& path, const fs::path& trash, Timestamp deletedAt) {
  const fs::path files = trash / "files";
  const fs::path info = trash / "info";
  createFolders(files);
  createFolders(info);
  const std::time_t seconds = std::chrono::system_clock::to_time_t(deletedAt);
  std::tm local{};
  ::localtime_r(&seconds, &local);
  char date[32];
  std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local);
  // The path is made absolute because the record has to say where the item came from, whatever the
  // working folder is later.
  const std::string record = "[Trash Info]\nPath=" + encodedPath(fs::absolute(path).string()) +
                             "\nDeletionDate=" + date + "\n";

  const std::string base = path.filename().string();
  for (int attempt = 1; attempt < 1000; ++attempt) {
    const std::string name = attempt == 1 ? base : base + "." + std::to_string(attempt);
    const fs::path infoFile = info / (name + ".trashinfo");
    // The record claims the name first, as the Trash's readers expect.
    const int fd = ::open(infoFile.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    // O_EXCL makes open() fail with EEXIST when the record exists, so two processes cannot claim
    // the same name; the loop goes on to the next number.
    if (fd < 0) {
      if (errno == EEXIST) continue;
      throw fileError("write", infoFile, errno);
    }
    const int writeError = writeAll(fd, record);
    ::close(fd);
    // An incomplete record is removed, or it would keep the name taken with no item behind it.
    if (writeError != 0) {
      ::unlink(infoFile.c_str());
      throw fileError("write", infoFile, writeError);
    }
    const fs::path target = files / name;
    if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
      return;
    }
    // Saved at once, because the unlink() that follows may change errno.
    const int error = errno;
    ::unlink(infoFile.c_str());
    // An item can sit in files/ without a record; its name counts as taken and the next number is
    // tried. Other errors, such as EXDEV for a Trash on another file system, would not change with
    // the name, so they end the search.
    if (error != EEXIST && error != ENOTEMPTY) throw fileError("move", path, error);
  }
  throw fileError("move", path, EEXIST);
}

AgentSkillInstaller::DifferentVersion::DifferentVersion(const fs::path& folder)
    : VellamorError(Kind::invalid, "A different skill is already in " + folder.string() +
                                       ". Choose Replace to use this one."),
      folder_(folder) {}

AgentSkillInstaller::AgentSkillInstaller(std::string instructions,
                                         std::optional<std::string> license, fs::path home,
                                         fs::path trash, Clock clock)
    : instructions_(std::move(instructions)),
      license_(std::move(license)),
      home_(std::move(home)),
      trash_(std::move(trash)),
      clock_(std::move(clock)) {}

AgentSkillInstaller AgentSkillInstaller::forUser(std::string instructions,
                                                 std::optional<std::string> license) {
  const fs::path home = homeFolder().value_or(fs::path("/"));
  const char* data = std::getenv("XDG_DATA_HOME");
  // XDG_DATA_HOME counts only when it is an absolute path; unset, empty or relative values fall
  // back to .local/share in the home folder.
  const fs::path dataFolder =
      data != nullptr && *data == '/' ? fs::path(data) : home / ".local" / "share";
  return AgentSkillInstaller(std::move(instructions), std::move(license), home,
                             dataFolder / "Trash");
}

fs::path AgentSkillInstaller::homeURL(std::initializer_list<std::string_view> names) const {
  fs::path path = home_;
  for (std::string_view name : names) path /= name;
  return path;
}

// The order matters: status() reports the first folder that holds the skill, so for Codex and
// Gemini the shared .agents folder wins over their own.
std::vector<fs::path> AgentSkillInstaller::searchFolders(Agent agent) const {
  switch (agent) {
    case Agent::claudeCode:
      return {homeURL({".claude", "skills"})};
    case Agent::codex:
      return {homeURL({".agents", "skills"}), homeURL({".codex", "skills"})};
    case Agent::gemini:
      return {homeURL({".agents", "skills"}), homeURL({".gemini", "skills"}),
              homeURL({".gemini", "config", "skills"})};
  }
  return {};
}

// fs::exists() follows links, so a link whose target is gone looks absent. The second test sees
// the link itself, which still occupies the name and would block a rename.
bool AgentSkillInstaller::exists(const fs::path& path) {
  std::error_code error;
  if (fs::exists(path, error)) return true;
  return fs::is_symlink(fs::symlink_status(path, error));
}

// Judged by the agents' folders in the home folder, not by looking for a program. The shared
// .agents folder counts for Codex but not for Gemini.
bool AgentSkillInstaller::agentFound(Agent agent) const {
  switch (agent) {
    case Agent::claudeCode:
      return exists(homeURL({".claude"}));
    case Agent::codex:
      return exists(homeURL({".codex"})) || exists(homeURL({".agents"}));
    case Agent::gemini:
      return exists(homeURL({".gemini"}));
  }
  return false;
}

AgentSkillInstaller::Status AgentSkillInstaller::status(Agent agent) const {
  Status status;
  status.agent = agent;
  status.agentFound = agentFound(agent);
  const fs::path sharedFolder = homeURL({".agents", "skills"});
  for (const fs::path& folder : searchFolders(agent)) {
    const fs::path candidate = folder / skillID;
    if (!exists(candidate)) continue;
    status.state = state(candidate);
    status.location = candidate;
    status.shared = agent != Agent::claudeCode && folder == sharedFolder;
    return status;
  }
  // With nothing found, the location is where install() would put the skill for these agents,
  // which is the shared folder.
  if (agent != Agent::claudeCode) {
    status.location = sharedFolder / skillID;
    status.state = State{Kind::notInstalled, {}};
    status.shared = true;
    return status;
  }
  status.location = homeURL({".claude", "skills"}) / skillID;
  // Asked only after the agent's own skills folder had no copy, so a directly installed skill
  // takes precedence over a plugin. The state carries the plugin's name.
  if (std::optional<std::string> plugin = pluginState()) {
    status.state = State{Kind::plugin, std::move(*plugin)};
  } else {
    status.state = State{Kind::notInstalled, {}};
  }
  return status;
}

std::vector<AgentSkillInstaller::Status> AgentSkillInstaller::statuses() const {
  std::vector<Status> all;
  for (Agent agent : agents) all.push_back(status(agent));
  return all;
}

// Decides what install() may do: installed is left alone, updateAvailable is replaced without
// asking, and differentVersion needs the caller's consent. The tests run from cheap to detailed,
// and the name is checked before the version because versions of two different skills cannot be
// compared.
AgentSkillInstaller::State AgentSkillInstaller::state(const fs::path& folder) const {
  std::optional<std::string> installed;
  try {
    installed = readFile(folder / "SKILL.md");
  } catch (const VellamorError&) {
  }
  // A SKILL.md that is missing or cannot be read ends up here, since the exception above leaves
  // the value unset.
  if (!installed) return {Kind::updateAvailable, {}};
  if (*installed == instructions_) return {Kind::installed, {}};
  const FrontMatter theirs = frontMatter(*installed);
  if (!theirs.name || *theirs.name != skillID) return {Kind::differentVersion, {}};
  const FrontMatter ours = frontMatter(instructions_);
  if (!ours.version || !theirs.version) return {Kind::updateAvailable, {}};
  // Only an older version is offered an update: 1.9 against our 1.10 is, 2.0 is not. The same
  // version with different bytes counts as installed, so edits made to it stay.
  if (compareVersions(*theirs.version, *ours.version) < 0) return {Kind::updateAvailable, {}};
  return {Kind::installed, {}};
}

// Picks out just the top-level name and the version under metadata, line by line, without a YAML
// parser. The lines name: x, metadata: and an indented version: "1.2" give the name x and the
// version 1.2. Without an opening "---" both stay unset; without a closing one, reading goes on to
// the end of the text.
AgentSkillInstaller::FrontMatter AgentSkillInstaller::frontMatter(std::string_view bytes) {
  const std::string text = unicode::wellFormed(bytes);
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      lines.push_back(std::string_view(text).substr(start));
      break;
    }
    lines.push_back(std::string_view(text).substr(start, end - start));
    start = end + 1;
  }

  FrontMatter result;
  // front() is valid even for empty text, because the loop above adds at least one line.
  if (trimmedBlanks(lines.front()) != "---") return result;
  bool metadata = false;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    if (trimmedBlanks(line) == "---") break;
    const bool indented = !line.empty() && (line.front() == ' ' || line.front() == '\t');
    const std::vector<std::string_view> pieces = splitKeyValue(line);
    if (pieces.size() == 2) {
      const std::string_view key = trimmedBlanks(pieces[0]);
      const std::string value(withoutQuotes(trimmedBlanks(pieces[1])));
      if (indented) {
        // An indented version under any other key is ignored.
        if (metadata && key == "version") result.version = value;
      } else {
        // Each unindented key with a value part opens or closes the block: metadata opens it only
        // with an empty value, and any other key closes it.
        metadata = key == "metadata" && value.empty();
        if (key == "name") result.name = value;
      }
    } else if (indented || pieces.empty()) {
      // A blank line, or an indented one without a value, ends the metadata block, so a version
      // further down is not taken.
      metadata = false;
    } else {
      // "metadata:" with nothing after the colon arrives as a single piece, so the usual opening
      // of the block is recognised here and not above.
      metadata = pieces.front() == "metadata";
    }
  }
  return result;
}

// Compares piece by piece as numbers, with missing pieces counted as 0. "1.10" is newer than "1.9"
// because 10 exceeds 9, and "1.2" equals "1.2.0".
int AgentSkillInstaller::compareVersions(std::string_view a, std::string_view b) {
  const std::vector<std::string_view> left = nonEmptyPieces(a, '.');
  const std::vector<std::string_view> right = nonEmptyPieces(b, '.');
  for (std::size_t i = 0; i < std::max(left.size(), right.size()); ++i) {
    const std::int64_t x = i < left.size() ? versionPiece(left[i]) : 0;
    const std::int64_t y = i < right.size() ? versionPiece(right[i]) : 0;
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

// Returns the name of the first plugin that appears to bring the skill. A registry that is
// missing, unreadable or not valid JSON counts as no plugin, so a status request does not fail
// over it.
std::optional<std::string> AgentSkillInstaller::pluginState() const {
  Json registry;
  try {
    const std::optional<std::string> bytes =
        readFile(homeURL({".claude", "plugins", "installed_plugins.json"}));
    if (!bytes) return std::nullopt;
    registry = Json::parse(*bytes);
  } catch (const VellamorError&) {
    return std::nullopt;
  }
  const Json* plugins = registry.find("plugins");
  if (plugins == nullptr || !plugins->isObject()) return std::nullopt;
  for (const auto& [key, installations] : plugins->asObject()) {
    const std::vector<std::string_view> pieces = nonEmptyPieces(key, '@');
    // The part before "@" is the name: "tools@market" gives "tools". A key without any such part
    // is used whole.
    const std::string name = pieces.empty() ? key : std::string(pieces.front());
    // A matching name is enough; the disk is not looked at. The hyphen keeps names that merely end
    // in the same letters from matching.
    if (name == skillID || name.ends_with("-" + std::string(skillID))) return name;
    if (!installations.isArray()) continue;
    for (const Json& installation : installations.asArray()) {
      const Json* path = installation.find("installPath");
      if (path == nullptr || !path->isString()) continue;
      // A plugin with an unrelated name still counts when one of its install folders contains the
      // skill.
      if (exists(fs::path(path->asString()) / "skills" / skillID / "SKILL.md")) return name;
    }
  }
  return std::nullopt;
}

// Returns the folder where the skill now is, also when nothing had to be done. Only this target
// folder is examined and changed, so a copy in another search folder, such as .codex/skills, stays
// as it is.
fs::path AgentSkillInstaller::install(Agent agent, bool replacing) const {
  const fs::path folder =
      agent == Agent::claudeCode ? homeURL({".claude", "skills"}) : homeURL({".agents", "skills"});
  const fs::path target = folder / skillID;
  if (exists(target)) {
    const State current = state(target);
    // Returns even when replacing is set, so an installed skill of the same or a newer version is
    // not written again.
    if (current.kind == Kind::installed) return target;
    if (current.kind == Kind::differentVersion && !replacing) throw DifferentVersion(target);
  }
  createFolder(folder);
  // Placed beside the target, so the final rename stays within one folder and the agent never
  // finds a half-written skill under the real name.
  const fs::path staging = folder / ("." + std::string(skillID) + "-" + newIdentifier());
  // mkdir() fails if the name exists, unlike create_directories(). The cleanup below therefore
  // deletes only a folder created by this call.
  if (::mkdir(staging.c_str(), 0755) != 0) throw fileError("create", staging, errno);
  try {
    // The agent's files, read by its own tools: modes as any saved file gets them.
    writeFileAtomically(staging / "SKILL.md", instructions_, ExistingFile::replace,
                        FileMode::asBefore);
    if (license_) {
      writeFileAtomically(staging / "LICENSE", *license_, ExistingFile::replace,
                          FileMode::asBefore);
    }
    // The old folder moves away only once the new files are complete, so a failed write leaves it
    // in place. The name must be free before the next line, which refuses to replace anything.
    if (exists(target)) replace(target);
    moveNoReplace(staging, target);
  } catch (...) {
    // A failed cleanup is ignored so that the caller receives the original error.
    std::error_code ignored;
    fs::remove_all(staging, ignored);
    throw;
  }
  return target;
}

void AgentSkillInstaller::replace(const fs::path& folder) const {
  try {
    moveToTrash(folder, trash_, clock_.now());
    return;
  } catch (const VellamorError&) {
    // Another file system, or no Trash: keep the old folder beside the new one instead.
  }
  // A rename within the same parent folder does not depend on the Trash or its file system, and
  // the fresh identifier keeps earlier replaced copies apart. If this fails too, the exception
  // ends the installation with the old folder still in place.
  moveNoReplace(
      folder, folder.parent_path() / ("." + std::string(skillID) + "-replaced-" + newIdentifier()));
}

}  // namespace vellamor
