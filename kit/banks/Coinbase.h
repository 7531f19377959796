// Coinbase: reads the user's Coinbase wallets, read-only, into two accounts of one
// connection: "Coinbase Cash" (the US-dollar wallets) and "Coinbase Crypto" (every other
// currency as a holding valued in US dollars). It never reads transactions.
//
// Two ways in: a Secret API key from Coinbase's developer portal (Key: a name and a P-256
// PEM or base64 Ed25519 private key), with which every request carries a freshly signed
// JSON Web Token; or an OAuth access token from the sign-in (CoinbaseSignIn), in which
// case the connection keeps only the refresh token and every pull trades it first.
//
// The wallets are paged from "/v2/accounts"; a next page is followed only when Coinbase
// names it as a path on the API host ("/…"), so no answer can send a credential to another
// host, and only after a page that brought wallets, so paging always ends. At most about
// 2,000 wallets are read. Each of these limits says so in the pull's warnings.
//
// A value over the HTTPClient and Clock it is given (the clock stamps each token); keeps
// nothing between calls; any thread. Errors: VellamorError (the texts below) and the
// HTTP client's transport failures unchanged. Nothing partial is returned.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "kit/banks/BankPull.h"
#include "kit/banks/Redaction.h"
#include "kit/base/Clock.h"
#include "kit/base/Timestamp.h"
#include "kit/platform/HTTPClient.h"
#include "kit/platform/Keychain.h"

namespace vellamor {

class Coinbase {
 public:
  static constexpr std::string_view apiHost = "api.coinbase.com";
  // Where API keys and their permissions are managed; named in the 403 message.
  static constexpr std::string_view portalHost = "portal.cdp.coinbase.com";
  static constexpr std::string_view firstPage = "/v2/accounts?limit=100";
  static constexpr std::string_view ratesPath = "/v2/exchange-rates?currency=USD";
  // Paging stops once this many wallets are read (the last page may take it past).
  static constexpr std::size_t walletLimit = 2000;
  // A signed token is valid this long after its "nbf".
  static constexpr long long tokenLifetimeSeconds = 120;

  // A Secret API key; the keychain text of a key connection is its JSON.
  struct Key {
    std::string name;        // also the token's key id and subject
    std::string privateKey;  // a P-256 PEM block (has "BEGIN") or base64 Ed25519 bytes

    // From the two pasted fields: both trimmed of white space and line breaks, and every
    // literal backslash-n in the private key made a line break.
    static Key initFromPasted(std::string_view name, std::string_view privateKey);
    // From a downloaded key file ({"name" or "id", "privateKey"}), cleaned as above;
    // nothing when the text is not such a file.
    static std::optional<Key> initFromJSON(std::string_view text);
    // {"name","privateKey"}: the keychain text.
    std::string jsonText() const;
    // Reads a keychain text strictly (both keys, texts); nothing otherwise.
    static std::optional<Key> decode(std::string_view text);

    bool operator==(const Key&) const = default;
  };
  // An OAuth access token from the sign-in.
  struct Bearer {
    std::string accessToken;
  };
  using Auth = std::variant<Key, Bearer>;

  // One wallet of "/v2/accounts" as read.
  struct Wallet {
    std::string id;
    std::optional<std::string> name;
    std::optional<std::string> type;
    std::string currencyCode;
    std::optional<std::string> currencyName;
    std::string amount;  // decimal text
    std::string amountCurrency;
  };

  Coinbase(Auth auth, HTTPClient& http, Clock clock = Clock());

  // The JSON Web Token of one request: ES256 or EdDSA by the key, "uri" = method, blank,
  // API host and `path` (without its query), valid from now for 120 seconds, a fresh
  // random nonce. Throws invalid without a key ("No Coinbase API key to sign with.") and
  // for a private key that does not read.
  std::string jwt(std::string_view method, std::string_view path) const;

  // One GET of `path` (with its query) on the API host; the body of a 2xx answer.
  // `authorize` adds the bearer or signed token. 403 and 401 fail with notAllowed, any
  // other status with network "Coinbase answered <status>.".
  std::string get(std::string_view path, bool authorize) const;

  // Pages the wallets, reads the exchange rates (without authorization) and converts.
  // `now` stamps the accounts; `redaction` as for accounts().
  BankPull pull(std::string_view connectionID, Timestamp now,
                const Redaction& redaction = Redaction()) const;

  // The two accounts (crypto, then cash) of the wallets, valued with `rates` (units of a
  // currency per US dollar); a warning names the currencies without a usable rate, each
  // code redacted with `redaction` before it is upper-cased (a secret upper-cased would no
  // longer be found by a later redaction). A wallet whose amount or value cannot be read or
  // is out of range (ProviderValues.h) is left out and counted in the pull's leftOut, as is
  // an account whose total is.
  static BankPull accounts(const std::vector<Wallet>& wallets,
                           const std::map<std::string, std::string>& rates,
                           std::string_view connectionID, Timestamp now,
                           const Redaction& redaction = Redaction());

  // Pulls a stored connection by its keychain text: a key pulls with it; a saved sign-in
  // first trades its refresh token through the relay and writes the new one into `item`
  // before any wallet is read, so a failing pull keeps it. Anything else fails with
  // missing, before any request. Callers serialise pulls of one signed-in connection:
  // each refresh makes the previous refresh token useless. The tokens a refresh gives are
  // added to `redaction` as they arrive, so messages after it can be cleaned of them.
  static BankPull pullForConnection(std::string_view keychainText, std::string_view connectionID,
                                    Timestamp now, HTTPClient& http, Keychain& keychain,
                                    Redaction& redaction, Clock clock = Clock());

  // The secrets of a connection's keychain text, for keeping them out of messages
  // (Redaction): the text itself, a key's name, private key and each line of a PEM
  // block's body (a message may quote them without the line breaks), a saved sign-in's
  // refresh token.
  static std::vector<std::string> credentialForms(std::string_view keychainText);

  // The warning texts of paging.
  static std::string refusedPageWarning();
  static std::string limitWarning(std::size_t read);

 private:
  Auth auth_;
  HTTPClient& http_;
  Clock clock_;
};

}  // namespace vellamor
