// AgentAction: one change a coding agent made through the agent server; the workspace
// keeps a log of them, newest first. A plain value, identified by `id`.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "kit/base/Json.h"
#include "kit/base/Timestamp.h"

namespace vellamor {

struct AgentAction {
  std::string id;
  Timestamp at{};      // when the change was made
  std::string client;  // the name the agent gave itself ("Agent" when it gave none)
  std::string tool;
  std::string summary;  // one sentence saying what changed

  // A new action with a fresh UUID as id.
  static AgentAction make(std::string client, std::string tool, std::string summary, Timestamp at);

  bool operator==(const AgentAction&) const = default;
  std::size_t hash() const noexcept;

  Json toJson() const;
  // Throws VellamorError::invalid when a key is missing or null or has the wrong type
  // (including an "at" that is not ISO-8601 text).
  static AgentAction fromJson(const Json& json);
};

}  // namespace vellamor

template <>
struct std::hash<vellamor::AgentAction> {
  std::size_t operator()(const vellamor::AgentAction& value) const noexcept { return value.hash(); }
};
