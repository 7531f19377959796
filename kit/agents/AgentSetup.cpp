/*
 * Merges this program's server entry into a project's JSON configuration and saves it in two
 * steps. Preparation picks the target file, reads it and builds the merged text; finishing repeats
 * the file check, compares a fresh reading with the stored one and only then writes. The
 * ProjectSave value carries everything from the first call to the second. Refusals are thrown as
 * SetupError, whose case selects both the error kind and the sentence.
 */
#include "kit/agents/AgentSetup.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <string>

#include "kit/platform/AtomicFile.h"
#include "kit/platform/FileError.h"

namespace vellamor::AgentSetup {

namespace fs = std::filesystem;

namespace {

// The default covers invalidConfiguration, changedFile and exportFailed; a case added later is
// also reported as invalid unless it gets its own line here.
VellamorError::Kind kindOf(SetupError::Case which) {
  switch (which) {
    case SetupError::Case::unsafeFile:
      return VellamorError::Kind::notAllowed;
    case SetupError::Case::noAnswer:
      return VellamorError::Kind::network;
    default:
      return VellamorError::Kind::invalid;
  }
}

// What lstat() says about a path: nothing there (or it cannot be looked at), a link, a
// folder, or anything else.
enum class Entry { none, link, folder, file, other };

// Uses lstat(), not stat(), so a link is reported as a link and not as whatever it points to.
Entry look(const fs::path& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return Entry::none;
  if (S_ISLNK(info.st_mode)) return Entry::link;
  if (S_ISDIR(info.st_mode)) return Entry::folder;
  if (S_ISREG(info.st_mode)) return Entry::file;
  return Entry::other;
}

void refuseLinkOrFolder(const fs::path& file) {
  // Reading a pipe or a device would never end; only a regular file (or none) is safe.
  const Entry entry = look(file);
  // Having no file passes, because a first save creates it.
  if (entry != Entry::none && entry != Entry::file) {
    throw SetupError(SetupError::Case::unsafeFile);
  }
}

}  // namespace

SetupError::SetupError(Case which)
    : VellamorError(kindOf(which), std::string(sentence(which))), case_(which) {}

std::string_view SetupError::sentence(Case which) noexcept {
  switch (which) {
    case Case::invalidConfiguration:
      return "The existing configuration isn\u2019t a valid MCP configuration, so Vellamor left "
             "it unchanged.";
    case Case::unsafeFile:
      return "Choose a folder whose configuration is a regular file, not a link or folder.";
    case Case::changedFile:
      return "The project\u2019s configuration changed while saving. Try again.";
    case Case::exportFailed:
      return "Vellamor couldn\u2019t save the Claude extension. Choose another location and try "
             "again.";
    case Case::noAnswer:
      return "Vellamor didn\u2019t answer. Quit and reopen it, then try again.";
  }
  return {};
}

ProjectTarget projectTarget(bool forGemini) noexcept {
  if (forGemini) return {".gemini/settings.json", "Gemini CLI"};
  return {".mcp.json", "Claude Code"};
}

std::string executablePath() {
  char buffer[PATH_MAX];
  // readlink() adds no terminating null, so the length alone marks the end. A result that fills
  // the whole buffer may be cut short and is treated like a failure.
  const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer);
  if (length <= 0 || static_cast<std::size_t>(length) >= sizeof buffer) {
    return std::string(fallbackExecutablePath);
  }
  std::string path(buffer, static_cast<std::size_t>(length));
  // A program rebuilt while it runs reads as "<path> (deleted)"; the new file is at <path>.
  constexpr std::string_view deleted = " (deleted)";
  // "/opt/vellamor (deleted)" loses its last 10 characters and becomes "/opt/vellamor".
  if (path.ends_with(deleted)) path.resize(path.size() - deleted.size());
  return path;
}

Json serverEntry(const std::string& executable) {
  return Json(Json::Object{
      {"type", "stdio"}, {"command", executable}, {"args", Json(Json::Array{Json("--mcp")})}});
}

bool entryDiffers(const Json& old, const Json& entry) { return !(old == entry); }

Merged mergedConfiguration(const std::optional<std::string>& existing,
                           const std::string& executable) {
  const Json entry = serverEntry(executable);
  Json root = Json::object();
  // With no file or an empty one, root stays an empty object and the parser is not asked.
  if (existing && !existing->empty()) {
    try {
      root = Json::parse(*existing);
    } catch (const VellamorError&) {
      // Translated so that the user reads the sentence about the configuration instead of the
      // parser's own message.
      throw SetupError(SetupError::Case::invalidConfiguration);
    }
    if (!root.isObject()) throw SetupError(SetupError::Case::invalidConfiguration);
  }
  Json servers = Json::object();
  if (const Json* found = root.find("mcpServers")) {
    if (!found->isObject()) throw SetupError(SetupError::Case::invalidConfiguration);
    // Starts from the servers already there, since the whole "mcpServers" value is set again below
    // and the others would otherwise be lost.
    servers = *found;
  }
  Merged merged;
  // Must run before set() overwrites the old entry. The whole entry is compared, so another
  // executable path or an extra member counts as different; with no old entry the flag stays
  // false.
  if (const Json* old = servers.find("vellamor")) {
    merged.replacesDifferentEntry = entryDiffers(*old, entry);
  }
  servers.set("vellamor", entry);
  root.set("mcpServers", std::move(servers));
  merged.bytes = root.dump({.pretty = true, .escapeSlashes = false});
  return merged;
}

ProjectSave prepareProjectSave(const fs::path& folder, bool forGemini,
                               const std::string& executable) {
  const ProjectTarget target = projectTarget(forGemini);
  ProjectSave save;
  save.folder = folder;
  save.forGemini = forGemini;
  save.file = folder / target.relativePath;
  if (forGemini) {
    const fs::path settingsFolder = folder / ".gemini";
    // Checked before create_directories(), which accepts a link to an existing folder and would
    // let the save land outside the project.
    if (look(settingsFolder) == Entry::link) throw SetupError(SetupError::Case::unsafeFile);
    std::error_code error;
    fs::create_directories(settingsFolder, error);
    if (error) throw fileError("create", settingsFolder, error.value());
  }
  refuseLinkOrFolder(save.file);
  save.firstReading = readFile(save.file);
  save.merged = mergedConfiguration(save.firstReading, executable);
  return save;
}

std::string finishProjectSave(const ProjectSave& save) {
  refuseLinkOrFolder(save.file);
  // A file that appeared, vanished or changed by one byte since the first reading stops the save.
  // No file and an empty file are different readings too.
  if (readFile(save.file) != save.firstReading) throw SetupError(SetupError::Case::changedFile);
  writeFileAtomically(save.file, save.merged.bytes, ExistingFile::replace, FileMode::asBefore);
  const ProjectTarget target = projectTarget(save.forGemini);
  std::string folderName = save.folder.filename().string();
  // A path ending in a slash has an empty last part: "/work/budget/" gets "budget" from its parent
  // path. For "/" the name stays empty and the sentence names "/.mcp.json".
  if (folderName.empty()) folderName = save.folder.parent_path().filename().string();
  return "Saved to " + folderName + "/" + std::string(target.relativePath) + ". Start a new " +
         std::string(target.clientName) + " session in that folder.";
}

}  // namespace vellamor::AgentSetup
