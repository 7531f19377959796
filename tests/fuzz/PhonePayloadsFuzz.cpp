#include <exception>
#include <new>
#include <string>
#include <string_view>

#include "kit/base/Json.h"
#include "kit/base/VellamorError.h"
#include "kit/cloud/CloudRecord.h"
#include "kit/cloud/Snapshot.h"
#include "kit/cloud/WalletPayload.h"
#include "tests/fuzz/FuzzHarnesses.h"

namespace vellamor::fuzz {
namespace {

// A payload that decodes writes back to a document that decodes to the same payload: what
// is stored from the phone's data is what it said.
template <class Payload>
void checkRoundTrip(const Json& json, const std::string& what) {
  std::optional<Payload> payload;
  try {
    payload = Payload::fromJson(json);
  } catch (const VellamorError& error) {
    require(error.kind() == VellamorError::Kind::invalid,
            what + " failed with another kind of error: " + error.what());
    return;
  }
  const Json written = payload->toJson();
  const Payload again = Payload::fromJson(written);
  require(again.toJson() == written, what + " does not read back as it was written");
}

}  // namespace

void fuzzPhonePayloads(std::string_view input) {
  // A change token's archive, as sync-state.json keeps it.
  if (const std::optional<CloudChangeToken> token = CloudChangeToken::unarchive(input)) {
    require(CloudChangeToken::unarchive(token->archive()) == token,
            "a change token does not read back");
  }
  Json json;
  try {
    json = Json::parse(input);
  } catch (const VellamorError&) {
    return;
  }
  checkRoundTrip<WalletPayload>(json, "a Wallet payload");
  checkRoundTrip<Snapshot>(json, "a snapshot");
}

}  // namespace vellamor::fuzz
