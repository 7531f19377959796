/*
 * Stands in for Coinbase's API host and for the sign-in relay, answering HTTP requests from memory
 * and raising GoogleTest failures when a request is malformed. Requests enter through send, which
 * records them and routes by URL to api or relay. The relay trades a refresh token or a code for a
 * new pair, and the access token of that pair is then accepted by api. Other bearer tokens must
 * pass jwtProblem against the key given to trust, so a test has to call trust before it sends
 * self-signed tokens. The token, code and nonce sets are shared state, guarded by one mutex that
 * send holds for the whole request.
 */
#include "tests/kit/banks/FakeCoinbase.h"

#include <gtest/gtest.h>
#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/ec.h>
#include <openssl/pem.h>

#include <algorithm>

#include "kit/banks/CoinbaseSignIn.h"
#include "kit/base/Digest.h"
#include "kit/base/Json.h"
#include "kit/base/VellamorError.h"

namespace vellamor::testing {
namespace {

// Maps the URL-safe alphabet back to the standard one and restores the padding. Text already in
// the standard alphabet decodes too, which is why jwtProblem checks the raw parts separately.
std::optional<std::string> base64URLDecode(std::string text) {
  for (char& c : text) {
    if (c == '-') c = '+';
    if (c == '_') c = '/';
  }
  while (text.size() % 4 != 0) text += '=';
  return base64Decode(text);
}

// Empty pieces are kept, so n separators always give n + 1 parts: "a..b" yields "a", "" and "b",
// and empty text yields one empty part.
std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t at = text.find(separator); at != std::string::npos;
       at = text.find(separator, start)) {
    parts.push_back(text.substr(start, at - start));
    start = at + 1;
  }
  parts.push_back(text.substr(start));
  return parts;
}

// A null digest is required for Ed25519, which hashes internally; ECDSA passes SHA-256. OpenSSL
// returns 0 or a negative number on failure, hence the comparison with 1.
bool verify(EVP_PKEY* key, const EVP_MD* digest, const std::string& signature,
            const std::string& input) {
  EVP_MD_CTX* context = EVP_MD_CTX_new();
  const bool good =
      EVP_DigestVerifyInit(context, nullptr, digest, nullptr, key) == 1 &&
      EVP_DigestVerify(context, reinterpret_cast<const unsigned char*>(signature.data()),
                       signature.size(), reinterpret_cast<const unsigned char*>(input.data()),
                       input.size()) == 1;
  EVP_MD_CTX_free(context);
  return good;
}

// The raw r‖s form turned back into DER, which OpenSSL verifies.
std::string derOf(const std::string& raw) {
  ECDSA_SIG* signature = ECDSA_SIG_new();
  const auto* bytes = reinterpret_cast<const unsigned char*>(raw.data());
  // set0 hands both numbers to the signature object, so ECDSA_SIG_free releases them and they must
  // not be freed here.
  ECDSA_SIG_set0(signature, BN_bin2bn(bytes, 32, nullptr), BN_bin2bn(bytes + 32, 32, nullptr));
  unsigned char* der = nullptr;
  // With a null output pointer OpenSSL allocates the buffer itself, and OPENSSL_free has to
  // release it.
  const int length = i2d_ECDSA_SIG(signature, &der);
  std::string out(reinterpret_cast<char*>(der), static_cast<std::size_t>(length));
  OPENSSL_free(der);
  ECDSA_SIG_free(signature);
  return out;
}

}  // namespace

TestKey makeES256Key(const std::string& name) {
  TestPKey pair(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"), PKeyDeleter());
  BIO* bio = BIO_new(BIO_s_mem());
  // The traditional writer emits the "EC PRIVATE KEY" form rather than PKCS#8.
  PEM_write_bio_PrivateKey_traditional(bio, pair.get(), nullptr, nullptr, 0, nullptr, nullptr);
  char* data = nullptr;
  const long length = BIO_get_mem_data(bio, &data);
  // The data pointer refers to memory owned by the BIO, so the text is copied before BIO_free.
  std::string pem(data, static_cast<std::size_t>(length));
  BIO_free(bio);
  return {{name, pem}, pair};
}

// The secret is base64 of the 32-byte seed alone, or of 64 bytes when the public half is appended.
TestKey makeEd25519Key(const std::string& name, bool withPublicHalf) {
  TestPKey pair(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"), PKeyDeleter());
  std::string seed(32, '\0');
  std::string publicHalf(32, '\0');
  std::size_t length = 32;
  EVP_PKEY_get_raw_private_key(pair.get(), reinterpret_cast<unsigned char*>(seed.data()), &length);
  // The length is both input and output: it must hold the buffer's capacity again before the
  // second call.
  length = 32;
  EVP_PKEY_get_raw_public_key(pair.get(), reinterpret_cast<unsigned char*>(publicHalf.data()),
                              &length);
  return {{name, base64Encode(withPublicHalf ? seed + publicHalf : seed)}, pair};
}

// Returns an empty string for a good token, otherwise a description of the first problem found.
// The nonce is spent before the times, claims and signature are checked, so a token failing there
// still uses it up.
std::string jwtProblem(const std::string& token, const std::string& path, EVP_PKEY* key,
                       const std::string& keyName, std::set<std::string>& nonces) {
  const std::vector<std::string> parts = split(token, '.');
  if (parts.size() != 3) return "not three parts";
  const auto headerText = base64URLDecode(parts[0]);
  const auto claimsText = base64URLDecode(parts[1]);
  const auto signature = base64URLDecode(parts[2]);
  if (!headerText || !claimsText || !signature) return "a part is not URL-safe base64";
  for (const std::string& part : parts) {
    if (part.find_first_of("+/=") != std::string::npos) return "a part is not URL-safe";
  }
  const Json header = Json::parse(*headerText);
  const Json claims = Json::parse(*claimsText);
  const bool ecdsa = EVP_PKEY_is_a(key, "EC");
  if (header.find("nonce") == nullptr || !header.find("nonce")->isString()) return "no nonce";
  // Comparing whole objects also rejects extra members. The nonce is copied from the header
  // itself, so its format is tested separately below.
  if (header != Json(Json::Object{{"alg", Json(ecdsa ? "ES256" : "EdDSA")},
                                  {"kid", Json(keyName)},
                                  {"nonce", *header.find("nonce")},
                                  {"typ", Json("JWT")}})) {
    return "header " + *headerText;
  }
  const std::string nonce = header.find("nonce")->asString();
  if (nonce.size() != 32 || nonce.find_first_not_of("0123456789abcdef") != std::string::npos) {
    return "nonce " + nonce;
  }
  if (!nonces.insert(nonce).second) return "nonce used twice";
  const Json* nbf = claims.find("nbf");
  const Json* exp = claims.find("exp");
  // Digits alone rule out a sign, fraction or exponent in nbf. The lifetime must be exactly 120:
  // nbf 1000 needs exp 1120.
  if (nbf == nullptr || exp == nullptr || !nbf->isNumber() || !exp->isNumber() ||
      nbf->numberText().find_first_not_of("0123456789") != std::string::npos ||
      exp->asInt64() - nbf->asInt64() != 120) {
    return "times " + *claimsText;
  }
  if (claims != Json(Json::Object{{"exp", *exp},
                                  {"iss", Json("cdp")},
                                  {"nbf", *nbf},
                                  {"sub", Json(keyName)},
                                  {"uri", Json("GET api.coinbase.com" + path)}})) {
    return "claims " + *claimsText;
  }
  // Parsing removes escapes, so the raw text is scanned: a slash in the claims must be written as
  // \/ to pass.
  for (std::size_t i = 0; i < claimsText->size(); ++i) {
    if ((*claimsText)[i] == '/' && (i == 0 || (*claimsText)[i - 1] != '\\')) {
      return "unescaped slash in " + *claimsText;
    }
  }
  // The signature covers the encoded parts as they were sent, not a re-encoding of the parsed
  // JSON.
  const std::string input = parts[0] + "." + parts[1];
  if (signature->size() != 64) return "signature of " + std::to_string(signature->size());
  const bool good = ecdsa ? verify(key, EVP_sha256(), derOf(*signature), input)
                          : verify(key, nullptr, *signature, input);
  return good ? "" : "signature does not verify";
}

void FakeCoinbase::trust(const TestKey& key) {
  std::lock_guard lock(mutex_);
  key_ = key;
}

void FakeCoinbase::issueRefreshToken(const std::string& token) {
  std::lock_guard lock(mutex_);
  refreshTokens_.insert(token);
}

void FakeCoinbase::issueCode(const std::string& code, const std::string& verifier) {
  std::lock_guard lock(mutex_);
  codes_[code] = verifier;
}

std::vector<HTTPRequest> FakeCoinbase::received() const {
  std::lock_guard lock(mutex_);
  return received_;
}

std::vector<std::string> FakeCoinbase::issued() const {
  std::lock_guard lock(mutex_);
  return issued_;
}

HTTPResponse FakeCoinbase::send(const HTTPRequest& request) {
  // api, relay and newPair take no lock themselves and rely on this one. Recording comes before
  // routing, so rejected requests also show up in received().
  std::lock_guard lock(mutex_);
  received_.push_back(request);
  EXPECT_EQ(request.timeout, HTTPRequest::defaultTimeout) << request.url;
  const std::string apiBase = "https://api.coinbase.com/";
  if (request.url.starts_with(apiBase)) return api(request, request.url.substr(apiBase.size() - 1));
  if (request.url == std::string(CoinbaseSignIn::relayURL) + "/coinbase/token") {
    return relay(request);
  }
  ADD_FAILURE() << "request to an unexpected place: " << request.url;
  throw VellamorError::network("FakeCoinbase: no such host.");
}

HTTPResponse FakeCoinbase::api(const HTTPRequest& request, const std::string& path) {
  EXPECT_EQ(request.method, "GET");
  EXPECT_EQ(request.header("Accept"), "application/json") << path;
  const std::optional<std::string> authorization = request.header("Authorization");
  if (path == Coinbase::ratesPath) {
    EXPECT_EQ(authorization, std::nullopt) << "the rates need no credentials";
    return {200, {}, rates};
  }
  if (!authorization || !authorization->starts_with("Bearer ")) {
    ADD_FAILURE() << "no bearer for " << path;
    return {401, {}, ""};
  }
  const std::string token = authorization->substr(7);
  if (!accessTokens_.contains(token)) {
    // Without a trusted key the answer is a plain 401 and no test failure is raised.
    if (!key_.pair) return {401, {}, ""};
    const std::string problem =
        jwtProblem(token, path.substr(0, path.find('?')), key_.pair.get(), key_.key.name, nonces_);
    if (!problem.empty()) {
      ADD_FAILURE() << "token for " << path << ": " << problem;
      return {401, {}, ""};
    }
  }
  // The override applies after authorization, so bad credentials still get 401 and the rates are
  // unaffected.
  if (walletStatus) return {*walletStatus, {}, ""};
  const auto page = pages.find(path);
  if (page == pages.end()) {
    ADD_FAILURE() << "no page " << path;
    return {404, {}, ""};
  }
  return {200, {}, page->second};
}

// Numbers follow the count of pairs issued so far, so the first is refresh-1 with access-1. Tokens
// added through issueRefreshToken don't advance it.
std::string FakeCoinbase::newPair(HTTPResponse& response) {
  const std::string number = std::to_string(issued_.size() + 1);
  const std::string refresh = "refresh-" + number;
  const std::string access = "access-" + number;
  issued_.push_back(refresh);
  refreshTokens_.insert(refresh);
  accessTokens_.insert(access);
  response.status = 200;
  response.body =
      Json(Json::Object{{"access_token", Json(access)}, {"refresh_token", Json(refresh)}}).dump();
  return refresh;
}

HTTPResponse FakeCoinbase::relay(const HTTPRequest& request) {
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.header("Content-Type"), "application/json");
  const Json body = Json::parse(request.body.value_or(""));
  // Refusal is the default; newPair overwrites status and body on success, and an unknown grant
  // falls through to this 400.
  HTTPResponse response{400, {}, R"({"error":"invalid_grant"})"};
  const std::string grant = body.find("grant_type")->asString();
  if (grant == "refresh_token") {
    EXPECT_EQ(body.size(), 2u);
    // Erasing makes a refresh token single-use: a second attempt erases nothing and gets the 400.
    if (refreshTokens_.erase(body.find("refresh_token")->asString()) == 1) newPair(response);
  } else if (grant == "authorization_code") {
    EXPECT_EQ(body.size(), 3u);
    const auto code = codes_.find(body.find("code")->asString());
    // The code is spent only when the verifier matches the one stored by issueCode.
    if (code != codes_.end() && code->second == body.find("code_verifier")->asString()) {
      codes_.erase(code);
      newPair(response);
    }
  }
  return response;
}

}  // namespace vellamor::testing
