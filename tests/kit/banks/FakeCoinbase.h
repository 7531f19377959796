// FakeCoinbase: an HTTPClient that plays Coinbase's API host and the sign-in relay from
// memory, for the Coinbase tests.
//
// The API host serves the wallet pages and the exchange rates set by the test. Every
// authorised request must carry either an access token the relay issued or a JSON Web
// Token that verifies with the test key's public half (OpenSSL), names the request
// ("GET api.coinbase.com" + path without query), lives exactly 120 seconds and has a nonce
// never seen before; anything else is a test failure and a 401. The rates must come
// without authorisation. The relay's token path spends each refresh token once and issues
// a new pair, as the real one rotates them; a spent token gets 400. Any other host is a
// test failure and a transport error, so a credential sent elsewhere is caught.
//
// Thread-safe: send() may run on several threads.
#pragma once

#include <openssl/evp.h>

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "kit/banks/Coinbase.h"
#include "kit/platform/HTTPClient.h"

namespace vellamor::testing {

struct PKeyDeleter {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
using TestPKey = std::shared_ptr<EVP_PKEY>;

// A fresh key pair in the forms Coinbase hands out.
struct TestKey {
  Coinbase::Key key;
  TestPKey pair;
};
// A P-256 key as a traditional "BEGIN EC PRIVATE KEY" PEM block.
TestKey makeES256Key(const std::string& name);
// An Ed25519 key as base64 of seed and public key (64 bytes), or of the seed alone.
TestKey makeEd25519Key(const std::string& name, bool withPublicHalf = true);

// The problem with a token for `path` (without query) signed by `key`, or "" when it is
// sound. Records the nonce in `nonces` and refuses one seen before.
std::string jwtProblem(const std::string& token, const std::string& path, EVP_PKEY* key,
                       const std::string& keyName, std::set<std::string>& nonces);

class FakeCoinbase final : public HTTPClient {
 public:
  // Wallet pages by path with query; the first is Coinbase::firstPage.
  std::map<std::string, std::string> pages;
  std::string rates = R"({"data":{"currency":"USD","rates":{"BTC":"0.00001","ETH":"0.0005"}}})";
  // When set, every wallet page is answered with this status instead.
  std::optional<int> walletStatus;

  // Accept tokens signed by this key.
  void trust(const TestKey& key);
  // A refresh token the relay will honour once.
  void issueRefreshToken(const std::string& token);
  // An authorization code the relay exchanges once for a new pair.
  void issueCode(const std::string& code, const std::string& verifier);

  HTTPResponse send(const HTTPRequest& request) override;

  std::vector<HTTPRequest> received() const;
  // Refresh tokens the relay has handed out, in order.
  std::vector<std::string> issued() const;

 private:
  HTTPResponse api(const HTTPRequest& request, const std::string& path);
  HTTPResponse relay(const HTTPRequest& request);
  std::string newPair(HTTPResponse& response);

  mutable std::mutex mutex_;
  TestKey key_;
  std::set<std::string> nonces_;
  std::set<std::string> accessTokens_;
  std::set<std::string> refreshTokens_;
  std::map<std::string, std::string> codes_;  // code → verifier
  std::vector<std::string> issued_;
  std::vector<HTTPRequest> received_;
};

}  // namespace vellamor::testing
