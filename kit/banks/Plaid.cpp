/*
 * Turns Plaid's JSON answers into the app's accounts and transactions, and makes the token calls
 * that linking a bank needs. Requests go through post(), which adds the credentials and either
 * returns a JSON object or throws; callers read that object with the small helpers below, which
 * give an empty value for a missing or mistyped member. pull() fetches balances first, because the
 * accounts it leaves out decide which transactions it skips, then follows the cursor page by page.
 * The range checks come last, once the whole pull is gathered.
 */
#include "kit/banks/Plaid.h"

#include <unordered_set>
#include <utility>

#include "kit/banks/ProviderValues.h"
#include "kit/banks/Redaction.h"
#include "kit/base/UnicodeText.h"
#include "kit/base/VellamorError.h"

namespace vellamor {
namespace {

// Both environmentFromRaw() and allEnvironments() read this array, so an environment missing here
// could neither be restored from its stored word nor be offered.
constexpr Plaid::Environment environments[] = {Plaid::Environment::sandbox,
                                               Plaid::Environment::production};

// The member when it is text; nothing for any other type.
std::optional<std::string> text(const Json& object, std::string_view key) {
  const Json* value = object.find(key);
  if (value == nullptr || !value->isString()) return std::nullopt;
  return value->asString();
}

// Returns a reference, so a page of elements isn't copied; the static empty array gives the
// missing case something that outlives the call. The object passed in must outlive the loop over
// the result, which is why callers keep each answer in a named local.
const Json::Array& list(const Json& object, std::string_view key) {
  static const Json::Array none;
  const Json* value = object.find(key);
  return value != nullptr && value->isArray() ? value->asArray() : none;
}

// The shared null value lets a nested read such as text(member(balances, "item"),
// "institution_name") be written without a pointer check between the steps.
const Json& member(const Json& object, std::string_view key) {
  static const Json none;
  const Json* value = object.find(key);
  return value != nullptr ? *value : none;
}

// A balance: none when absent or null, unreadable when there but no number.
struct Balance {
  std::optional<Decimal> value;
  bool readable = true;
};

// Null gives {none, readable}, "12.50" gives {12.50, readable} and "n/a" gives {none, unreadable}.
// pull() keeps the account in the first two cases and leaves it out in the third.
Balance balance(const Json& balances, std::string_view key) {
  const Json* value = balances.find(key);
  if (value == nullptr || value->isNull()) return {};
  const std::optional<Decimal> number = Plaid::decimalValue(value);
  return {number, number.has_value()};
}

}  // namespace

// The word is both the stored value and the first part of the host name in post(), so changing it
// would break saved settings and requests alike.
std::string_view Plaid::rawValue(Environment environment) noexcept {
  return environment == Environment::sandbox ? "sandbox" : "production";
}

std::optional<Plaid::Environment> Plaid::environmentFromRaw(std::string_view raw) noexcept {
  for (Environment environment : environments) {
    if (rawValue(environment) == raw) return environment;
  }
  return std::nullopt;
}

std::span<const Plaid::Environment> Plaid::allEnvironments() noexcept { return environments; }

// The client is held by reference and must outlive this object and its copies.
Plaid::Plaid(HTTPClient& http, Environment environment, std::string clientID, std::string secret)
    : http_(http),
      environment_(environment),
      clientID_(std::move(clientID)),
      secret_(std::move(secret)) {}

Plaid::~Plaid() {
  wipeSecret(secret_);
  wipeSecret(clientID_);
}

std::optional<Plaid> Plaid::fromKeychain(Environment environment, Keychain& keychain,
                                         HTTPClient& http) {
  std::optional<std::string> clientID = keychain.read(Keychain::Item::plaidClientID());
  std::optional<std::string> secret = keychain.read(Keychain::Item::plaidSecret());
  // One item can be present without the other, so whichever was read is wiped before it is
  // dropped.
  if (!clientID || !secret) {
    if (clientID) wipeSecret(*clientID);
    if (secret) wipeSecret(*secret);
    return std::nullopt;
  }
  // Plaid has no move constructor, so the optional copies this temporary, whose destructor then
  // wipes its own strings.
  return Plaid(http, environment, std::move(*clientID), std::move(*secret));
}

// `object` is taken by value: the credentials go into this call's own copy, and that copy is still
// there after the request for the tokens to be redacted.
Json Plaid::post(std::string_view path, Json object) const {
  object.set("client_id", Json(clientID_));
  object.set("secret", Json(secret_));
  HTTPRequest request;
  request.method = "POST";
  request.url = "https://" + std::string(rawValue(environment_)) + "." + std::string(apiDomain) +
                std::string(path);
  request.headers = {{"Content-Type", "application/json"}};
  request.body = object.dump();
  const HTTPResponse response = http_.send(request);
  wipeSecret(*request.body);

  // Starting from an empty object covers text that doesn't parse as well as valid JSON of another
  // type, such as an array. An HTML page with status 502 therefore ends as "Plaid: HTTP 502".
  Json answer = Json::object();
  try {
    Json parsed = Json::parse(response.body);
    if (parsed.isObject()) answer = std::move(parsed);
  } catch (const VellamorError&) {
    // Not JSON: the status alone tells what happened.
  }
  if (response.status == 200) return answer;
  // Checked before the general failure because the user can act on it; the fixed sentence quotes
  // nothing from Plaid, so it needs no redaction.
  if (text(answer, "error_code") == "ITEM_LOGIN_REQUIRED") {
    throw VellamorError::network(
        "Your bank needs you to sign in again. Reconnect it in Settings → Connections.");
  }
  // Plaid may quote what the request carried; the message goes to the window and the log.
  Redaction redaction;
  redaction.add(clientID_);
  redaction.add(secret_);
  // These are the request members that carry tokens; a new call that sends a token under another
  // key needs that key here too. Calls without them, such as createLinkToken(), simply add
  // nothing.
  for (const std::string_view key : {"access_token", "public_token"}) {
    if (const std::optional<std::string> token = text(object, key)) redaction.add(*token);
  }
  const std::string message =
      text(answer, "error_message").value_or("HTTP " + std::to_string(response.status));
  throw VellamorError::network("Plaid: " + redaction.apply(message));
}

std::optional<Decimal> Plaid::decimalValue(const Json* value) {
  if (value == nullptr) return std::nullopt;
  // Parsing the number's text and not a double keeps a decimal such as 0.1 exact.
  if (value->isNumber()) return Decimal::parse(value->numberText());
  if (value->isString()) return Decimal::parse(value->asString());
  return std::nullopt;
}

// The kind also decides in pull() whether the balance changes sign, so moving a type into or out
// of credit or loan changes net worth.
AccountKind Plaid::kindFromProviderType(std::string_view type, std::string_view subtype) {
  if (type == "depository") {
    if (subtype == "checking") return AccountKind::checking;
    // The substring match takes "savings" as well as "health savings". Other depository subtypes,
    // an empty one included, fall through to checking.
    if (subtype.find("saving") != std::string_view::npos || subtype == "money market" ||
        subtype == "cd") {
      return AccountKind::savings;
    }
    return AccountKind::checking;
  }
  if (type == "credit") return AccountKind::credit;
  if (type == "loan") return AccountKind::loan;
  if (type == "investment" || type == "brokerage") {
    return subtype.find("crypto") != std::string_view::npos ? AccountKind::crypto
                                                            : AccountKind::investment;
  }
  return AccountKind::other;
}

BankPull Plaid::pull(std::string_view accessToken, std::string_view connectionID,
                     std::string_view fallbackInstitution, const std::optional<std::string>& cursor,
                     Timestamp now) const {
  // Keeps the IDs of different connections apart: connection "c1", account "a9" and transaction
  // "t3" give "c1:a9" and "c1:a9:t3".
  const std::string prefix = std::string(connectionID) + ":";
  BankPull result;

  const Json balances =
      post("/accounts/balance/get", Json(Json::Object{{"access_token", Json(accessToken)}}));
  const std::string institution =
      text(member(balances, "item"), "institution_name").value_or(std::string(fallbackInstitution));
  // Holds Plaid's own account IDs without the prefix, as the transaction loop looks them up in
  // that form.
  std::unordered_set<std::string> unreadableAccounts;
  for (const Json& element : list(balances, "accounts")) {
    const std::optional<std::string> accountID = text(element, "account_id");
    if (!accountID) continue;
    const Json& amounts = member(element, "balances");
    // A balance that is there but is no number leaves the account out, and its
    // transactions with it.
    const Balance current = balance(amounts, "current");
    const Balance available = balance(amounts, "available");
    if (!current.readable || !available.readable) {
      ++result.leftOut.accounts;
      unreadableAccounts.insert(*accountID);
      continue;
    }
    Account account;
    account.id = prefix + *accountID;
    account.connectionID = std::string(connectionID);
    account.institution = institution;
    account.kind = kindFromProviderType(text(element, "type").value_or("other"),
                                        text(element, "subtype").value_or(""));
    // A missing or null current balance counts as zero; only one that is present but unreadable
    // leaves the account out.
    account.balance = current.value.value_or(Decimal());
    // Plaid reports what is owed as a positive balance.
    if (account.kind == AccountKind::credit || account.kind == AccountKind::loan) {
      // 250.00 owed becomes -250.00, and an overpaid card at -20.00 becomes 20.00. The available
      // amount keeps its sign.
      account.balance = -account.balance;
    }
    account.name =
        text(element, "name").value_or(text(element, "official_name").value_or("Account"));
    // "Checking" with mask "1234" becomes "Checking ••1234".
    if (const auto mask = text(element, "mask")) account.name += " \u2022\u2022" + *mask;
    account.available = available.value;
    account.currency = text(amounts, "iso_currency_code").value_or("USD");
    account.balanceDate = now;
    result.accounts.push_back(std::move(account));
  }

  std::optional<std::string> position = cursor;
  for (int page = 1;; ++page) {
    // Tested before the request, so page 200 is still read and may end the sync normally; only a
    // need for page 201 throws.
    if (page > mostPages) {
      throw VellamorError::network("Plaid: the transaction sync didn't end after " +
                                   std::to_string(mostPages) + " pages. Try again later.");
    }
    Json request(Json::Object{{"access_token", Json(accessToken)}, {"count", Json(pageSize)}});
    // Without a stored cursor the key is left out altogether, which asks for the history from its
    // start.
    if (position) request.set("cursor", Json(*position));
    const Json answer = post("/transactions/sync", std::move(request));

    for (const char* key : {"added", "modified"}) {
      for (const Json& element : list(answer, key)) {
        const auto transactionID = text(element, "transaction_id");
        const auto accountID = text(element, "account_id");
        // Transactions of an unreadable account are skipped without being counted, since the
        // account itself already was.
        if (!transactionID || !accountID || unreadableAccounts.contains(*accountID)) continue;
        const auto date = text(element, "date");
        const std::optional<Decimal> amount = decimalValue(element.find("amount"));
        // Only presence is checked here; whether the day is real and in range is settled by
        // leaveOutUnusable() at the end.
        if (!date || !amount) {
          ++result.leftOut.transactions;
          continue;
        }
        Transaction transaction;
        transaction.id = prefix + *accountID + ":" + *transactionID;
        transaction.accountID = prefix + *accountID;
        transaction.day = *date;
        // Plaid counts money out as positive.
        transaction.amount = -*amount;
        transaction.description = text(element, "name").value_or("");
        transaction.payee = text(element, "merchant_name");
        if (const auto detailed = text(member(element, "personal_finance_category"), "detailed")) {
          transaction.bankCategory = unicode::lowerCased(*detailed);
        }
        const Json& pending = member(element, "pending");
        transaction.pending = pending.isBool() && pending.asBool();
        transaction.importedAt = now;
        result.transactions.push_back(std::move(transaction));
      }
    }
    // Both IDs are needed to rebuild the stored ID. Unreadable accounts aren't filtered here, so
    // removals still reach transactions stored by earlier pulls.
    for (const Json& element : list(answer, "removed")) {
      const auto transactionID = text(element, "transaction_id");
      const auto accountID = text(element, "account_id");
      if (transactionID && accountID) {
        result.removedTransactionIDs.push_back(prefix + *accountID + ":" + *transactionID);
      }
    }

    const std::optional<std::string> next = text(answer, "next_cursor");
    const Json& hasMore = member(answer, "has_more");
    const bool more = hasMore.isBool() && hasMore.asBool();
    // Asking again from the same cursor would bring the same page forever.
    if (more && (!next || next == position)) {
      throw VellamorError::network(
          "Plaid: the transaction sync didn't move past its last position. Try again later.");
    }
    if (next) position = next;
    if (!more) break;
  }
  result.plaidCursor = position;
  // Needs the finished result, as it matches transactions to accounts by their prefixed IDs, and
  // adds to the counts made above.
  providerValues::leaveOutUnusable(result, now);
  return result;
}

std::string Plaid::exchangePublicToken(std::string_view publicToken) const {
  const Json answer =
      post("/item/public_token/exchange", Json(Json::Object{{"public_token", Json(publicToken)}}));
  // A 200 answer that isn't a JSON object arrives here as an empty one, so it also ends in the
  // error below.
  if (auto token = text(answer, "access_token")) return *token;
  throw VellamorError::network("Plaid didn't return an access token.");
}

// The 730 days asked for are two years of history, which the first pull then pages through.
std::string Plaid::createLinkToken(std::string_view clientUserID) const {
  const Json answer = post("/link/token/create",
                           Json(Json::Object{
                               {"client_name", Json("Vellamor")},
                               {"language", Json("en")},
                               {"country_codes", Json(Json::Array{Json("US")})},
                               {"products", Json(Json::Array{Json("transactions")})},
                               {"user", Json(Json::Object{{"client_user_id", Json(clientUserID)}})},
                               {"transactions", Json(Json::Object{{"days_requested", Json(730)}})},
                           }));
  if (auto token = text(answer, "link_token")) return *token;
  throw VellamorError::network("Plaid didn't return a link token.");
}

// Meant for an object made with Environment::sandbox; the token goes to exchangePublicToken() just
// as one from Plaid Link does.
std::string Plaid::createSandboxPublicToken(std::string_view institutionID) const {
  const Json answer =
      post("/sandbox/public_token/create",
           Json(Json::Object{{"institution_id", Json(institutionID)},
                             {"initial_products", Json(Json::Array{Json("transactions")})}}));
  if (auto token = text(answer, "public_token")) return *token;
  throw VellamorError::network("Plaid didn't return a sandbox token.");
}

}  // namespace vellamor
