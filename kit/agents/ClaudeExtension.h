// The Claude app's extension package "Vellamor.mcpb": a zip holding "server.js",
// "manifest.json" and "icon.png" at its root. The Claude app runs the script with Node.js;
// the script starts this program with "--mcp" and passes the MCP traffic through both ways.
//
// The package names the Linux platform, and its script finds the program through the
// VELLAMOR_APP_EXECUTABLE variable the manifest sets, else in the install folders of this
// platform. It holds none of the user's data.
//
// Safe from any thread; each save works in its own staging folder.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace vellamor::AgentSetup {

// Who makes the app and where its pages are; the build's configuration by default.
struct ExtensionInfo {
  std::string version;  // the app's version; "0.1.0" when empty
  std::string makerName;
  std::string makerSite;
  std::string productSite;
  std::string supportPage;
  std::string privacyPage;

  static ExtensionInfo fromBuild();
};

// The entry script, UTF-8 without a trailing newline.
std::string_view serverScript();

// The bytes of "manifest.json" for a package that starts `executable`: pretty-printed,
// keys sorted, "/" unescaped, every tool of the agent server listed with its summary.
std::string extensionManifest(const std::string& executable, const ExtensionInfo& info);

// What the Agents screen says after a save under the file name `fileName`.
std::string extensionSavedSentence(std::string_view fileName);

// Builds the package in a new staging folder "Vellamor-<UUID>" of `temporaryFolder`, writes
// it to `destination` atomically (replacing a file there) and removes the staging folder on
// every path. `iconPNG` is the app's icon as PNG bytes. Throws VellamorError for a staging
// failure and SetupError exportFailed when there is no icon or the package cannot be
// written.
void saveClaudeExtension(const std::filesystem::path& destination, const std::string& executable,
                         const std::string& iconPNG, const ExtensionInfo& info,
                         const std::filesystem::path& temporaryFolder);

}  // namespace vellamor::AgentSetup
