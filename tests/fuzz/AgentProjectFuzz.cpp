/*
 * Merges this program's server entry into an arbitrary existing configuration and checks the
 * result against the input. A refusal has to be justified by the input itself. An accepted merge
 * must hold the entry, keep everything else, and give the same bytes when it is merged again.
 */
#include <optional>
#include <string>
#include <string_view>

#include "kit/agents/AgentSetup.h"
#include "kit/base/Json.h"
#include "kit/base/VellamorError.h"
#include "tests/fuzz/FuzzHarnesses.h"

namespace vellamor::fuzz {

void fuzzAgentProject(std::string_view input) {
  // A path with the characters JSON escapes and a slash left as it is.
  const std::string executable = "/opt/Vellamor \"Test\"/bin\\x/vellamor";
  const Json entry = AgentSetup::serverEntry(executable);
  // Holds a value even for empty input, so the merge sees an empty file rather than no file.
  const std::optional<std::string> existing(std::in_place, input);

  AgentSetup::Merged merged;
  try {
    merged = AgentSetup::mergedConfiguration(existing, executable);
  } catch (const AgentSetup::SetupError& error) {
    require(error.which() == AgentSetup::SetupError::Case::invalidConfiguration,
            "a configuration refused for another reason than being invalid");
    std::optional<Json> parsed;
    try {
      parsed = Json::parse(input);
    } catch (const VellamorError&) {
    }
    const Json* servers = parsed && parsed->isObject() ? parsed->find("mcpServers") : nullptr;
    // {"mcpServers": []} may be refused, as may text that is no JSON object; {} and an empty file
    // may not, because the entry fits into them.
    require(!input.empty() &&
                (!parsed || !parsed->isObject() || (servers != nullptr && !servers->isObject())),
            "a configuration that can take the entry was refused");
    return;
  }

  const Json written = Json::parse(merged.bytes);
  require(written.isObject(), "the written configuration is not an object");
  const Json* servers = written.find("mcpServers");
  require(servers != nullptr && servers->isObject(), "the written file has no server table");
  require(servers->find("vellamor") != nullptr && *servers->find("vellamor") == entry,
          "the written file does not hold this program's entry");

  // Everything else is kept as it was read.
  const Json old = input.empty() ? Json::object() : Json::parse(input);
  const Json* oldServers = old.find("mcpServers");
  for (const auto& [key, value] : old.asObject()) {
    if (key == "mcpServers") continue;
    require(written.find(key) != nullptr && *written.find(key) == value,
            "the member \"" + key + "\" was not kept");
  }
  if (oldServers != nullptr) {
    for (const auto& [key, value] : oldServers->asObject()) {
      if (key == "vellamor") continue;
      require(servers->find(key) != nullptr && *servers->find(key) == value,
              "the server \"" + key + "\" was not kept");
    }
  }
  // The loops above found each old member again, so an equal count rules out additions. {"a":1}
  // has to grow from one member to two; with a server table already there the count stays.
  require(written.size() == old.size() + (oldServers == nullptr ? 1 : 0),
          "members were added besides the server table");
  // One other server becomes two with ours; if ours was already among them, the number stays the
  // same.
  require(servers->size() == (oldServers == nullptr ? 0 : oldServers->size()) +
                                 (oldServers && oldServers->find("vellamor") ? 0 : 1),
          "servers were added besides this program's");
  const Json* oldEntry = oldServers == nullptr ? nullptr : oldServers->find("vellamor");
  // The question is due only when an entry existed and differs in value. Compared as parsed JSON,
  // so spacing in the old file does not matter.
  require(merged.replacesDifferentEntry == (oldEntry != nullptr && !(*oldEntry == entry)),
          "the question about a different entry is asked wrongly");

  // Saving again changes nothing and asks nothing.
  const AgentSetup::Merged again = AgentSetup::mergedConfiguration(merged.bytes, executable);
  require(again.bytes == merged.bytes, "saving twice gives other bytes");
  require(!again.replacesDifferentEntry, "saving twice asks about a different entry");
}

}  // namespace vellamor::fuzz
