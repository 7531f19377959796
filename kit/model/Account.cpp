/*
 * Converts accounts and their holdings to and from JSON, hashes them and works out a holding's
 * gain. Writing and reading name the same keys, so a field must be changed in both or it is lost
 * between save and load. Equality follows the struct by itself, while the hash and the JSON list
 * their fields by hand.
 */
#include "kit/model/Account.h"

#include "kit/base/Hashing.h"
#include "kit/model/JsonCoding.h"

namespace vellamor {

std::optional<Decimal> Holding::gain() const {
  if (!costBasis) return std::nullopt;
  // A loss comes out negative: a value of 80 with a cost basis of 100 gives -20.
  return marketValue - *costBasis;
}

std::size_t Holding::hash() const noexcept {
  return hashFields(id, symbol, name, shares, marketValue, costBasis);
}

Json Holding::toJson() const {
  // The number matches the put calls below, absent optional fields included.
  RecordWriter w(6);
  w.put("id", id);
  w.putOptional("symbol", symbol);
  w.put("name", name);
  w.putOptional("shares", shares);
  w.put("marketValue", marketValue);
  w.putOptional("costBasis", costBasis);
  return std::move(w).finish();
}

Holding Holding::fromJson(const Json& json) {
  RecordReader r(json, "a holding");
  return {
      .id = r.required<std::string>("id"),
      .symbol = r.optional<std::string>("symbol"),
      .name = r.required<std::string>("name"),
      .shares = r.optional<Decimal>("shares"),
      .marketValue = r.required<Decimal>("marketValue"),
      .costBasis = r.optional<Decimal>("costBasis"),
  };
}

// Covers the same 14 fields that equality compares. Holdings count in their order, so the same
// positions in another order make a different account.
std::size_t Account::hash() const noexcept {
  return hashFields(id, connectionID, name, institution, kind, balance, available, currency,
                    balanceDate, hidden, nickname, kindChosen, historyLoaded, holdings);
}

Json Account::toJson() const {
  RecordWriter w(14);
  w.put("id", id);
  w.put("connectionID", connectionID);
  w.put("name", name);
  w.put("institution", institution);
  w.put("kind", kind);
  w.put("balance", balance);
  w.putOptional("available", available);
  w.put("currency", currency);
  w.put("balanceDate", balanceDate);
  w.put("hidden", hidden);
  w.putOptional("nickname", nickname);
  w.putOptional("kindChosen", kindChosen);
  w.putOptional("historyLoaded", historyLoaded);
  w.putOptional("holdings", holdings);
  return std::move(w).finish();
}

// The two optional flags are read as optional, not defaulted to false, because an absent flag and
// a false one compare as unequal.
Account Account::fromJson(const Json& json) {
  RecordReader r(json, "an account");
  return {
      .id = r.required<std::string>("id"),
      .connectionID = r.required<std::string>("connectionID"),
      .name = r.required<std::string>("name"),
      .institution = r.required<std::string>("institution"),
      .kind = r.required<AccountKind>("kind"),
      .balance = r.required<Decimal>("balance"),
      .available = r.optional<Decimal>("available"),
      .currency = r.required<std::string>("currency"),
      .balanceDate = r.required<Timestamp>("balanceDate"),
      .hidden = r.required<bool>("hidden"),
      .nickname = r.optional<std::string>("nickname"),
      .kindChosen = r.optional<bool>("kindChosen"),
      .historyLoaded = r.optional<bool>("historyLoaded"),
      .holdings = r.optional<std::vector<Holding>>("holdings"),
  };
}

}  // namespace vellamor
