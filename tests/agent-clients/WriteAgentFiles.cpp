// Writes what the Agents screen writes for the agents, for the real agent clients to read:
//   write_agent_files VELLAMOR FOLDER
// FOLDER/project/.mcp.json and FOLDER/project/.gemini/settings.json (each with another
// server beside Vellamor's entry) and FOLDER/Vellamor.mcpb, all pointing at VELLAMOR.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "kit/agents/AgentSetup.h"
#include "kit/agents/ClaudeExtension.h"
#include "kit/platform/AtomicFile.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: write_agent_files VELLAMOR FOLDER\n", stderr);
    return 2;
  }
  namespace fs = std::filesystem;
  using namespace vellamor;
  const std::string vellamor = argv[1];
  const fs::path folder = argv[2];
  // A 1×1 PNG stands in for the window's icon.
  const std::string icon(
      "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x01\x00"
      "\x00\x00\x01\x08\x06\x00\x00\x00\x1f\x15\xc4\x89\x00\x00\x00\x0d\x49\x44\x41\x54\x78"
      "\x9c\x63\xf8\xcf\xc0\xf0\x1f\x00\x05\x00\x01\xff\x89\x99\x3d\x1d\x00\x00\x00\x00\x49"
      "\x45\x4e\x44\xae\x42\x60\x82",
      70);
  try {
    const fs::path project = folder / "project";
    createFolders(project / ".gemini");
    const std::string other = R"({"mcpServers":{"other":{"command":"/bin/true","args":[]}}})";
    writeFileAtomically(project / ".mcp.json", other);
    writeFileAtomically(project / ".gemini" / "settings.json", other);
    for (const bool forGemini : {false, true}) {
      std::puts(AgentSetup::finishProjectSave(
                    AgentSetup::prepareProjectSave(project, forGemini, vellamor))
                    .c_str());
    }
    AgentSetup::saveClaudeExtension(folder / "Vellamor.mcpb", vellamor, icon,
                                    AgentSetup::ExtensionInfo::fromBuild(), folder);
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
}
