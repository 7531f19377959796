// SimpleFIN: reads accounts, balances, holdings and transactions from SimpleFIN Bridge, a
// service the user subscribes to and that links their banks.
//
// The user makes a setup token in SimpleFIN Bridge; claim() exchanges it once for an
// access URL that carries the credentials to the user's data (it lives in the keychain as
// the connection's secret). pull() asks for everything in a time range, in windows of 45
// days, and builds a BankPull. Answers are read leniently: an account, transaction or
// holding that cannot be read, or whose amount or date is out of range (ProviderValues.h),
// is left out and counted in the pull's leftOut; a missing value takes a fallback, and the
// bridge's own error reports become warnings; only an answer without its account list
// fails the pull.
//
// A value over the HTTPClient it is given; keeps nothing between calls. Errors:
// VellamorError (invalid for unusable tokens, URLs and answers; network for refusals and
// HTTP statuses); the client's transport failures pass through unchanged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/banks/BankPull.h"
#include "kit/base/Decimal.h"
#include "kit/base/Json.h"
#include "kit/base/Timestamp.h"
#include "kit/platform/HTTPClient.h"

namespace vellamor {

class SimpleFIN {
 public:
  // The longest span one request asks for: 45 days.
  static constexpr std::int64_t windowSeconds = 3'888'000;
  // SimpleFIN Bridge's web site, named in warnings that send the user there.
  static constexpr std::string_view bridgeSite = "bridge.simplefin.org";
  // The public demo data the bridge publishes for trying an app; its user and password
  // are the demo's published ones, not a secret.
  static constexpr std::string_view demoAccessURL =
      "https://kiwi:pear@beta-bridge.simplefin.org/simplefin";

  // ---- The answer to "/accounts", as read ----

  struct SFError {
    std::optional<std::string> code;
    std::optional<std::string> msg;
    std::optional<std::string> connID;
    std::optional<std::string> accountID;
  };
  struct SFConnection {
    std::string connID;
    std::optional<std::string> name;
    std::optional<std::string> orgName;
    std::optional<std::string> orgURL;
  };
  struct SFHolding {
    std::string id;  // a new random identifier when the answer has none
    std::optional<std::string> symbol;
    std::optional<std::string> description;
    std::optional<Decimal> shares;
    std::optional<Decimal> marketValue;
    std::optional<Decimal> costBasis;
  };
  struct SFTransaction {
    std::string id;
    std::int64_t posted = 0;  // seconds since 1970 UTC; 0 while not posted
    std::string amount;       // decimal text, negative for money out
    std::string description;
    std::optional<std::string> payee;
    std::optional<std::string> memo;
    std::optional<bool> pending;
    std::optional<std::string> mcc;
    std::optional<std::int64_t> transactedAt;
  };
  struct SFAccount {
    struct Org {
      std::optional<std::string> name;
      std::optional<std::string> domain;
    };
    std::string id;
    std::string name;      // "Account" when missing
    std::string currency;  // "USD" when missing
    std::string balance;   // text; "0" when missing
    std::optional<std::string> availableBalance;
    std::int64_t balanceDate = 0;  // the pull's time when missing
    std::optional<Org> org;
    std::optional<std::string> connID;
    std::optional<std::vector<SFTransaction>> transactions;
    std::optional<std::vector<SFHolding>> holdings;
    // Elements of those lists that could not be read, left out of them, and the "id" of
    // each such transaction that has one.
    std::size_t unreadableTransactions = 0;
    std::size_t unreadableHoldings = 0;
    std::vector<std::string> unreadableTransactionIDs;
  };
  struct AccountSet {
    std::optional<std::vector<std::string>> errors;
    std::optional<std::vector<SFError>> errlist;
    std::optional<std::vector<SFConnection>> connections;
    std::vector<SFAccount> accounts;
  };

  explicit SimpleFIN(HTTPClient& http) : http_(http) {}

  // Exchanges a setup token (Base64 of an https claim URL; white space around it and lost
  // padding are forgiven) for the access URL. Throws invalid for a token that is not one,
  // network for a used or expired token (403) and any other failed claim.
  std::string claim(std::string_view setupToken) const;

  // Everything from `from` to `to`: one request per 45-day window, each asking up to its
  // end plus one second (so a transaction at a window's boundary is read twice, and counted
  // once when it is left out). Account
  // IDs are the connection ID, ":" and the bridge's ID; transaction IDs the account ID, ":"
  // and the bridge's ID. `now` stamps the transactions' import time and stands in for
  // missing balance dates and for the day of a pending transaction without any date.
  // Nothing is sent when `from` is not before `to`, nor over an access URL that is not
  // https (the credentials would travel in clear text). A failure in any window fails the
  // whole pull.
  BankPull pull(std::string_view accessURL, std::string_view connectionID, Timestamp from,
                Timestamp to, Timestamp now) const;

  // The secrets of an access URL, for keeping them out of messages (Redaction): the URL as
  // written and percent-decoded, its user and password each as written and decoded, and
  // user ":" password (what the Basic credential encodes), each once. Only the URL for text
  // that carries no credentials.
  static std::vector<std::string> credentialForms(std::string_view accessURL);

  // The secrets of a setup token, for keeping them out of messages while it is claimed:
  // the token as given and trimmed, and the forms of the claim URL it encodes (as
  // credentialForms).
  static std::vector<std::string> setupTokenForms(std::string_view setupToken);

  // Reads one answer. Throws VellamorError::invalid when the answer as a whole fails (no
  // "accounts", an account without "id", a malformed error or connection list).
  static AccountSet readAccountSet(const Json& answer, Timestamp now);

  // The warnings of one answer, in the order the bridge listed the problems.
  static std::vector<std::string> warnings(const AccountSet& answer);

 private:
  HTTPClient& http_;
};

}  // namespace vellamor
