// CoinbaseSignIn: connecting Coinbase by signing in on Coinbase's own page instead of
// pasting an API key. An OAuth 2.0 authorization-code flow with PKCE (S256): the
// configuration (client id, redirect address, scope) and every token request go through
// the product's sign-in relay, which holds the client credentials; Coinbase itself is
// reached only by the browser.
//
// The settings screen drives it: isAvailable() decides whether to offer it, start() gives
// the address to open in a web session that waits for the "vellamor" scheme, code() reads
// the address the session returns, and BankSync::connectCoinbaseSignIn exchanges the code
// and keeps only the refresh token (Saved) in the connection's keychain item. Every later
// pull trades that token for a new pair (postToken with grant_type refresh_token).
//
// Stateless; every call may run on any thread. Errors: VellamorError (the texts below);
// the HTTP client's transport failures pass through unchanged.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "kit/platform/HTTPClient.h"

namespace vellamor {

class CoinbaseSignIn {
 public:
  // The relay's base address; "coinbase/config" and "coinbase/token" are appended to it.
  static constexpr std::string_view relayURL = "https://vellamor.app/api/signin";
  // Coinbase's sign-in page.
  static constexpr std::string_view authorizationURL = "https://login.coinbase.com/oauth2/auth";
  // The custom scheme the web session waits for.
  static constexpr std::string_view callbackScheme = "vellamor";
  static constexpr std::size_t stateBytes = 16;     // 22 characters
  static constexpr std::size_t verifierBytes = 48;  // 64 characters

  // The relay's "coinbase/config" answer.
  struct Config {
    std::string client_id;
    std::string redirect_uri;
    std::string scope;
  };
  // The relay's "coinbase/token" answer.
  struct Tokens {
    std::string access_token;
    std::string refresh_token;
  };
  // What a signed-in connection keeps in the keychain: {"refreshToken": …}.
  struct Saved {
    std::string refreshToken;

    // The keychain text.
    std::string jsonText() const;
    // Reads a keychain text back; nothing when it is not such an object.
    static std::optional<Saved> initFromJSON(std::string_view text);
  };
  // One sign-in in progress, held by the caller until the code is exchanged.
  struct Request {
    std::string url;       // the Coinbase address to open
    std::string state;     // sent in the address, checked on the callback
    std::string verifier;  // the PKCE verifier, kept for the exchange
  };

  // Whether the relay answers with a configuration. Never fails.
  static bool isAvailable(HTTPClient& http);

  // Fetches the configuration (any failure is passed on), makes a new state and verifier
  // and builds the authorization address with the query items response_type, client_id,
  // redirect_uri, scope, state, code_challenge and code_challenge_method, in that order.
  static Request start(HTTPClient& http);

  // The authorization code of the callback address. An "error" item fails first
  // (notAllowed: "Coinbase sign-in was canceled." for access_denied, else "Coinbase
  // sign-in failed: <value>."); then a state other than the request's, or a missing or
  // empty code, fails with invalid "Coinbase's answer didn't match this sign-in. Try
  // again.".
  static std::string code(std::string_view callbackURL, const Request& request);

  // Sends one relay request: the body for 2xx; 400 and 401 fail with notAllowed (signed
  // out), any other status with network "Coinbase sign-in answered <status>.".
  static std::string send(const HTTPRequest& request, HTTPClient& http);

  // POSTs `body` as a JSON object of texts to the relay's token path and reads both
  // tokens from the answer.
  static Tokens postToken(const std::map<std::string, std::string>& body, HTTPClient& http);

  // grant_type authorization_code with the code and the verifier.
  static Tokens exchangeCode(std::string_view code, std::string_view verifier, HTTPClient& http);

  // `count` random bytes in URL-safe base64 without padding.
  static std::string randomToken(std::size_t count);

  // The PKCE S256 challenge of a verifier: SHA-256 of its bytes, URL-safe base64 without
  // padding (43 characters).
  static std::string challenge(std::string_view verifier);

  // The value of the first query item of that name; nothing when there is none or it has
  // no "=". Items are taken from the address's query (after "?", before "#"), each name
  // and value percent-decoded.
  static std::optional<std::string> queryValue(std::string_view name, std::string_view url);

  // Why a pull or sign-in was refused with the user's tokens.
  static constexpr std::string_view signedOutMessage =
      "Coinbase signed Vellamor out. Sign in with Coinbase again in Settings → Connections.";
};

// URL-safe base64 ("-" and "_" in place of "+" and "/") without "=" padding.
std::string base64URLEncode(std::string_view bytes);

}  // namespace vellamor
