/*
 * Pulls the wallets of a Coinbase user over HTTPS and turns them into two accounts in US dollars,
 * one of crypto holdings and one of cash. pullForConnection picks the credential from the stored
 * text: an API key, which signs a new token for each wallet request, or a saved sign-in, which is
 * first exchanged for an access token. pull then follows the wallet pages, fetches the exchange
 * rates once and hands both to accounts, which does the valuation without any network. An answer
 * of the wrong shape throws and ends the pull, while a single wallet that can't be valued is left
 * out and counted or named in a warning.
 */
#include "kit/banks/Coinbase.h"

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/crypto.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <algorithm>
#include <memory>
#include <utility>

#include "kit/banks/CoinbaseSignIn.h"
#include "kit/banks/ProviderValues.h"
#include "kit/base/Decimal.h"
#include "kit/base/Digest.h"
#include "kit/base/Identifier.h"
#include "kit/base/Json.h"
#include "kit/base/UnicodeText.h"
#include "kit/base/VellamorError.h"
#include "kit/model/Money.h"

namespace vellamor {
namespace {

constexpr std::string_view ecdsaKeyMessage =
    "That Coinbase private key isn't a valid ECDSA key. Paste the whole key, including the "
    "BEGIN and END lines.";
constexpr std::string_view ed25519KeyMessage =
    "That Coinbase private key isn't a valid Ed25519 key.";

// The result is a view into the argument, so it lives only as long as that text does. Blank text
// gives an empty view.
std::string_view trimmed(std::string_view text) {
  constexpr std::string_view space = " \t\r\n\v\f";
  const std::size_t start = text.find_first_not_of(space);
  if (start == std::string_view::npos) return {};
  return text.substr(start, text.find_last_not_of(space) - start + 1);
}

// Key files and some copy paths keep the PEM's line breaks as the two characters "\n".
std::string unescapedLines(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Only a backslash directly followed by "n" is replaced; any other backslash, including one at
    // the very end, is kept as it is.
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
      out += '\n';
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

// ---- signing ----

struct PKeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct MDContextFree {
  void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
struct BIOFree {
  void operator()(BIO* bio) const { BIO_free(bio); }
};
struct SigFree {
  void operator()(ECDSA_SIG* signature) const { ECDSA_SIG_free(signature); }
};
using PKey = std::unique_ptr<EVP_PKEY, PKeyFree>;

// Never asks a terminal for a passphrase: an encrypted key simply does not read.
int noPassphrase(char*, int, int, void*) { return -1; }

// Signs in one call, as Ed25519 in OpenSSL has no update and final steps. A null digest is for
// Ed25519, which does its own hashing. Failure gives an empty string, never a partial signature,
// so callers must check the result.
std::string digestSign(EVP_PKEY* key, const EVP_MD* digest, std::string_view input) {
  std::unique_ptr<EVP_MD_CTX, MDContextFree> context(EVP_MD_CTX_new());
  std::size_t length = 0;
  const auto* data = reinterpret_cast<const unsigned char*>(input.data());
  // With a null output buffer EVP_DigestSign only reports the largest size the signature can have.
  if (!context || EVP_DigestSignInit(context.get(), nullptr, digest, nullptr, key) != 1 ||
      EVP_DigestSign(context.get(), nullptr, &length, data, input.size()) != 1) {
    return {};
  }
  std::string signature(length, '\0');
  if (EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(signature.data()), &length,
                     data, input.size()) != 1) {
    return {};
  }
  // A DER-encoded ECDSA signature varies in length: for P-256 up to 72 bytes are reserved and
  // often 70 or 71 are used. The unused tail has to go.
  signature.resize(length);
  return signature;
}

// Gives the 64 raw bytes that ES256 uses. An unreadable key, a key on another curve and a failed
// signing all throw the same message.
std::string signES256(const std::string& pem, std::string_view input) {
  // The BIO reads from pem's own memory without copying it, so pem has to outlive it.
  std::unique_ptr<BIO, BIOFree> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
  PKey key(bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, noPassphrase, nullptr) : nullptr);
  char group[64] = {};
  std::size_t groupLength = 0;
  // prime256v1 is OpenSSL's name for P-256, the one curve ES256 allows. A valid EC key on another
  // curve is refused here, before anything is signed.
  if (!key || !EVP_PKEY_is_a(key.get(), "EC") ||
      EVP_PKEY_get_group_name(key.get(), group, sizeof group, &groupLength) != 1 ||
      std::string_view(group, groupLength) != "prime256v1") {
    throw VellamorError::invalid(std::string(ecdsaKeyMessage));
  }
  const std::string der = digestSign(key.get(), EVP_sha256(), input);
  // d2i_ECDSA_SIG moves the pointer it is given past what it read, hence a separate cursor instead
  // of der's own pointer.
  const auto* cursor = reinterpret_cast<const unsigned char*>(der.data());
  std::unique_ptr<ECDSA_SIG, SigFree> signature(
      der.empty() ? nullptr : d2i_ECDSA_SIG(nullptr, &cursor, static_cast<long>(der.size())));
  if (!signature) throw VellamorError::invalid(std::string(ecdsaKeyMessage));
  // JWS wants r and s as two 32-byte big-endian numbers, not DER.
  std::string raw(64, '\0');
  auto* out = reinterpret_cast<unsigned char*>(raw.data());
  // The padding keeps s at offset 32: an r that needs only 31 bytes gets one zero byte in front.
  // Without it, such signatures would come out short or shifted, and only now and then.
  if (BN_bn2binpad(ECDSA_SIG_get0_r(signature.get()), out, 32) != 32 ||
      BN_bn2binpad(ECDSA_SIG_get0_s(signature.get()), out + 32, 32) != 32) {
    throw VellamorError::invalid(std::string(ecdsaKeyMessage));
  }
  return raw;
}

// Expects the Base64 of a raw key, 32 or 64 bytes long once decoded, and returns the 64-byte
// signature.
std::string signEd25519(const std::string& base64Key, std::string_view input) {
  std::optional<std::string> bytes = base64Decode(base64Key);
  if (!bytes || (bytes->size() != 32 && bytes->size() != 64)) {
    // Bytes of the wrong length may still be somebody's secret, so they are wiped before the throw
    // too.
    if (bytes) OPENSSL_cleanse(bytes->data(), bytes->size());
    throw VellamorError::invalid(std::string(ed25519KeyMessage));
  }
  // The 64-byte form is the seed followed by the public key.
  PKey key(EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr,
                                        reinterpret_cast<const unsigned char*>(bytes->data()), 32));
  // OpenSSL has its own copy by now. Wiping before the null check covers the failing path as well.
  OPENSSL_cleanse(bytes->data(), bytes->size());
  if (!key) throw VellamorError::invalid(std::string(ed25519KeyMessage));
  std::string signature = digestSign(key.get(), nullptr, input);
  // An Ed25519 signature has exactly 64 bytes, so this also catches the empty string digestSign
  // returns on failure.
  if (signature.size() != 64) throw VellamorError::invalid(std::string(ed25519KeyMessage));
  return signature;
}

// Gives two characters per byte: 16 bytes make 32 hex digits.
std::string randomHex(std::size_t count) { return hexLower(randomBytes(count)); }

// ---- answers ----

[[noreturn]] void unreadable(const std::string& what) {
  // Since this never returns, callers can use a pointer right after the check that calls it. The
  // text passed in has to finish the sentence.
  throw VellamorError::invalid("Coinbase sent an answer Vellamor can't read: " + what);
}

// Returns a reference into the parsed object, which must stay alive while the text is used.
// `where` starts the error sentence, as in "a wallet has no text "id".".
const std::string& requiredText(const Json& object, std::string_view key,
                                const std::string& where) {
  const Json* value = object.find(key);
  if (value == nullptr || !value->isString()) {
    unreadable(where + " has no text \"" + std::string(key) + "\".");
  }
  return value->asString();
}

// A missing key and a null both mean no value; a value of another type throws instead of being
// passed over.
std::optional<std::string> optionalText(const Json& object, std::string_view key,
                                        const std::string& where) {
  const Json* value = object.find(key);
  if (value == nullptr || value->isNull()) return std::nullopt;
  if (!value->isString())
    unreadable(where + " has a \"" + std::string(key) + "\" that isn't text.");
  return value->asString();
}

const Json& requiredObject(const Json& object, std::string_view key, const std::string& where) {
  const Json* value = object.find(key);
  if (value == nullptr || !value->isObject()) {
    unreadable(where + " has no object \"" + std::string(key) + "\".");
  }
  return *value;
}

// One page of the wallet list; `next` is the path of the following page, as the answer gave it and
// not yet checked.
struct Page {
  std::vector<Coinbase::Wallet> wallets;
  std::optional<std::string> next;
};

// One malformed wallet fails the whole page, so a changed answer format shows up as an error and
// not as a balance that is quietly too low. Amounts stay text here and are parsed in accounts.
Page readPage(const std::string& body) {
  const Json answer = Json::parse(body);
  if (!answer.isObject()) unreadable("the wallet list isn't an object.");
  const Json* data = answer.find("data");
  if (data == nullptr || !data->isArray()) unreadable("the wallet list has no \"data\" list.");
  Page page;
  page.wallets.reserve(data->size());
  for (const Json& item : data->asArray()) {
    const std::string where = "a wallet";
    if (!item.isObject()) unreadable("a wallet isn't an object.");
    Coinbase::Wallet wallet;
    wallet.id = requiredText(item, "id", where);
    wallet.name = optionalText(item, "name", where);
    wallet.type = optionalText(item, "type", where);
    const Json& currency = requiredObject(item, "currency", where);
    wallet.currencyCode = requiredText(currency, "code", "a wallet's currency");
    wallet.currencyName = optionalText(currency, "name", "a wallet's currency");
    const Json& balance = requiredObject(item, "balance", where);
    wallet.amount = requiredText(balance, "amount", "a wallet's balance");
    wallet.amountCurrency = requiredText(balance, "currency", "a wallet's balance");
    page.wallets.push_back(std::move(wallet));
  }
  // A missing or null "pagination" leaves `next` unset, which pull takes as the last page.
  if (const Json* pagination = answer.find("pagination");
      pagination != nullptr && !pagination->isNull()) {
    if (!pagination->isObject()) unreadable("\"pagination\" isn't an object.");
    page.next = optionalText(*pagination, "next_uri", "\"pagination\"");
  }
  return page;
}

// Keeps each rate as text under the code as sent; accounts parses just the ones it needs, so an
// odd rate for a currency nobody holds does no harm.
std::map<std::string, std::string> readRates(const std::string& body) {
  const Json answer = Json::parse(body);
  if (!answer.isObject()) unreadable("the exchange rates aren't an object.");
  const Json& data = requiredObject(answer, "data", "the exchange rates");
  const Json& rates = requiredObject(data, "rates", "the exchange rates");
  std::map<std::string, std::string> result;
  for (const auto& [code, rate] : rates.asObject()) {
    if (!rate.isString()) unreadable("the rate of " + code + " isn't text.");
    result.emplace(code, rate.asString());
  }
  return result;
}

// A next page is only ever a path with its query on the API host: one leading "/" (not
// "//", which names a host), printable ASCII without spaces or backslashes.
bool isOwnPath(std::string_view next) {
  // The path is appended to the host and requested with the user's credential, so it must not be
  // able to change the host. "/v2/accounts?limit=5" passes; "//example/x", "/" alone and an empty
  // text don't. Bytes above ASCII fail whether char is signed or not: they are either negative or
  // at least 0x80.
  if (next.size() < 2 || next[0] != '/' || next[1] == '/') return false;
  return std::all_of(next.begin(), next.end(),
                     [](char c) { return c > ' ' && c < 0x7F && c != '\\'; });
}

}  // namespace

// ---- Key ----

Coinbase::Key Coinbase::Key::initFromPasted(std::string_view name, std::string_view privateKey) {
  return Key{std::string(trimmed(name)), unescapedLines(trimmed(privateKey))};
}

// Takes the key's name from "name", or from "id" when there is no text under "name". Nothing is
// returned for text that isn't JSON or lacks either part; whether the key can sign shows only at
// the first request.
std::optional<Coinbase::Key> Coinbase::Key::initFromJSON(std::string_view text) {
  Json json;
  try {
    json = Json::parse(text);
  } catch (const VellamorError&) {
    return std::nullopt;
  }
  const Json* privateKey = json.find("privateKey");
  if (privateKey == nullptr || !privateKey->isString()) return std::nullopt;
  const Json* name = json.find("name");
  if (name == nullptr || !name->isString()) name = json.find("id");
  if (name == nullptr || !name->isString()) return std::nullopt;
  return initFromPasted(name->asString(), privateKey->asString());
}

// Writes the form that decode reads back; the two have to change together.
std::string Coinbase::Key::jsonText() const {
  return Json(Json::Object{{"name", Json(name)}, {"privateKey", Json(privateKey)}}).dump();
}

// Stricter than initFromJSON: it accepts no "id" and takes both texts unchanged. Returning nothing
// is a normal outcome, on which callers go on to try the saved sign-in form.
std::optional<Coinbase::Key> Coinbase::Key::decode(std::string_view text) {
  try {
    const Json json = Json::parse(text);
    const Json* name = json.find("name");
    const Json* privateKey = json.find("privateKey");
    if (name == nullptr || !name->isString() || privateKey == nullptr || !privateKey->isString()) {
      return std::nullopt;
    }
    return Key{name->asString(), privateKey->asString()};
  } catch (const VellamorError&) {
    return std::nullopt;
  }
}

// ---- requests ----

Coinbase::Coinbase(Auth auth, HTTPClient& http, Clock clock)
    : auth_(std::move(auth)), http_(http), clock_(std::move(clock)) {}

// Builds a token bound to one method and one path through the "uri" claim, so a token can't be
// reused for the next page. `path` must come without its query.
std::string Coinbase::jwt(std::string_view method, std::string_view path) const {
  const Key* key = std::get_if<Key>(&auth_);
  if (key == nullptr) throw VellamorError::invalid("No Coinbase API key to sign with.");
  // A PEM key carries a BEGIN line and is signed with ES256; any other text is taken as the Base64
  // of an Ed25519 key.
  const bool ecdsa = key->privateKey.find("BEGIN") != std::string::npos;
  // The count goes unconverted into "nbf" and "exp", which JWT defines in seconds since 1970, so
  // the clock's type must count seconds.
  const long long notBefore = clock_.now().time_since_epoch().count();

  const Json header(Json::Object{{"alg", Json(ecdsa ? "ES256" : "EdDSA")},
                                 {"kid", Json(key->name)},
                                 {"nonce", Json(randomHex(16))},
                                 {"typ", Json("JWT")}});
  const Json claims(Json::Object{
      {"exp", Json(notBefore + tokenLifetimeSeconds)},
      {"iss", Json("cdp")},
      {"nbf", Json(notBefore)},
      {"sub", Json(key->name)},
      {"uri", Json(std::string(method) + " " + std::string(apiHost) + std::string(path))}});
  // Slashes are written as "\/", which parses to the same text. The signature covers the encoded
  // bytes, so `input` is built once and then both signed and sent.
  Json::WriteOptions options;
  options.escapeSlashes = true;
  const std::string input =
      base64URLEncode(header.dump(options)) + "." + base64URLEncode(claims.dump(options));
  const std::string signature =
      ecdsa ? signES256(key->privateKey, input) : signEd25519(key->privateKey, input);
  return input + "." + base64URLEncode(signature);
}

// Returns the body of a 2xx answer and throws for every other status. Without `authorize` no
// credential is sent.
std::string Coinbase::get(std::string_view path, bool authorize) const {
  HTTPRequest request;
  request.url = "https://" + std::string(apiHost) + std::string(path);
  request.headers = {{"Accept", "application/json"}};
  if (authorize) {
    if (const Bearer* bearer = std::get_if<Bearer>(&auth_)) {
      request.headers.emplace_back("Authorization", "Bearer " + bearer->accessToken);
    } else {
      // The query is not part of what is signed.
      request.headers.emplace_back("Authorization",
                                   "Bearer " + jwt("GET", path.substr(0, path.find('?'))));
    }
  }
  HTTPResponse response = http_.send(request);
  if (response.status >= 200 && response.status <= 299) return std::move(response.body);
  if (response.status == 403) {
    throw VellamorError::notAllowed(
        "That Coinbase key can't read accounts. Give it View permission on " +
        std::string(portalHost) + ".");
  }
  if (response.status == 401) {
    // The same status needs different advice: a bearer token calls for signing in again, an API
    // key for checking the key.
    if (std::holds_alternative<Bearer>(auth_)) {
      throw VellamorError::notAllowed(std::string(CoinbaseSignIn::signedOutMessage));
    }
    throw VellamorError::notAllowed(
        "Coinbase didn't accept that API key. Check the key name and private key, and that the "
        "key has View permission.");
  }
  throw VellamorError::network("Coinbase answered " + std::to_string(response.status) + ".");
}

std::string Coinbase::refusedPageWarning() {
  return "Coinbase pointed to its next page of wallets somewhere Vellamor doesn't go, so the "
         "wallets after it are left out.";
}

std::string Coinbase::limitWarning(std::size_t read) {
  return "Coinbase lists more wallets than Vellamor reads; only the first " + std::to_string(read) +
         " are counted.";
}

// Reads pages until one names no next page or a limit stops it. Stopping early keeps the wallets
// read so far and adds a warning, while a failed request or an unreadable page throws and gives no
// result at all.
BankPull Coinbase::pull(std::string_view connectionID, Timestamp now,
                        const Redaction& redaction) const {
  std::vector<Wallet> wallets;
  std::vector<std::string> warnings;
  std::string path(firstPage);
  while (true) {
    Page page = readPage(get(path, true));
    wallets.insert(wallets.end(), std::make_move_iterator(page.wallets.begin()),
                   std::make_move_iterator(page.wallets.end()));
    if (!page.next || page.next->empty()) break;
    // A page without wallets that names another would page forever.
    if (!isOwnPath(*page.next) || page.wallets.empty()) {
      warnings.push_back(refusedPageWarning());
      break;
    }
    // Checked only when another page exists, so a list that ends exactly at the limit gives no
    // warning. Pages are added whole, so the count can be above walletLimit; the warning therefore
    // names the number really read.
    if (wallets.size() >= walletLimit) {
      warnings.push_back(limitWarning(wallets.size()));
      break;
    }
    path = std::move(*page.next);
  }
  // The rates are asked for without the credential, and once for all wallets, so every holding is
  // valued at the same prices.
  const std::map<std::string, std::string> rates = readRates(get(ratesPath, false));
  BankPull result = accounts(wallets, rates, connectionID, now, redaction);
  // Warnings about paging come before those about prices.
  warnings.insert(warnings.end(), result.warnings.begin(), result.warnings.end());
  result.warnings = std::move(warnings);
  return result;
}

// Works only on its arguments, with no request and no clock. Both accounts are returned even when
// they hold nothing, so a sold-out wallet shows as zero instead of keeping an old balance.
BankPull Coinbase::accounts(const std::vector<Wallet>& wallets,
                            const std::map<std::string, std::string>& rates,
                            std::string_view connectionID, Timestamp now,
                            const Redaction& redaction) {
  BankPull pull;
  Decimal cash;
  std::vector<Holding> holdings;
  std::vector<std::string> unpriced;
  for (const Wallet& wallet : wallets) {
    const std::optional<Decimal> amount = Decimal::parse(wallet.amount);
    // Text that isn't a number and amounts out of range are counted, not thrown, so one bad wallet
    // doesn't cost the others.
    if (!amount || !providerValues::isUsableAmount(*amount)) {
      ++pull.leftOut.holdings;
      continue;
    }
    // Empty wallets go before the price lookup; otherwise a currency with no rate would be warned
    // about though nothing of it is held.
    if (amount->isZero()) continue;
    const std::string code = unicode::upperCased(wallet.currencyCode);
    if (code == "USD") {
      // Dollar wallets need no rate and are added up into the cash account.
      cash += *amount;
      continue;
    }
    std::optional<Decimal> rate;
    if (auto found = rates.find(code); found != rates.end()) rate = Decimal::parse(found->second);
    // The amount is divided by the rate below, so zero has to be turned away here, along with
    // negative and unreadable rates.
    if (!rate || rate->signum() <= 0) {
      // This code ends up in a warning people see. It is redacted as Coinbase sent it, before
      // upper-casing could change a secret so that it no longer matches.
      unpriced.push_back(unicode::upperCased(redaction.apply(wallet.currencyCode)));
      continue;
    }
    Holding holding;
    // Built from the wallet's id and not its currency, so two wallets of one currency stay two
    // holdings.
    holding.id = "coinbase." + wallet.id;
    holding.symbol = code;
    holding.name = wallet.currencyName.value_or(code);
    holding.shares = *amount;
    try {
      // A rate says how many units one dollar buys, hence the division: 0.5 units at a rate of
      // 0.00002 are worth 25000.00.
      holding.marketValue = Money::rounded(*amount / *rate, 2);
    } catch (const std::exception&) {
      // A rate so small that the value leaves Decimal's range.
      ++pull.leftOut.holdings;
      continue;
    }
    // A usable amount can still give an unusable value when the rate is tiny, so the result is
    // checked again.
    if (!providerValues::isUsableAmount(holding.marketValue)) {
      ++pull.leftOut.holdings;
      continue;
    }
    holdings.push_back(std::move(holding));
  }
  // Largest value first; equal values keep the order in which Coinbase listed them.
  std::stable_sort(holdings.begin(), holdings.end(), [](const Holding& a, const Holding& b) {
    return a.marketValue > b.marketValue;
  });

  Account crypto;
  // Both account ids depend on the connection alone, so every pull yields the same two ids.
  crypto.id = std::string(connectionID) + ".crypto";
  crypto.connectionID = std::string(connectionID);
  crypto.name = "Coinbase Crypto";
  crypto.institution = "Coinbase";
  crypto.kind = AccountKind::crypto;
  // Sums the rounded values, so the balance equals what the listed holdings add up to. This has to
  // come before the holdings are moved away below.
  for (const Holding& holding : holdings) crypto.balance += holding.marketValue;
  crypto.currency = "USD";
  crypto.balanceDate = now;
  crypto.holdings = std::move(holdings);

  Account usd;
  usd.id = std::string(connectionID) + ".usd";
  usd.connectionID = std::string(connectionID);
  usd.name = "Coinbase Cash";
  usd.institution = "Coinbase";
  usd.kind = AccountKind::savings;
  usd.balance = cash;
  usd.available = cash;
  usd.currency = "USD";
  usd.balanceDate = now;

  pull.accounts = {std::move(crypto), std::move(usd)};
  if (!unpriced.empty()) {
    // Sorted so that the warning reads the same whatever order the wallets came in.
    std::sort(unpriced.begin(), unpriced.end());
    std::string joined;
    for (const std::string& code : unpriced) {
      if (!joined.empty()) joined += ", ";
      joined += code;
    }
    pull.warnings.push_back("Coinbase has no USD price for " + joined + ", so they're left out.");
  }
  providerValues::leaveOutUnusable(pull, now);
  return pull;
}

// Lists the texts in which the stored credential can turn up: the whole stored text, then its
// parts. The returned strings hold the secrets themselves; only the decoded copies are wiped here.
std::vector<std::string> Coinbase::credentialForms(std::string_view keychainText) {
  std::vector<std::string> forms{std::string(keychainText)};
  if (std::optional<Key> key = Key::decode(keychainText)) {
    forms.push_back(key->name);
    forms.push_back(key->privateKey);
    // A view into the decoded key, so the wipe must stay after the loop.
    std::string_view rest = key->privateKey;
    while (!rest.empty()) {
      const std::size_t end = rest.find('\n');
      const std::string_view line = trimmed(rest.substr(0, end));
      // The BEGIN and END lines are the same in every such key and hold no secret. A PEM with two
      // lines between them adds those two lines, each as a form of its own.
      if (!line.starts_with("-----")) forms.emplace_back(line);
      // Without the check for the last line, npos + 1 would wrap to 0 and the loop would start
      // over on the same line forever.
      rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    wipeSecret(key->name);
    wipeSecret(key->privateKey);
  } else if (std::optional<CoinbaseSignIn::Saved> saved =
                 CoinbaseSignIn::Saved::initFromJSON(keychainText)) {
    forms.push_back(saved->refreshToken);
    wipeSecret(saved->refreshToken);
  }
  return forms;
}

// Tries the stored text as an API key first, then as a saved sign-in. The sign-in path changes the
// keychain, as each use replaces the refresh token.
BankPull Coinbase::pullForConnection(std::string_view keychainText, std::string_view connectionID,
                                     Timestamp now, HTTPClient& http, Keychain& keychain,
                                     Redaction& redaction, Clock clock) {
  if (std::optional<Key> key = Key::decode(keychainText)) {
    return Coinbase(std::move(*key), http, std::move(clock)).pull(connectionID, now, redaction);
  }
  if (std::optional<CoinbaseSignIn::Saved> saved =
          CoinbaseSignIn::Saved::initFromJSON(keychainText)) {
    CoinbaseSignIn::Tokens tokens = CoinbaseSignIn::postToken(
        {{"grant_type", "refresh_token"}, {"refresh_token", saved->refreshToken}}, http);
    // Both tokens are added to the redaction before the write and the pull, so that it already
    // knows them when either of those reports something.
    redaction.add(tokens.access_token);
    redaction.add(tokens.refresh_token);
    // The old refresh token is spent now: keep the new one before anything else can fail.
    keychain.write(CoinbaseSignIn::Saved{tokens.refresh_token}.jsonText(),
                   Keychain::Item::connection(std::string(connectionID)));
    // The wipes wait until the new token is stored, since the write needs it. The access token is
    // still in use and moves on into the Bearer.
    wipeSecret(saved->refreshToken);
    wipeSecret(tokens.refresh_token);
    return Coinbase(Bearer{std::move(tokens.access_token)}, http, std::move(clock))
        .pull(connectionID, now, redaction);
  }
  throw VellamorError::missing(
      "Coinbase's sign-in on this Mac is unreadable. Connect Coinbase again in Settings → "
      "Connections.");
}

}  // namespace vellamor
