/*
 * Builds, hashes and stores one entry of the agent log. A new entry gets its identifier in make,
 * while one read from JSON keeps the identifier it was saved with.
 */
#include "kit/model/AgentAction.h"

#include <utility>

#include "kit/base/Hashing.h"
#include "kit/base/Identifier.h"
#include "kit/model/JsonCoding.h"

namespace vellamor {

// Two calls with the same arguments give entries with separate identifiers; the time comes from
// the caller.
AgentAction AgentAction::make(std::string client, std::string tool, std::string summary,
                              Timestamp at) {
  return {
      .id = newIdentifier(),
      .at = at,
      .client = std::move(client),
      .tool = std::move(tool),
      .summary = std::move(summary),
  };
}

std::size_t AgentAction::hash() const noexcept { return hashFields(id, at, client, tool, summary); }

Json AgentAction::toJson() const {
  RecordWriter w(5);
  w.put("id", id);
  w.put("at", at);
  w.put("client", client);
  w.put("tool", tool);
  w.put("summary", summary);
  return std::move(w).finish();
}

// All five keys are required, so a record short of one isn't filled with defaults.
AgentAction AgentAction::fromJson(const Json& json) {
  RecordReader r(json, "an agent action");
  return {
      .id = r.required<std::string>("id"),
      .at = r.required<Timestamp>("at"),
      .client = r.required<std::string>("client"),
      .tool = r.required<std::string>("tool"),
      .summary = r.required<std::string>("summary"),
  };
}

}  // namespace vellamor
