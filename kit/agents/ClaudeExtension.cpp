/*
 * Assembles the package from a Node.js script held as a literal, a manifest generated from the
 * tool catalogue and the maker's details, and icon bytes passed in. saveClaudeExtension writes
 * these parts to a staging folder, reads them back, packs the bytes with storedZip and writes the
 * archive to its destination. The executable's path goes into the manifest's environment block,
 * where the script picks it up as its first candidate. Saves share no changing state, since the
 * script is constant and each one names its folder with a new identifier.
 */
#include "kit/agents/ClaudeExtension.h"

#include <system_error>
#include <utility>
#include <vector>

#include "AppInfo.h"
#include "kit/agents/AgentSetup.h"
#include "kit/agents/Zip.h"
#include "kit/base/Identifier.h"
#include "kit/base/Json.h"
#include "kit/mcp/ToolCatalogue.h"
#include "kit/platform/AtomicFile.h"
#include "kit/platform/FileError.h"

namespace vellamor::AgentSetup {

namespace fs = std::filesystem;

namespace {

// Runs in the Claude app's Node.js. Only a file named "vellamor" can be the program, so an
// environment value naming anything else is never started.
constexpr std::string_view script = R"js('use strict';
const { spawn } = require('node:child_process');
const fs = require('node:fs');

const candidates = [
  process.env.VELLAMOR_APP_EXECUTABLE,
  '/usr/local/bin/vellamor',
  '/usr/bin/vellamor',
];
const executable = candidates
  .filter((path) => typeof path === 'string' && path.startsWith('/') && path.endsWith('/vellamor'))
  .find((path) => {
    try {
      return fs.statSync(path).isFile();
    } catch {
      return false;
    }
  });

if (executable === undefined) {
  process.stderr.write('Install Vellamor for Mac in Applications, then open it once.\n');
  process.exit(1);
}

const child = spawn(executable, ['--mcp'], {
  env: process.env,
  stdio: ['pipe', 'pipe', 'inherit'],
});
child.on('error', () => {
  process.stderr.write('Vellamor could not start. Open Vellamor once, then try again.\n');
  process.exit(1);
});
// A server that has gone away must not take the script down with a broken pipe.
child.stdin.on('error', () => {});
process.stdin.pipe(child.stdin);
child.stdout.pipe(process.stdout);
child.on('close', (code) => {
  process.exit(code === null ? 0 : code);
});)js";

// The error_code overload of remove_all reports a failure instead of throwing it, and the result
// is dropped. In the catch blocks a new exception would replace the one that tells why the save
// failed.
void removeStaging(const fs::path& folder) noexcept {
  std::error_code ignored;
  fs::remove_all(folder, ignored);
}

}  // namespace

ExtensionInfo ExtensionInfo::fromBuild() {
  // Values are matched to fields by position and all six fields are strings, so two swapped values
  // would still compile. Keep this order in step with the struct.
  return {AppInfo::version,     AppInfo::makerName,   AppInfo::makerSite,
          AppInfo::productSite, AppInfo::supportPage, AppInfo::privacyPage};
}

// The view refers to a literal that lives as long as the program, so a caller may keep it.
std::string_view serverScript() { return script; }

std::string extensionSavedSentence(std::string_view fileName) {
  return std::string(fileName) +
         " saved. In the Claude app, open Settings \u2192 Extensions and install it, then start a "
         "new chat.";
}

std::string extensionManifest(const std::string& executable, const ExtensionInfo& info) {
  Json::Array tools;
  for (const auto& [name, summary] : mcp::toolSummaries()) {
    tools.emplace_back(Json::Object{{"name", name}, {"description", summary}});
  }
  // The names "server.js" and "icon.png" must match the entries saveClaudeExtension packs.
  // "${__dirname}" is written out literally, for the Claude app to replace with the folder it
  // unpacked. The script uses `executable` only when it is an absolute path to an existing file
  // named "vellamor": "/opt/a/vellamor" qualifies, while "/opt/a/vellamor-2" is passed over for
  // the install folders.
  const Json manifest(Json::Object{
      {"manifest_version", "0.3"},
      {"name", "vellamor"},
      {"display_name", "Vellamor"},
      {"version", info.version.empty() ? std::string("0.1.0") : info.version},
      {"description", "Read your Vellamor accounts, spending and budgets on your Mac."},
      {"long_description",
       "Connect Claude chat to Vellamor on this Mac. Vellamor \u2192 Agents controls whether "
       "Claude can make changes. No tool can move money. Claude may send what it reads to "
       "Anthropic under Claude's terms."},
      {"author", Json(Json::Object{{"name", info.makerName}, {"url", info.makerSite}})},
      {"homepage", info.productSite},
      {"support", info.supportPage},
      {"privacy_policies", Json(Json::Array{Json(info.privacyPage)})},
      {"icon", "icon.png"},
      {"server", Json(Json::Object{
                     {"type", "node"},
                     {"entry_point", "server.js"},
                     {"mcp_config",
                      Json(Json::Object{{"command", "node"},
                                        {"args", Json(Json::Array{Json("${__dirname}/server.js")})},
                                        {"env", Json(Json::Object{{"VELLAMOR_APP_EXECUTABLE",
                                                                   executable}})}})}})},
      {"tools", Json(std::move(tools))},
      {"compatibility", Json(Json::Object{{"platforms", Json(Json::Array{Json("linux")})},
                                          {"runtimes", Json(Json::Object{{"node", ">=18.0.0"}})}})},
  });
  return manifest.dump({.pretty = true, .escapeSlashes = false});
}

void saveClaudeExtension(const fs::path& destination, const std::string& executable,
                         const std::string& iconPNG, const ExtensionInfo& info,
                         const fs::path& temporaryFolder) {
  const fs::path staging = temporaryFolder / ("Vellamor-" + newIdentifier());
  createFolders(staging);
  const std::vector<std::pair<std::string, std::string>> files = {
      {"server.js", std::string(serverScript())},
      {"manifest.json", extensionManifest(executable, info)},
      {"icon.png", iconPNG},
  };
  std::vector<std::pair<std::string, std::string>> staged;
  try {
    // Checked inside the try block, so that a missing icon also removes the staging folder created
    // above.
    if (iconPNG.empty()) throw SetupError(SetupError::Case::exportFailed);
    for (const auto& [name, bytes] : files) writeFileAtomically(staging / name, bytes);
    // The package holds exactly what was staged.
    for (const auto& [name, bytes] : files) {
      std::optional<std::string> read = readFile(staging / name);
      // A staged file that cannot be found again ends the save, rather than yielding a package
      // with fewer than three entries.
      if (!read) throw SetupError(SetupError::Case::exportFailed);
      staged.emplace_back(name, std::move(*read));
    }
  } catch (...) {
    removeStaging(staging);
    throw;
  }
  try {
    // Packs the bytes read back into `staged`, not those in `files`. A VellamorError from here
    // becomes exportFailed, whereas the block above passes its errors on unchanged.
    writeFileAtomically(destination, storedZip(staged), ExistingFile::replace, FileMode::asBefore);
  } catch (const VellamorError&) {
    removeStaging(staging);
    throw SetupError(SetupError::Case::exportFailed);
  }
  removeStaging(staging);
}

}  // namespace vellamor::AgentSetup
