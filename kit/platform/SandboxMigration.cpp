#include "kit/platform/SandboxMigration.h"

#include <fcntl.h>
#include <stdio.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ostream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "AppInfo.h"
#include "kit/platform/AtomicFile.h"
#include "kit/platform/Descriptor.h"
#include "kit/platform/OwnerOnly.h"
#include "kit/platform/Paths.h"

namespace vellamor::SandboxMigration {

namespace fs = std::filesystem;

namespace {

// ---- environment -------------------------------------------------------------------------

bool hasVariable(const char* name) { return std::getenv(name) != nullptr; }

// ---- the data copy -----------------------------------------------------------------------

bool anythingAt(const fs::path& path) {
  std::error_code error;
  return fs::symlink_status(path, error).type() != fs::file_type::not_found && !error;
}

std::string describe(const std::error_code& error, const fs::path& path) {
  return fs::filesystem_error(error.message(), path, error).what();
}

// Copies the folder `source` into the new folder `target`, every file through the atomic
// write (so flushed to disk), links as links. Throws fs::filesystem_error or VellamorError.
void copyTree(const fs::path& source, const fs::path& target) {
  for (const fs::directory_entry& entry : fs::directory_iterator(source)) {
    const fs::path to = target / entry.path().filename();
    if (entry.is_symlink()) {
      fs::copy_symlink(entry.path(), to);
    } else if (entry.is_directory()) {
      createFolders(to);
      copyTree(entry.path(), to);
    } else if (entry.is_regular_file()) {
      writeFileAtomically(to, readFile(entry.path()).value_or(std::string()));
    } else {
      throw fs::filesystem_error("cannot copy", entry.path(),
                                 std::make_error_code(std::errc::not_supported));
    }
  }
  flushFolder(target);
}

// Copies one entry to `target` when nothing is there, and never over anything that appears
// meanwhile: a file through the atomic write that only creates; a folder under a temporary
// name first, moved into place only if the name is still free. Throws
// fs::filesystem_error or VellamorError.
void copyEntry(const fs::path& source, const fs::path& target) {
  if (anythingAt(target)) return;
  const fs::file_status status = fs::symlink_status(source);
  if (fs::is_regular_file(status)) {
    // Written 0600: one user's financial data.
    writeFileAtomically(target, readFile(source).value_or(std::string()), ExistingFile::keep);
    return;
  }
  if (!fs::is_directory(status)) {
    fs::copy(source, target, fs::copy_options::copy_symlinks);
    return;
  }
  fs::path temporary;
  // Held while copying: a start-up sweep of another process leaves the folder alone.
  const Descriptor held = createTemporaryFolder(target, temporary);
  try {
    copyTree(source, temporary);
    if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) != 0) {
      const int code = errno;
      if (code != EEXIST)
        throw fs::filesystem_error("cannot move into place", temporary, target,
                                   std::error_code(code, std::generic_category()));
      fs::remove_all(temporary);  // another start copied it first
    }
  } catch (...) {
    std::error_code ignored;
    fs::remove_all(temporary, ignored);
    throw;
  }
}

void copyData(const Locations& locations, std::string& errors) {
  if (anythingAt(locations.dataFolder / markerName)) return;
  // Refuse to copy a folder onto itself (a workspace folder pointed into the container).
  std::error_code sameError;
  if (fs::equivalent(locations.oldDataFolder, locations.dataFolder, sameError)) return;

  std::vector<fs::path> entries;
  std::error_code error;
  fs::directory_iterator listing(locations.oldDataFolder, error);
  for (; !error && listing != fs::directory_iterator(); listing.increment(error)) {
    entries.push_back(listing->path());
  }
  if (error) {
    if (error == std::errc::no_such_file_or_directory) return;  // never ran sandboxed
    errors += "Vellamor couldn't read its sandbox container: " +
              describe(error, locations.oldDataFolder) + "\n";
    return;
  }
  bool hasWorkspace = false;
  for (const fs::path& entry : entries)
    hasWorkspace = hasWorkspace || entry.filename() == "workspace.json";
  if (!hasWorkspace) return;  // nothing worth copying; looked at again next start

  try {
    createFolders(locations.dataFolder);
    restrictToOwner(locations.dataFolder);
    for (const fs::path& entry : entries) copyEntry(entry, locations.dataFolder / entry.filename());
    // Only once every copy is on disk: a marker that outlived a power loss alone would stop
    // the copies from ever being made again.
    flushFolder(locations.dataFolder);
    writeFileAtomically(locations.dataFolder / markerName, "");
  } catch (const std::exception& failure) {
    errors += std::string("Vellamor couldn't copy its data out of the sandbox container: ") +
              failure.what() + "\n";
  }
}

// ---- the preferences import --------------------------------------------------------------

// A QSettings INI file as sections of raw "key=value" pairs. Keys and values stay in the
// file's own escaped form, so a value is carried over byte for byte whatever its type.
struct IniFile {
  struct Section {
    std::string name;
    std::vector<std::pair<std::string, std::string>> values;
  };
  std::vector<Section> sections;

  Section& section(std::string_view name) {
    for (Section& existing : sections) {
      if (existing.name == name) return existing;
    }
    sections.push_back(Section{std::string(name), {}});
    return sections.back();
  }
  const std::string* find(std::string_view sectionName, std::string_view key) const {
    for (const Section& existing : sections) {
      if (existing.name != sectionName) continue;
      for (const auto& [name, value] : existing.values) {
        if (name == key) return &value;
      }
    }
    return nullptr;
  }
  void set(std::string_view sectionName, std::string_view key, std::string value) {
    Section& target = section(sectionName);
    for (auto& [name, existing] : target.values) {
      if (name == key) {
        existing = std::move(value);
        return;
      }
    }
    target.values.emplace_back(std::string(key), std::move(value));
  }
  std::string text() const {
    std::string out;
    for (const Section& each : sections) {
      if (each.values.empty()) continue;
      if (!out.empty()) out += "\n";
      out += "[" + each.name + "]\n";
      for (const auto& [key, value] : each.values) out += key + "=" + value + "\n";
    }
    return out;
  }
};

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\r'))
    text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
    text.remove_suffix(1);
  return text;
}

// Keys before any section belong to [General], as QSettings reads them. Nothing for text
// that is not such a file.
std::optional<IniFile> parseIni(std::string_view text) {
  IniFile file;
  std::string section = "General";
  // Split by hand, not with a stream: see readText.
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    const std::string_view line = trimmed(text.substr(0, end));
    text.remove_prefix(std::min(end + 1, text.size()));
    if (line.empty() || line.front() == ';' || line.front() == '#') continue;
    if (line.front() == '[') {
      if (line.back() != ']' || line.size() < 3) return std::nullopt;
      section = std::string(line.substr(1, line.size() - 2));
      continue;
    }
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    const std::string_view key = trimmed(line.substr(0, equals));
    if (key.empty()) return std::nullopt;
    file.set(section, key, std::string(trimmed(line.substr(equals + 1))));
  }
  return file;
}

enum class ReadResult { read, missing, failed };

// Without a stream: this runs at every start, and the first stream of a process sets up
// the standard library's locale, which costs more than the rest of this check.
ReadResult readText(const fs::path& path, std::string& text) {
  try {
    std::optional<std::string> read = readFile(path);
    if (!read) return ReadResult::missing;
    text = std::move(*read);
    return ReadResult::read;
  } catch (const std::exception&) {
    return ReadResult::failed;
  }
}

bool isTrue(std::string_view value) { return value == "true" || value == "1"; }

// The file Qt's settings write too: folder and file get the modes Qt would give them.
void writeText(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  writeFileAtomically(path, text, ExistingFile::replace, FileMode::asBefore);
}

void importPreferences(const Locations& locations, std::string& errors) {
  std::string currentText;
  const ReadResult current = readText(locations.preferences, currentText);
  std::optional<IniFile> preferences =
      current == ReadResult::missing ? std::optional<IniFile>(IniFile{}) : parseIni(currentText);
  // Preferences that can't be read are never replaced by a file started from nothing.
  if (current == ReadResult::failed || !preferences) return;

  // Already done: nothing to write, so a running window's preferences are left alone.
  if (const std::string* migrated = preferences->find("General", migratedKey);
      migrated && isTrue(*migrated)) {
    return;
  }
  std::string oldText;
  if (readText(locations.oldPreferences, oldText) == ReadResult::read) {
    if (const std::optional<IniFile> old = parseIni(oldText)) {
      for (const IniFile::Section& section : old->sections) {
        for (const auto& [key, value] : section.values) {
          if (!preferences->find(section.name, key)) preferences->set(section.name, key, value);
        }
      }
    }
  }
  preferences->set("General", migratedKey, "true");
  try {
    writeText(locations.preferences, preferences->text());
  } catch (const std::exception& failure) {
    errors += std::string("Vellamor couldn't save its preferences: ") + failure.what() + "\n";
  }
}

// Both steps; their messages are added to `errors`.
void runSteps(const Locations& locations, std::string& errors) {
  try {
    copyData(locations, errors);
  } catch (const std::exception& failure) {
    errors += std::string("Vellamor couldn't copy its data out of the sandbox container: ") +
              failure.what() + "\n";
  }
  try {
    importPreferences(locations, errors);
  } catch (const std::exception& failure) {
    errors += std::string("Vellamor couldn't save its preferences: ") + failure.what() + "\n";
  }
}

}  // namespace

std::optional<Locations> locations() {
  if (hasVariable("VELLAMOR_WORKSPACE")) return std::nullopt;
  if (hasVariable("FLATPAK_ID") || hasVariable("APP_SANDBOX_CONTAINER_ID")) return std::nullopt;
  const std::optional<fs::path> home = homeFolder();
  const std::optional<fs::path> config = configFolder();
  if (!home || !config) return std::nullopt;
  const fs::path container = *home / ".var" / "app" / AppInfo::bundleIdentifier;
  try {
    return Locations{container / "data" / "Vellamor", workspaceFolder(),
                     preferencesFile(container / "config"), preferencesFile(*config)};
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

void run() {
  const std::optional<Locations> found = locations();
  if (!found) return;
  std::string errors;
  runSteps(*found, errors);
  if (!errors.empty()) std::fputs(errors.c_str(), stderr);
}

void run(const Locations& locations, std::ostream& errors) {
  std::string messages;
  runSteps(locations, messages);
  errors << messages;
}

}  // namespace vellamor::SandboxMigration
