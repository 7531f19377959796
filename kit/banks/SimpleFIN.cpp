/*
 * Connects to SimpleFIN and turns its answers into the app's accounts and transactions. A setup
 * token decodes to a claim URL, which is posted to once to get an access URL; a pull then splits
 * that URL into address and credentials and asks for the accounts one time window after another.
 * Each answer passes through two stages: readers check the JSON into plain SF structures, then the
 * mapping functions build accounts and transactions from them. A fault in the answer's outline
 * fails the pull, while an unreadable transaction, holding or balance is left out and counted.
 */
#include "kit/banks/SimpleFIN.h"

#include <simdjson.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <map>
#include <set>
#include <unordered_map>
#include <utility>

#include "kit/banks/ProviderValues.h"
#include "kit/base/DayKey.h"
#include "kit/base/Digest.h"
#include "kit/base/Identifier.h"
#include "kit/base/UnicodeText.h"
#include "kit/base/VellamorError.h"
#include "kit/model/Enums.h"
#include "kit/platform/Keychain.h"

namespace vellamor {
namespace {

using Seconds = std::chrono::seconds;

// Errors whose message contains this text are not passed on as warnings. The match is on exact
// spelling and case.
constexpr std::string_view ignoredErrorText = "recommended range";
constexpr std::string_view signInErrorPrefix = "con.auth";
constexpr std::string_view fallbackConnectionLabel = "A bank";

const char* const notASetupToken =
    "That doesn't look like a SimpleFIN setup token. Copy it again from SimpleFIN Bridge → "
    "Connect an app.";
const char* const incompleteAccessURL =
    "The saved SimpleFIN access URL is incomplete. Connect SimpleFIN again.";
const char* const plainAccessURL =
    "The saved SimpleFIN access URL doesn't use https, so Vellamor won't send your credentials "
    "over it. Connect SimpleFIN again.";

// ---- reading the answer ----------------------------------------------------------------

[[noreturn]] void unreadable(const std::string& detail) {
  throw VellamorError::invalid("SimpleFIN's answer could not be read: " + detail);
}

// Treats a missing key and an explicit null alike. The readers call it before they look at a
// value's type, so it also guards them against a null pointer.
bool isAbsent(const Json* value) { return value == nullptr || value->isNull(); }

// Text that must be text when present: absent or null gives nothing, another type fails.
std::optional<std::string> strictText(const Json& object, std::string_view key,
                                      const std::string& where) {
  const Json* value = object.find(key);
  if (isAbsent(value)) return std::nullopt;
  if (!value->isString()) unreadable(where + "\"" + std::string(key) + "\" is not text.");
  return value->asString();
}

std::string requiredText(const Json& object, std::string_view key, const std::string& where) {
  std::optional<std::string> text = strictText(object, key, where);
  if (!text) unreadable(where + "\"" + std::string(key) + "\" is missing.");
  return *text;
}

// Text when it is text; nothing for anything else.
std::optional<std::string> lenientText(const Json& object, std::string_view key) {
  const Json* value = object.find(key);
  if (value == nullptr || !value->isString()) return std::nullopt;
  return value->asString();
}

// Turns a failed conversion into nothing, so the caller decides whether that is an error, as for
// "posted", or calls for a default, as for "balance-date".
std::optional<std::int64_t> wholeNumber(const Json& value) {
  if (!value.isNumber()) return std::nullopt;
  try {
    return value.asInt64();
  } catch (const VellamorError&) {
    return std::nullopt;
  }
}

// The shortest text that reads back as the double, with ".0" on integral values.
std::optional<std::string> doubleText(const Json& number) {
  double value = 0;
  try {
    value = number.asDouble();
  } catch (const VellamorError&) {
    return std::nullopt;
  }
  char buffer[64];
  // Without a format or precision, to_chars writes the shortest form that reads back the same,
  // which fits well within 64 bytes. It writes no terminating zero, so the text is built up to
  // result.ptr.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  std::string text(buffer, result.ptr);
  // 12 is written as "12" and becomes "12.0", while "12.5" and "1e+30" stay as they are.
  if (text.find_first_of(".e") == std::string::npos) text += ".0";
  return text;
}

// A balance: JSON text as it is, a JSON number through its double's text.
std::optional<std::string> balanceText(const Json* value) {
  if (value == nullptr) return std::nullopt;
  if (value->isString()) return value->asString();
  if (value->isNumber()) return doubleText(*value);
  return std::nullopt;
}

// A holding's number: a JSON number or number text; absent or null gives nothing, anything
// else fails the holding.
std::optional<Decimal> holdingNumber(const Json* value) {
  if (isAbsent(value)) return std::nullopt;
  std::optional<Decimal> number;
  if (value->isString()) {
    // Text is read as money and a JSON number as plain decimal text. Either way a value that
    // doesn't convert leaves `number` empty and fails the holding below.
    number = Decimal::fromMoney(value->asString());
  } else if (const std::optional<std::string> text =
                 value->isNumber() ? doubleText(*value) : std::nullopt) {
    number = Decimal::parse(*text);
  }
  if (!number) unreadable("a holding has a value that is not a number.");
  return number;
}

// A list whose elements are read by `read`; absent or null gives nothing, anything but a
// list fails, and so does an element that `read` fails.
template <class Element, class Read>
std::optional<std::vector<Element>> strictList(const Json& object, std::string_view key,
                                               Read read) {
  const Json* value = object.find(key);
  if (isAbsent(value)) return std::nullopt;
  if (!value->isArray()) unreadable("\"" + std::string(key) + "\" is not a list.");
  std::vector<Element> elements;
  std::size_t index = 0;
  for (const Json& element : value->asArray()) {
    // The second argument tells `read` where it is, such as "accounts" item 0, so an error names
    // the element. Nothing is caught here, so one bad element ends the whole list.
    elements.push_back(
        read(element, "\"" + std::string(key) + "\" item " + std::to_string(index++) + ": "));
  }
  return elements;
}

// A list read element by element, skipping the ones that fail and counting them in
// `skipped` (with the "id" text of those that have one in `skippedIDs`, when given);
// nothing when not a list.
template <class Element, class Read>
std::optional<std::vector<Element>> lenientList(const Json& object, std::string_view key, Read read,
                                                std::size_t& skipped,
                                                std::vector<std::string>* skippedIDs = nullptr) {
  const Json* value = object.find(key);
  if (value == nullptr || !value->isArray()) return std::nullopt;
  std::vector<Element> elements;
  for (const Json& element : value->asArray()) {
    try {
      // Only VellamorError counts as an unreadable element, so `read` must report bad input with
      // that type; any other exception leaves the function.
      elements.push_back(read(element));
    } catch (const VellamorError&) {
      // One unreadable element never costs the others.
      ++skipped;
      if (skippedIDs == nullptr || !element.isObject()) continue;
      if (const Json* id = element.find("id"); id != nullptr && id->isString()) {
        skippedIDs->push_back(id->asString());
      }
    }
  }
  return elements;
}

void requireObject(const Json& value, const std::string& where) {
  if (!value.isObject()) unreadable(where + "not an object.");
}

SimpleFIN::SFError readError(const Json& value, const std::string& where) {
  requireObject(value, where);
  // The values are matched to the fields by position, so this order must follow the declaration of
  // SFError. All four may be absent, and only a wrong type fails.
  return {strictText(value, "code", where), strictText(value, "msg", where),
          strictText(value, "conn_id", where), strictText(value, "account_id", where)};
}

SimpleFIN::SFConnection readConnection(const Json& value, const std::string& where) {
  requireObject(value, where);
  // Only the ID is required, because accounts and errors refer to a connection by it. The other
  // three are candidates for its label.
  return {requiredText(value, "conn_id", where), strictText(value, "name", where),
          strictText(value, "org_name", where), strictText(value, "org_url", where)};
}

SimpleFIN::SFTransaction readTransaction(const Json& value) {
  const std::string where = "a transaction: ";
  requireObject(value, where);
  SimpleFIN::SFTransaction t;
  t.id = requiredText(value, "id", where);
  const Json* posted = value.find("posted");
  // Zero is a valid value here and means that the transaction has not posted; makeTransaction
  // relies on it for the day and the pending flag. A missing or fractional value fails the
  // transaction.
  std::optional<std::int64_t> postedSeconds = posted ? wholeNumber(*posted) : std::nullopt;
  if (!postedSeconds) unreadable(where + "\"posted\" is not a whole number.");
  t.posted = *postedSeconds;
  t.amount = requiredText(value, "amount", where);
  t.description = requiredText(value, "description", where);
  t.payee = strictText(value, "payee", where);
  t.memo = strictText(value, "memo", where);
  if (const Json* pending = value.find("pending"); !isAbsent(pending)) {
    if (!pending->isBool()) unreadable(where + "\"pending\" is not true or false.");
    t.pending = pending->asBool();
  }
  t.mcc = strictText(value, "mcc", where);
  if (const Json* transacted = value.find("transacted_at"); !isAbsent(transacted)) {
    t.transactedAt = wholeNumber(*transacted);
    if (!t.transactedAt) unreadable(where + "\"transacted_at\" is not a whole number.");
  }
  return t;
}

SimpleFIN::SFHolding readHolding(const Json& value) {
  if (!value.isObject()) unreadable("a holding is not an object.");
  SimpleFIN::SFHolding h;
  // The ID is not required of a holding, so one without ID text gets a new identifier instead of
  // being skipped.
  h.id = lenientText(value, "id").value_or(newIdentifier());
  h.symbol = lenientText(value, "symbol");
  h.description = lenientText(value, "description");
  h.shares = holdingNumber(value.find("shares"));
  h.marketValue = holdingNumber(value.find("market_value"));
  h.costBasis = holdingNumber(value.find("cost_basis"));
  return h;
}

std::optional<SimpleFIN::SFAccount::Org> readOrg(const Json* value) {
  if (value == nullptr || !value->isObject()) return std::nullopt;
  SimpleFIN::SFAccount::Org org;
  // Goes through both keys with the field each one fills. A value that is neither text nor null
  // discards the whole organisation, even a name already read, and the account then falls back to
  // its connection's label.
  for (auto [key, field] : {std::pair{"name", &org.name}, std::pair{"domain", &org.domain}}) {
    const Json* text = value->find(key);
    if (isAbsent(text)) continue;
    if (!text->isString()) return std::nullopt;
    *field = text->asString();
  }
  return org;
}

// Only an object with an "id" is demanded. Name, currency, balance and date have defaults, so a
// missing one doesn't fail the account, and through it the list of accounts, which is read
// strictly.
SimpleFIN::SFAccount readAccount(const Json& value, const std::string& where, Timestamp now) {
  requireObject(value, where);
  SimpleFIN::SFAccount a;
  a.id = requiredText(value, "id", where);
  a.name = lenientText(value, "name").value_or("Account");
  a.currency = lenientText(value, "currency").value_or("USD");
  // A missing balance becomes "0", but text that is present is kept unchecked. Whether it is a
  // number is settled in makeAccount, which drops the account if it is not.
  a.balance = balanceText(value.find("balance")).value_or("0");
  a.availableBalance = balanceText(value.find("available-balance"));
  const Json* date = value.find("balance-date");
  // A missing or unreadable date is replaced with the time of the pull, in seconds since the epoch
  // like the provider's own value.
  a.balanceDate =
      (date ? wholeNumber(*date) : std::nullopt).value_or(now.time_since_epoch().count());
  a.org = readOrg(value.find("org"));
  a.connID = lenientText(value, "conn_id");
  // Transactions and holdings are read leniently, so a bad one adds to the account's counters
  // instead of throwing. IDs are collected only for transactions, because pull matches those
  // across windows.
  a.transactions =
      lenientList<SimpleFIN::SFTransaction>(value, "transactions", readTransaction,
                                            a.unreadableTransactions, &a.unreadableTransactionIDs);
  a.holdings =
      lenientList<SimpleFIN::SFHolding>(value, "holdings", readHolding, a.unreadableHoldings);
  return a;
}

// ---- mapping ---------------------------------------------------------------------------

std::string connectionLabel(const SimpleFIN::SFConnection& connection) {
  if (connection.orgName) return *connection.orgName;
  if (connection.name) return *connection.name;
  if (connection.orgURL) return *connection.orgURL;
  return std::string(fallbackConnectionLabel);
}

// An answer's connections by ID (the first of an ID wins), so naming the bank of each of
// many accounts is a lookup, not a search of the list.
class ConnectionsByID {
 public:
  // The map holds views of the IDs and pointers into the answer's own list. The answer must
  // therefore outlive this object and its connections must not be changed meanwhile.
  explicit ConnectionsByID(const SimpleFIN::AccountSet& answer) {
    if (!answer.connections) return;
    for (const SimpleFIN::SFConnection& connection : *answer.connections) {
      byID_.try_emplace(connection.connID, &connection);
    }
  }
  const SimpleFIN::SFConnection* find(const std::optional<std::string>& connID) const {
    if (!connID) return nullptr;
    const auto found = byID_.find(*connID);
    return found == byID_.end() ? nullptr : found->second;
  }

 private:
  std::unordered_map<std::string_view, const SimpleFIN::SFConnection*> byID_;
};

Timestamp secondsAfterEpoch(std::int64_t seconds) { return Timestamp(Seconds(seconds)); }

// Characters as the user perceives them.
std::size_t characterCount(std::string_view text) {
  // ASCII text is counted by its bytes, which avoids normalizing it. For other text the breaks
  // include both the start and the end, so three characters give four breaks.
  if (unicode::isAscii(text)) return text.size();
  std::vector<std::uint32_t> breaks;
  const std::string normal = unicode::normalized(text);
  unicode::graphemeBreaks(normal, breaks);
  return breaks.empty() ? 0 : breaks.size() - 1;
}

// Nothing when the balance cannot be read.
std::optional<Account> makeAccount(const SimpleFIN::SFAccount& a,
                                   const ConnectionsByID& connections,
                                   std::string_view connectionID) {
  const std::optional<Decimal> balance = Decimal::fromMoney(a.balance);
  if (!balance) return std::nullopt;
  Account account;
  // The connection's ID is put in front so that equal account IDs from two connections stay apart.
  // Transactions extend the same text, as in "c1:a7:t3", and pull builds the same form for what it
  // leaves out.
  account.id = std::string(connectionID) + ":" + a.id;
  account.connectionID = std::string(connectionID);
  account.name = a.name;
  // The account's own organisation comes first, by name and then by domain. The connection it
  // names is used only when neither is given, and the fixed word when that isn't found either.
  if (a.org && a.org->name) {
    account.institution = *a.org->name;
  } else if (a.org && a.org->domain) {
    account.institution = *a.org->domain;
  } else if (const auto* connection = connections.find(a.connID)) {
    account.institution = connectionLabel(*connection);
  } else {
    account.institution = "Bank";
  }
  // The kind is guessed in steps, and each later step changes only a weak guess. The account's
  // name decides first; the institution can only turn "other" into investment.
  account.kind = guessAccountKind(account.name);
  if (account.kind == AccountKind::other &&
      guessAccountKind(account.institution) == AccountKind::investment) {
    account.kind = AccountKind::investment;
  }
  account.balance = *balance;
  // Needs the balance set just above. An account of unknown kind with a balance of -50 is taken as
  // money owed.
  if (account.kind == AccountKind::other && account.balance.isNegative()) {
    account.kind = AccountKind::credit;
  }
  if (a.availableBalance) account.available = Decimal::fromMoney(*a.availableBalance);
  // Anything that isn't three characters long is replaced with USD; the characters themselves are
  // not checked.
  account.currency = characterCount(a.currency) == 3 ? a.currency : "USD";
  account.balanceDate = secondsAfterEpoch(a.balanceDate);
  std::vector<Holding> holdings;
  for (const SimpleFIN::SFHolding& h : a.holdings.value_or(std::vector<SimpleFIN::SFHolding>{})) {
    if (!h.marketValue) continue;
    Holding holding;
    holding.id = h.id;
    if (h.symbol && !h.symbol->empty()) holding.symbol = h.symbol;
    // The description is preferred, then the symbol, then a fixed word, so a holding always gets a
    // name unless the provider sent an empty one.
    holding.name = h.description ? *h.description : h.symbol ? *h.symbol : "Holding";
    holding.shares = h.shares;
    holding.marketValue = *h.marketValue;
    holding.costBasis = h.costBasis;
    holdings.push_back(std::move(holding));
  }
  // Having holdings outweighs a guess of checking or other, including nothing firmer than the
  // name. Kinds such as credit stay, and an account whose holdings were all passed over keeps its
  // holdings unset.
  if (!holdings.empty()) {
    account.holdings = std::move(holdings);
    if (account.kind == AccountKind::checking || account.kind == AccountKind::other) {
      account.kind = AccountKind::investment;
    }
  }
  return account;
}

// Nothing when the amount cannot be read.
std::optional<Transaction> makeTransaction(const SimpleFIN::SFTransaction& t,
                                           const Account& account, Timestamp now) {
  const std::optional<Decimal> amount = Decimal::fromMoney(t.amount);
  if (!amount) return std::nullopt;
  Transaction transaction;
  transaction.id = account.id + ":" + t.id;
  transaction.accountID = account.id;
  // The day the purchase was made is preferred to the day it posted. A pending transaction and its
  // posted form therefore land on the same day when both carry the same "transacted_at".
  if (t.transactedAt) {
    transaction.day = DayKey::from(secondsAfterEpoch(*t.transactedAt));
  } else if (t.posted != 0) {
    transaction.day = DayKey::from(secondsAfterEpoch(t.posted));
  } else {
    // Not posted and no date at all: the day it was seen, so it can meet its posted form.
    transaction.day = DayKey::from(now);
  }
  transaction.amount = *amount;
  transaction.description = t.description;
  transaction.payee = t.payee;
  // A merchant code wins over the memo and carries a prefix, as in "mcc:5411", which tells it from
  // memo text in the same field.
  transaction.bankCategory = t.mcc ? std::optional<std::string>("mcc:" + *t.mcc) : t.memo;
  // The provider's flag is used when present. Without it, a posting time of zero means pending.
  transaction.pending = t.pending.value_or(t.posted == 0);
  transaction.importedAt = now;
  return transaction;
}

// ---- URLs ------------------------------------------------------------------------------

struct URLParts {
  // User and password are kept in two spellings: the decoded one goes into the Authorization
  // header, and credentialForms lists both. An absent user or password is distinct from an empty
  // one, which pull depends on.
  std::string scheme;
  std::optional<std::string> user;      // percent-decoded
  std::optional<std::string> password;  // percent-decoded
  std::string writtenUser;              // as the URL spells them
  std::string writtenPassword;
  std::string hostAndPort;
  std::string path;
};

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// One malformed escape, such as "%4" at the end or "%zz", rejects the whole text instead of being
// kept as written. A "+" stays a plus sign.
std::optional<std::string> percentDecoded(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    if (i + 2 >= text.size()) return std::nullopt;
    const int high = hexValue(text[i + 1]);
    const int low = hexValue(text[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    out += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return out;
}

// scheme "://" [user [":" password] "@"] host [":" port] [path] ["?" query] ["#" fragment];
// the query and fragment are dropped. Nothing when the text is not such a URL.
std::optional<URLParts> splitURL(std::string_view url) {
  // Spaces, line breaks and other control characters reject the URL before it is split, so none
  // reach the parts in raw form.
  for (unsigned char c : url) {
    if (c <= 0x20 || c == 0x7f) return std::nullopt;
  }
  const std::size_t schemeEnd = url.find("://");
  if (schemeEnd == std::string_view::npos || schemeEnd == 0) return std::nullopt;
  URLParts parts;
  parts.scheme = std::string(url.substr(0, schemeEnd));
  if (!std::all_of(parts.scheme.begin(), parts.scheme.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
      })) {
    return std::nullopt;
  }
  const std::string_view rest = url.substr(schemeEnd + 3);
  const std::size_t authorityEnd = rest.find_first_of("/?#");
  const std::string_view authority = rest.substr(0, authorityEnd);
  const std::string_view tail =
      authorityEnd == std::string_view::npos ? std::string_view() : rest.substr(authorityEnd);
  std::string_view host = authority;
  // The last "@" ends the user information and the first ":" splits it. "u:a:b@c@host" therefore
  // gives the user "u", the password "a:b@c" and the host "host".
  if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
    const std::string_view userInfo = authority.substr(0, at);
    host = authority.substr(at + 1);
    const std::size_t colon = userInfo.find(':');
    parts.writtenUser = std::string(userInfo.substr(0, colon));
    parts.user = percentDecoded(parts.writtenUser);
    if (!parts.user) return std::nullopt;
    if (colon != std::string_view::npos) {
      parts.writtenPassword = std::string(userInfo.substr(colon + 1));
      parts.password = percentDecoded(parts.writtenPassword);
      if (!parts.password) return std::nullopt;
    }
  }
  parts.hostAndPort = std::string(host);
  // Without "?" or "#" the search gives npos and the whole tail is the path. A tail such as "?x=1"
  // leaves the path empty.
  parts.path = std::string(tail.substr(0, tail.find_first_of("?#")));
  return parts;
}

// What the Authorization header carries after "Basic ".
std::string basicCredential(const URLParts& url) {
  // An absent part counts as empty and the colon is always written. "user" and "pass" give
  // "dXNlcjpwYXNz".
  return base64Encode(url.user.value_or("") + ":" + url.password.value_or(""));
}

std::string trimmedLines(std::string_view text) {
  constexpr std::string_view space = " \t\r\n\v\f";
  const std::size_t first = text.find_first_not_of(space);
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(space);
  return std::string(text.substr(first, last - first + 1));
}

std::string secondsText(Timestamp t) { return std::to_string(t.time_since_epoch().count()); }

}  // namespace

// ---- claim -----------------------------------------------------------------------------

namespace {

// The claim URL a setup token encodes; nothing when it encodes no text.
std::optional<std::string> claimURLOf(std::string_view setupToken) {
  const std::string token = trimmedLines(setupToken);
  // The token is tried as it stands and then, if that fails, with its padding restored: 10
  // characters get "==" to make 12.
  std::optional<std::string> decoded = base64Decode(token);
  if (!decoded) {
    std::string padded = token;
    while (padded.size() % 4 != 0) padded += '=';
    decoded = base64Decode(padded);
  }
  // Bytes that aren't UTF-8 are no URL, so a token that merely happens to decode is turned down
  // here. The shape of the URL is left to the caller to check.
  if (!decoded || !simdjson::validate_utf8(decoded->data(), decoded->size())) return std::nullopt;
  return decoded;
}

}  // namespace

std::vector<std::string> SimpleFIN::setupTokenForms(std::string_view setupToken) {
  // The token is listed as pasted and as trimmed, since claimURLOf decodes the trimmed one. The
  // decoded claim URL adds its own forms, and the local copy is wiped once they are taken.
  std::vector<std::string> forms{std::string(setupToken), trimmedLines(setupToken)};
  if (std::optional<std::string> claimURL = claimURLOf(setupToken)) {
    for (std::string& form : credentialForms(*claimURL)) forms.push_back(std::move(form));
    wipeSecret(*claimURL);
  }
  return forms;
}

std::string SimpleFIN::claim(std::string_view setupToken) const {
  const std::optional<std::string> decoded = claimURLOf(setupToken);
  if (!decoded) throw VellamorError::invalid(notASetupToken);
  const std::optional<URLParts> url = splitURL(*decoded);
  // Checked before anything is sent, so text that decodes to something other than an https URL
  // with a host never causes a request. The scheme must be in lower case here.
  if (!url || url->scheme != "https" || url->hostAndPort.empty()) {
    throw VellamorError::invalid(notASetupToken);
  }

  HTTPRequest request;
  request.method = "POST";
  request.url = *decoded;
  request.headers = {{"Content-Length", "0"}};
  const HTTPResponse response = http_.send(request);
  if (response.status == 200) {
    std::string accessURL = trimmedLines(response.body);
    // A 200 whose body isn't an https URL falls through to the general error below, which then
    // reports HTTP 200.
    if (accessURL.starts_with("https://")) return accessURL;
  }
  if (response.status == 403) {
    throw VellamorError::network(
        "This setup token was already used or has expired. Make a new one in SimpleFIN Bridge.");
  }
  throw VellamorError::network("SimpleFIN couldn't claim the token (HTTP " +
                               std::to_string(response.status) + ").");
}

// ---- pull ------------------------------------------------------------------------------

SimpleFIN::AccountSet SimpleFIN::readAccountSet(const Json& answer, Timestamp now) {
  // The top level and its lists are read strictly, and only "accounts" must be present. An empty
  // list of accounts is accepted and differs from a missing one, which fails.
  if (!answer.isObject()) unreadable("it is not an object.");
  AccountSet set;
  set.errors = strictList<std::string>(answer, "errors", [](const Json& e, const std::string& w) {
    if (!e.isString()) unreadable(w + "not text.");
    return e.asString();
  });
  set.errlist = strictList<SFError>(answer, "errlist", readError);
  set.connections = strictList<SFConnection>(answer, "connections", readConnection);
  auto accounts = strictList<SFAccount>(
      answer, "accounts",
      [now](const Json& a, const std::string& where) { return readAccount(a, where, now); });
  if (!accounts) unreadable("\"accounts\" is missing.");
  set.accounts = std::move(*accounts);
  return set;
}

std::vector<std::string> SimpleFIN::warnings(const AccountSet& answer) {
  // Warnings come in a fixed order: the plain errors, then the structured ones with their bank's
  // label where it is known, then the connections that sent no accounts.
  const ConnectionsByID connections(answer);
  std::vector<std::string> result;
  for (const std::string& error : answer.errors.value_or(std::vector<std::string>{})) {
    if (error.find(ignoredErrorText) == std::string::npos) result.push_back(error);
  }
  for (const SFError& error : answer.errlist.value_or(std::vector<SFError>{})) {
    if (!error.msg || error.msg->find(ignoredErrorText) != std::string::npos) continue;
    const SFConnection* connection = connections.find(error.connID);
    const std::optional<std::string> label =
        connection ? std::optional<std::string>(connectionLabel(*connection)) : std::nullopt;
    // Tested before the plain label case, so a sign-in error gets its instructions even when its
    // connection is unknown; the fallback label then stands in for the bank.
    if (error.code && error.code->starts_with(signInErrorPrefix)) {
      result.push_back(label.value_or(std::string(fallbackConnectionLabel)) +
                       " needs you to sign in again in SimpleFIN Bridge (" +
                       std::string(bridgeSite) + "). " + *error.msg);
    } else if (label) {
      result.push_back(*label + ": " + *error.msg);
    } else {
      result.push_back(*error.msg);
    }
  }
  // The connection IDs that at least one account names. A connection missing from this set gets a
  // warning, because otherwise its absence would show only as missing accounts.
  std::set<std::string> reporting;
  for (const SFAccount& account : answer.accounts) {
    if (account.connID) reporting.insert(*account.connID);
  }
  for (const SFConnection& connection : answer.connections.value_or(std::vector<SFConnection>{})) {
    if (reporting.contains(connection.connID)) continue;
    result.push_back(connectionLabel(connection) +
                     " is connected in SimpleFIN Bridge but sent no accounts. Open " +
                     std::string(bridgeSite) +
                     ", check that connection (it may need you to sign in again) and that its "
                     "accounts are shared with this app.");
  }
  return result;
}

std::vector<std::string> SimpleFIN::credentialForms(std::string_view accessURL) {
  std::vector<std::string> forms;
  const auto add = [&](std::string form) {
    if (std::find(forms.begin(), forms.end(), form) == forms.end()) {
      forms.push_back(std::move(form));
    }
  };
  add(std::string(accessURL));
  if (std::optional<std::string> decoded = percentDecoded(accessURL)) add(std::move(*decoded));
  const std::optional<URLParts> url = splitURL(accessURL);
  // A URL that can't be split or has no user still yields its whole-text forms, so the caller
  // never gets an empty list.
  if (!url || !url->user) return forms;
  add(url->writtenUser);
  add(*url->user);
  if (url->password) {
    add(url->writtenPassword);
    add(*url->password);
    add(*url->user + ":" + *url->password);
  }
  return forms;
}

BankPull SimpleFIN::pull(std::string_view accessURL, std::string_view connectionID, Timestamp from,
                         Timestamp to, Timestamp now) const {
  // All the checks on the URL come before the first request, so credentials go out only when the
  // scheme is https. The scheme is compared without regard to case, unlike in claim.
  const std::optional<URLParts> url = splitURL(accessURL);
  if (!url || !url->user || !url->password) throw VellamorError::invalid(incompleteAccessURL);
  if (url->hostAndPort.empty()) throw VellamorError::invalid("Bad SimpleFIN URL.");
  if (unicode::lowerCased(url->scheme) != "https") throw VellamorError::invalid(plainAccessURL);
  const std::string authorization = "Basic " + basicCredential(*url);
  const std::string accountsURL = url->scheme + "://" + url->hostAndPort + url->path + "/accounts";

  // Accounts by ID in the order first seen; a later window's values replace earlier ones.
  std::vector<Account> accounts;
  std::map<std::string, std::size_t> accountIndex;
  // What was left out, by ID: windows overlap by a second, so a record at a boundary
  // comes twice and must be counted once. An account counts when no window gave it
  // readable, its holdings as its latest window had them.
  std::set<std::string> accountsLeftOut;
  std::map<std::string, std::size_t> holdingsLeftOut;
  std::set<std::string> transactionsLeftOut;
  BankPull result;
  // Windows follow each other without gaps and the last is cut at `to`. With a window of 100
  // seconds, 0 to 250 is asked for as 0 to 101, 100 to 201 and 200 to 251. When `from` is not
  // before `to`, nothing is sent. The window length must be positive for the loop to advance.
  for (Timestamp start = from; start < to;) {
    const Timestamp end = std::min(start + Seconds(windowSeconds), to);
    HTTPRequest request;
    request.url = accountsURL + "?start-date=" + secondsText(start) +
                  "&end-date=" + secondsText(end + Seconds(1)) + "&pending=1&version=2";
    request.headers = {{"Authorization", authorization}};
    const HTTPResponse response = http_.send(request);
    // Any status but 200 throws and discards the windows already read, so a caller gets either the
    // full period or an error, not a part of it.
    if (response.status == 402) {
      throw VellamorError::network(
          "Your SimpleFIN Bridge subscription needs attention (payment required).");
    }
    if (response.status == 403) {
      throw VellamorError::network(
          "SimpleFIN refused the access URL. It may have been revoked; connect again.");
    }
    if (response.status != 200) {
      throw VellamorError::network("SimpleFIN returned HTTP " + std::to_string(response.status) +
                                   ".");
    }
    Json json;
    try {
      // A parse error is reworded here so that it reads like the other complaints about an
      // unreadable answer.
      json = Json::parse(response.body);
    } catch (const VellamorError& error) {
      unreadable(error.what());
    }
    const AccountSet answer = readAccountSet(json, now);
    for (std::string& warning : warnings(answer)) result.warnings.push_back(std::move(warning));
    const ConnectionsByID connections(answer);
    for (const SFAccount& a : answer.accounts) {
      const std::string accountID = std::string(connectionID) + ":" + a.id;
      // Assigned, not added, so an account that comes in five windows with the same two unreadable
      // holdings counts two, not ten.
      holdingsLeftOut[accountID] = a.unreadableHoldings;
      // Those without an ID can't be matched across windows.
      result.leftOut.transactions += a.unreadableTransactions - a.unreadableTransactionIDs.size();
      for (const std::string& id : a.unreadableTransactionIDs) {
        transactionsLeftOut.insert(accountID + ":" + id);
      }
      std::optional<Account> account = makeAccount(a, connections, connectionID);
      // Without a readable balance there is no account to attach transactions to, so this window's
      // are passed over as well. A later window may still give the account, which is why the count
      // waits until the end.
      if (!account) {
        accountsLeftOut.insert(accountID);
        continue;
      }
      for (const SFTransaction& t : a.transactions.value_or(std::vector<SFTransaction>{})) {
        if (std::optional<Transaction> transaction = makeTransaction(t, *account, now)) {
          result.transactions.push_back(std::move(*transaction));
        } else {
          transactionsLeftOut.insert(account->id + ":" + t.id);
        }
      }
      // The index remembers each account's place in the list, so a later window replaces its
      // values without changing the order. The ID is read before the account is moved away.
      if (auto found = accountIndex.find(account->id); found != accountIndex.end()) {
        accounts[found->second] = std::move(*account);
      } else {
        accountIndex.emplace(account->id, accounts.size());
        accounts.push_back(std::move(*account));
      }
    }
    start = end;
  }
  // Runs after the last window, since only then is it known whether an account that failed once
  // was readable in another.
  for (const std::string& id : accountsLeftOut) {
    if (!accountIndex.contains(id)) ++result.leftOut.accounts;
  }
  for (const auto& [id, count] : holdingsLeftOut) result.leftOut.holdings += count;
  result.leftOut.transactions += transactionsLeftOut.size();

  // By name in plain code-point order of the canonical form (upper case before lower).
  std::vector<std::pair<std::string, std::size_t>> order;
  // The names are normalized once and paired with their positions, so the sort compares prepared
  // text and doesn't move whole accounts.
  for (std::size_t i = 0; i < accounts.size(); ++i) {
    order.emplace_back(unicode::normalized(accounts[i].name), i);
  }
  // Accounts with equal names keep the order in which they were first seen, which the stable sort
  // guarantees.
  std::stable_sort(order.begin(), order.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [name, index] : order) result.accounts.push_back(std::move(accounts[index]));
  // Comes last because it works on the assembled result, after the accounts are in place and the
  // records left out above have been counted.
  providerValues::leaveOutUnusable(result, now);
  return result;
}

}  // namespace vellamor
