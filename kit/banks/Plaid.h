// Plaid: reads accounts, balances and transactions through Plaid with the user's own
// client ID and secret (kept in the keychain), in the sandbox or production environment.
//
// Linking a bank goes through Plaid Link in the settings: createLinkToken() makes the token
// Plaid Link needs, Plaid Link hands back a public token, and exchangePublicToken() turns
// it into the access token stored as the connection's secret. pull() then reads balances
// and pages through "/transactions/sync" from the stored cursor.
//
// Every call is a POST of a JSON object to one path of the environment's host with the
// client ID and secret inside the object (post()). A value over the HTTPClient it is
// given; keeps nothing between calls. Errors: VellamorError::network for Plaid's refusals
// and missing answers ("Plaid: …"); the client's transport failures pass through.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "kit/banks/BankPull.h"
#include "kit/base/Decimal.h"
#include "kit/base/Json.h"
#include "kit/base/Timestamp.h"
#include "kit/model/Enums.h"
#include "kit/platform/HTTPClient.h"
#include "kit/platform/Keychain.h"

namespace vellamor {

class Plaid {
 public:
  enum class Environment { sandbox, production };
  // Stored as "sandbox" and "production".
  static std::string_view rawValue(Environment environment) noexcept;
  static std::optional<Environment> environmentFromRaw(std::string_view raw) noexcept;
  // [sandbox, production]: the choices the settings offer.
  static std::span<const Environment> allEnvironments() noexcept;

  // Requests go to "https://" + the environment's raw value + "." + this domain + path.
  static constexpr std::string_view apiDomain = "plaid.com";
  // Transactions asked for per "/transactions/sync" page.
  static constexpr int pageSize = 500;
  // A pull reads at most this many pages (100,000 transactions, several times the two
  // years of a busy household's history that Plaid gives at most); a sync still going on
  // after them fails, as a cursor that never settles would page forever.
  static constexpr int mostPages = 200;

  Plaid(HTTPClient& http, Environment environment, std::string clientID, std::string secret);
  Plaid(const Plaid&) = default;
  ~Plaid();

  // A connector with the keychain's "plaid.client-id" and "plaid.secret" (an empty value
  // counts as present); nothing when either is missing.
  static std::optional<Plaid> fromKeychain(Environment environment, Keychain& keychain,
                                           HTTPClient& http);

  Environment environment() const noexcept { return environment_; }

  // POSTs `object` with "client_id" and "secret" added (replacing keys of those names) and
  // gives the answer's JSON object (an empty one when the answer is not a JSON object).
  // Any status but 200 fails: ITEM_LOGIN_REQUIRED with the sign-in sentence, everything
  // else with "Plaid: " + Plaid's error_message (or "HTTP <status>"), any client ID, secret,
  // access or public token it quotes redacted (Redaction).
  Json post(std::string_view path, Json object) const;

  // Balances, then every page of transaction changes since `cursor` (all of them when
  // there is none). Account IDs are the connection ID, ":" and Plaid's account ID;
  // transaction IDs add ":" and Plaid's transaction ID, so modified and removed
  // transactions name the stored ones. Credit and loan balances are turned to negative
  // (owed) and amounts to negative for money out. `now` stamps balance dates and import
  // times. An account whose balance is there but no number, a transaction without a date
  // or an amount, and any record whose amount or day is out of range (ProviderValues.h)
  // are left out and counted in the pull's leftOut. A page that leaves more to read without moving
  // the cursor fails the pull, as do more than mostPages pages and any failing page: nothing is
  // returned, so the stored cursor stays.
  BankPull pull(std::string_view accessToken, std::string_view connectionID,
                std::string_view fallbackInstitution, const std::optional<std::string>& cursor,
                Timestamp now) const;

  std::string exchangePublicToken(std::string_view publicToken) const;
  std::string createLinkToken(std::string_view clientUserID) const;
  // A public token of a sandbox test institution, to try Plaid without a bank.
  std::string createSandboxPublicToken(std::string_view institutionID) const;

  // A JSON number, or text holding a decimal number ("." as the point, no grouping).
  static std::optional<Decimal> decimalValue(const Json* value);
  // The account kind of Plaid's type and subtype words (exact, case-sensitive).
  static AccountKind kindFromProviderType(std::string_view type, std::string_view subtype);

 private:
  HTTPClient& http_;
  Environment environment_;
  std::string clientID_;
  std::string secret_;
};

}  // namespace vellamor
