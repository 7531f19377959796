/*
 * Picks the model name for a provider, and hashes the settings and carries them to and from JSON.
 * Model names live in two places: two providers have a field of their own, and three share the
 * optional agentModels map. toJson and fromJson must agree on the ten keys.
 */
#include "kit/model/Settings.h"

#include "kit/base/Hashing.h"
#include "kit/model/JsonCoding.h"

namespace vellamor {

// The two dedicated fields come back as they are, even when empty. std::nullopt means that no
// model is recorded for the provider.
std::optional<std::string> Settings::model(AskProvider provider) const {
  switch (provider) {
    case AskProvider::apple:
      return std::nullopt;
    case AskProvider::claude:
      return claudeModel;
    case AskProvider::openai:
      return openAIModel;
    case AskProvider::claudeCode:
    case AskProvider::codex:
    case AskProvider::gemini:
      // These three leave the switch for the map lookup, as would a provider added to the enum
      // without a case here.
      break;
  }
  if (!agentModels) return std::nullopt;
  // Entries are keyed by the provider's raw value, so a key spelled otherwise is never found.
  // Looking up with find adds no entry, which a const method could not do.
  auto found = agentModels->find(std::string(rawValue(provider)));
  if (found == agentModels->end()) return std::nullopt;
  return found->second;
}

std::size_t Settings::hash() const noexcept {
  return hashFields(agentsCanWrite, agentsCanSetKeys, askProvider, claudeModel, openAIModel,
                    agentModels, shareWithIPhone, lastSyncAt, lastSharedAt, syncEveryHours);
}

Json Settings::toJson() const {
  // Counts all ten puts, whether or not the three optional fields hold a value.
  RecordWriter w(10);
  w.put("agentsCanWrite", agentsCanWrite);
  w.put("agentsCanSetKeys", agentsCanSetKeys);
  w.put("askProvider", askProvider);
  w.put("claudeModel", claudeModel);
  w.put("openAIModel", openAIModel);
  w.putOptional("agentModels", agentModels);
  w.put("shareWithIPhone", shareWithIPhone);
  w.putOptional("lastSyncAt", lastSyncAt);
  w.putOptional("lastSharedAt", lastSharedAt);
  w.put("syncEveryHours", syncEveryHours);
  return std::move(w).finish();
}

Settings Settings::fromJson(const Json& json) {
  RecordReader r(json, "the settings");
  // The fields are read from top to bottom. The agentModels map and the two timestamps may be
  // absent; the other seven are required.
  return {
      .agentsCanWrite = r.required<bool>("agentsCanWrite"),
      .agentsCanSetKeys = r.required<bool>("agentsCanSetKeys"),
      .askProvider = r.required<AskProvider>("askProvider"),
      .claudeModel = r.required<std::string>("claudeModel"),
      .openAIModel = r.required<std::string>("openAIModel"),
      .agentModels = r.optional<std::map<std::string, std::string>>("agentModels"),
      .shareWithIPhone = r.required<bool>("shareWithIPhone"),
      .lastSyncAt = r.optional<Timestamp>("lastSyncAt"),
      .lastSharedAt = r.optional<Timestamp>("lastSharedAt"),
      .syncEveryHours = r.required<std::int64_t>("syncEveryHours"),
  };
}

}  // namespace vellamor
