/*
 * Runs the OAuth sign-in against the relay and reads what the browser brings back. Both relay
 * calls take one path: send() turns the status into a body or an error, then parsedObject() and
 * requiredText() check the answer, so one that lacks a field throws. start() makes the state and
 * verifier that code() and exchangeCode() need later, so the caller must hold the same Request
 * from opening the page until the exchange. Random bytes and digests leave through
 * base64URLEncode(), whose alphabet needs no escaping in a query.
 */
#include "kit/banks/CoinbaseSignIn.h"

#include <utility>
#include <vector>

#include "kit/base/Digest.h"
#include "kit/base/Identifier.h"
#include "kit/base/Json.h"
#include "kit/base/VellamorError.h"

namespace vellamor {
namespace {

std::string relayAddress(std::string_view path) {
  return std::string(CoinbaseSignIn::relayURL) + "/" + std::string(path);
}

// `what` names the answer in the error message. The returned reference points into `answer`, so
// callers copy it into their result before that object goes. Only presence and type are checked:
// an empty text passes.
const std::string& requiredText(const Json& answer, std::string_view key, std::string_view what) {
  const Json* value = answer.find(key);
  if (value == nullptr || !value->isString()) {
    throw VellamorError::invalid("The Coinbase sign-in's " + std::string(what) + " has no \"" +
                                 std::string(key) + "\".");
  }
  return value->asString();
}

// Valid JSON of another shape, such as "[]" or "null", fails here, before any field is looked up.
// Errors of the parse itself pass through unchanged.
Json parsedObject(const std::string& body, std::string_view what) {
  Json answer = Json::parse(body);
  if (!answer.isObject()) {
    throw VellamorError::invalid("The Coinbase sign-in's " + std::string(what) +
                                 " isn't a JSON object.");
  }
  return answer;
}

CoinbaseSignIn::Config fetchConfig(HTTPClient& http) {
  HTTPRequest request;
  request.url = relayAddress("coinbase/config");
  const Json answer = parsedObject(CoinbaseSignIn::send(request, http), "configuration");
  return {requiredText(answer, "client_id", "configuration"),
          requiredText(answer, "redirect_uri", "configuration"),
          requiredText(answer, "scope", "configuration")};
}

bool isUnreserved(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}

// Every byte but the unreserved ones percent-encoded, so no value can add a query item.
std::string percentEncoded(std::string_view text) {
  static constexpr char digits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    if (isUnreserved(c)) {
      out += c;
    } else {
      // Plain char may be signed, so a byte from 0x80 up could be negative and index before the
      // table. Unsigned, "/" (0x2F) gives digits[2] and digits[15], that is "%2F".
      const auto byte = static_cast<unsigned char>(c);
      out += '%';
      out += digits[byte >> 4];
      out += digits[byte & 0x0F];
    }
  }
  return out;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "%XX" sequences decoded; a "%" not followed by two hexadecimal digits stays as it is.
std::string percentDecoded(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Both digits must lie inside the text: "%41" at the very end is decoded to "A", while "%4" is
    // copied as it stands. A "+" is not turned into a blank.
    if (text[i] == '%' && i + 2 < text.size()) {
      const int high = hexValue(text[i + 1]);
      const int low = hexValue(text[i + 2]);
      if (high >= 0 && low >= 0) {
        out += static_cast<char>(high * 16 + low);
        // Steps over the two digits; the loop's own increment steps over the "%". Decoded bytes
        // are not looked at again, so "%2541" gives "%41".
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

}  // namespace

std::string base64URLEncode(std::string_view bytes) {
  // Padding only fills the last group of four: 16 bytes encode to 24 characters with two "=",
  // leaving 22, while 48 bytes fill 64 characters exactly.
  std::string text = base64Encode(bytes);
  while (!text.empty() && text.back() == '=') text.pop_back();
  for (char& c : text) {
    if (c == '+') c = '-';
    if (c == '/') c = '_';
  }
  return text;
}

std::string CoinbaseSignIn::Saved::jsonText() const {
  return Json(Json::Object{{"refreshToken", Json(refreshToken)}}).dump();
}

std::optional<CoinbaseSignIn::Saved> CoinbaseSignIn::Saved::initFromJSON(std::string_view text) {
  try {
    const Json json = Json::parse(text);
    // A stored API key has "name" and "privateKey" but no "refreshToken", so it gives nothing
    // here; that tells the two kinds of Coinbase keychain text apart.
    const Json* token = json.find("refreshToken");
    if (token == nullptr || !token->isString()) return std::nullopt;
    return Saved{token->asString()};
  } catch (const VellamorError&) {
    return std::nullopt;
  }
}

std::string CoinbaseSignIn::send(const HTTPRequest& request, HTTPClient& http) {
  HTTPResponse response = http.send(request);
  if (response.status >= 200 && response.status <= 299) return std::move(response.body);
  // The token request gets these statuses when a code or refresh token is no longer accepted, and
  // signing in again is the remedy. Redirects and server errors fall through to the network error.
  if (response.status == 400 || response.status == 401) {
    throw VellamorError::notAllowed(std::string(signedOutMessage));
  }
  throw VellamorError::network("Coinbase sign-in answered " + std::to_string(response.status) +
                               ".");
}

bool CoinbaseSignIn::isAvailable(HTTPClient& http) {
  try {
    // The configuration is thrown away; start() fetches it anew, so a true answer here does not
    // promise that start() will succeed.
    fetchConfig(http);
    return true;
  } catch (...) {
    return false;
  }
}

CoinbaseSignIn::Request CoinbaseSignIn::start(HTTPClient& http) {
  const Config config = fetchConfig(http);
  Request request;
  // The verifier stays in the Request. Only its SHA-256 challenge goes into the address, so
  // whoever sees the address cannot redeem the code with it.
  request.verifier = randomToken(verifierBytes);
  request.state = randomToken(stateBytes);
  const std::pair<std::string_view, std::string> items[] = {
      {"response_type", "code"},
      {"client_id", config.client_id},
      {"redirect_uri", config.redirect_uri},
      {"scope", config.scope},
      {"state", request.state},
      {"code_challenge", challenge(request.verifier)},
      {"code_challenge_method", "S256"},
  };
  request.url = std::string(authorizationURL);
  char separator = '?';
  for (const auto& [name, value] : items) {
    request.url += separator;
    request.url += name;
    request.url += '=';
    // Only values are encoded; the names above are plain literals. A scope "a b" becomes "a%20b",
    // and an "&" inside a value becomes "%26" instead of starting a new item.
    request.url += percentEncoded(value);
    separator = '&';
  }
  return request;
}

std::string CoinbaseSignIn::code(std::string_view callbackURL, const Request& request) {
  if (const auto error = queryValue("error", callbackURL)) {
    if (*error == "access_denied") {
      throw VellamorError::notAllowed("Coinbase sign-in was canceled.");
    }
    throw VellamorError::notAllowed("Coinbase sign-in failed: " + *error + ".");
  }
  const auto state = queryValue("state", callbackURL);
  auto code = queryValue("code", callbackURL);
  // The state ties the callback to this Request: a callback from an earlier or foreign sign-in
  // carries another one, and its code is not used.
  if (state && *state == request.state && code && !code->empty()) return std::move(*code);
  throw VellamorError::invalid("Coinbase's answer didn't match this sign-in. Try again.");
}

CoinbaseSignIn::Tokens CoinbaseSignIn::postToken(const std::map<std::string, std::string>& body,
                                                 HTTPClient& http) {
  Json::Object members;
  for (const auto& [key, value] : body) members.emplace_back(key, Json(value));
  HTTPRequest request;
  request.method = "POST";
  request.url = relayAddress("coinbase/token");
  request.headers = {{"Content-Type", "application/json"}};
  request.body = Json(std::move(members)).dump();
  // The answer must hold both tokens. A refresh that brought only an access token would throw,
  // since the old refresh token cannot be relied on for the next pull.
  const Json answer = parsedObject(send(request, http), "token answer");
  return {requiredText(answer, "access_token", "token answer"),
          requiredText(answer, "refresh_token", "token answer")};
}

CoinbaseSignIn::Tokens CoinbaseSignIn::exchangeCode(std::string_view code,
                                                    std::string_view verifier, HTTPClient& http) {
  return postToken({{"grant_type", "authorization_code"},
                    {"code", std::string(code)},
                    {"code_verifier", std::string(verifier)}},
                   http);
}

std::string CoinbaseSignIn::randomToken(std::size_t count) {
  return base64URLEncode(randomBytes(count));
}

std::string CoinbaseSignIn::challenge(std::string_view verifier) {
  // The digest covers the verifier's text as sent later, not the random bytes behind it. Its 32
  // bytes encode to 44 characters, 43 without the "=".
  const auto digest = sha256(verifier);
  return base64URLEncode(
      std::string_view(reinterpret_cast<const char*>(digest.data()), digest.size()));
}

std::optional<std::string> CoinbaseSignIn::queryValue(std::string_view name, std::string_view url) {
  const std::size_t question = url.find('?');
  if (question == std::string_view::npos) return std::nullopt;
  std::string_view query = url.substr(question + 1);
  // The fragment is cut off first, or it would become part of the last item's value: "?code=a#b"
  // gives "a".
  if (const std::size_t hash = query.find('#'); hash != std::string_view::npos) {
    query = query.substr(0, hash);
  }
  while (!query.empty()) {
    const std::size_t amp = query.find('&');
    const std::string_view item = query.substr(0, amp);
    // The query is shortened before the name is compared, so the `continue` below still moves on
    // and the loop ends. Without another "&" the rest becomes empty.
    query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    const std::size_t equals = item.find('=');
    if (percentDecoded(item.substr(0, equals)) != name) continue;
    // The first item of that name decides, even without a "=": "?code&code=x" gives nothing, not
    // "x".
    if (equals == std::string_view::npos) return std::nullopt;
    return percentDecoded(item.substr(equals + 1));
  }
  return std::nullopt;
}

}  // namespace vellamor
