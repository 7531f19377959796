// The Coinbase sign-in's requests to the relay (exact, through the scripted client), the
// authorization address with its PKCE challenge, the callback check and the saved form.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "kit/banks/CoinbaseSignIn.h"
#include "kit/base/Json.h"
#include "kit/base/VellamorError.h"
#include "tests/support/FakeHTTPClient.h"

namespace vellamor {
namespace {

using testing::FakeHTTPClient;
using testing::FakeReply;
using Kind = VellamorError::Kind;

// Runs the Coinbase sign-in step by step against a scripted HTTP client, with no network. start()
// fetches the relay's configuration and returns an address together with a state and a verifier.
// The state has to come back in the callback, where code() checks it, and the verifier goes out
// with the code in exchangeCode(), to be matched against the challenge sent in the address. The
// refresh token from that answer is what the saved form keeps. Expected requests are scripted
// before the call that makes them.
const std::string configURL = "https://vellamor.app/api/signin/coinbase/config";
const std::string tokenURL = "https://vellamor.app/api/signin/coinbase/token";
// The space, colons, slashes and comma in these values make missing percent-encoding visible in
// the address. The member "extra" shows that unknown ones are ignored.
const std::string config = R"({"client_id":"client 1","redirect_uri":"vellamor://oauth/coinbase",)"
                           R"("scope":"wallet:accounts:read,offline_access","extra":true})";

// The alphabet of base64url without the padding sign "=". Empty text passes as well, so the tests
// check lengths separately.
bool isURLSafe(const std::string& text) {
  return text.find_first_not_of(
             "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_") ==
         std::string::npos;
}

// Values stay percent-encoded, so a test sees exactly what is sent. An item without "=" comes back
// with its whole text as both name and value, because npos + 1 wraps to 0.
std::vector<std::pair<std::string, std::string>> queryItems(const std::string& url) {
  std::vector<std::pair<std::string, std::string>> items;
  std::string query = url.substr(url.find('?') + 1);
  while (!query.empty()) {
    const std::size_t amp = query.find('&');
    const std::string item = query.substr(0, amp);
    query = amp == std::string::npos ? "" : query.substr(amp + 1);
    items.emplace_back(item.substr(0, item.find('=')), item.substr(item.find('=') + 1));
  }
  return items;
}

TEST(CoinbaseSignIn, StartMakesTheAuthorizationAddress) {
  FakeHTTPClient http;
  // Scripted twice because each start() fetches the configuration anew.
  http.expect(testing::getRequest(configURL), FakeReply::text(200, config));
  http.expect(testing::getRequest(configURL), FakeReply::text(200, config));

  const CoinbaseSignIn::Request first = CoinbaseSignIn::start(http);
  const CoinbaseSignIn::Request second = CoinbaseSignIn::start(http);

  EXPECT_TRUE(first.url.starts_with("https://login.coinbase.com/oauth2/auth?"));
  const std::string challenge = CoinbaseSignIn::challenge(first.verifier);
  EXPECT_EQ(queryItems(first.url), (std::vector<std::pair<std::string, std::string>>{
                                       {"response_type", "code"},
                                       {"client_id", "client%201"},
                                       {"redirect_uri", "vellamor%3A%2F%2Foauth%2Fcoinbase"},
                                       {"scope", "wallet%3Aaccounts%3Aread%2Coffline_access"},
                                       {"state", first.state},
                                       {"code_challenge", challenge},
                                       {"code_challenge_method", "S256"}}));
  // Base64 puts 6 bits in a character: 16 random bytes need 22 characters, 48 bytes need 64, and
  // the 32 bytes of a SHA-256 hash need 43.
  EXPECT_EQ(first.state.size(), 22u);
  EXPECT_EQ(first.verifier.size(), 64u);
  EXPECT_EQ(challenge.size(), 43u);
  for (const std::string& text : {first.state, first.verifier, challenge}) {
    EXPECT_TRUE(isURLSafe(text)) << text;
  }
  // A repeated state or verifier would let the answer to one sign-in fit another.
  EXPECT_NE(first.state, second.state);
  EXPECT_NE(first.verifier, second.verifier);
}

// The hash is taken over the verifier's characters as they stand, not over the bytes they encode;
// decoding first would give another result than this published pair.
TEST(CoinbaseSignIn, TheChallengeIsSHA256OfTheVerifier) {
  // The example of RFC 7636, appendix B.
  EXPECT_EQ(CoinbaseSignIn::challenge("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"),
            "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
}

// isAvailable() turns every failure, from a bad status to a missing member, into false, so a
// caller can simply hide the choice. start() throws for the same incomplete configuration.
TEST(CoinbaseSignIn, AConfigurationWithoutScopeIsNotOffered) {
  const std::string noScope = R"({"client_id":"c","redirect_uri":"vellamor://x"})";
  struct Case {
    const char* name;
    FakeReply reply;
    bool available;
  } cases[] = {
      {"complete", FakeReply::text(200, config), true},
      {"no scope", FakeReply::text(200, noScope), false},
      {"not JSON", FakeReply::text(200, "<html>"), false},
      {"status 500", FakeReply::text(500, config), false},
      {"no network", FakeReply::failure("offline"), false},
  };
  for (const Case& c : cases) {
    FakeHTTPClient http;
    http.expect(testing::getRequest(configURL), c.reply);
    EXPECT_EQ(CoinbaseSignIn::isAvailable(http), c.available) << c.name;
  }
  FakeHTTPClient http;
  http.expect(testing::getRequest(configURL), FakeReply::text(200, noScope));
  try {
    CoinbaseSignIn::start(http);
    ADD_FAILURE() << "no error";
  } catch (const VellamorError& error) {
    EXPECT_EQ(error.kind(), Kind::invalid);
  }
}

// The order of the checks shows in the cases. A cancellation is reported even with a wrong state,
// since no code is accepted from it. Then the state has to match, and last the code must not be
// empty. Values are percent-decoded, so a%2Fb%20c becomes "a/b c", and the fragment after # is cut
// off.
TEST(CoinbaseSignIn, TheCallbackMustAnswerThisSignIn) {
  const CoinbaseSignIn::Request request{"https://login.coinbase.com/oauth2/auth", "st4te", "v"};
  const std::string mismatch = "Coinbase's answer didn't match this sign-in. Try again.";
  struct Case {
    const char* name;
    std::string url;
    // No value means that the call has to throw.
    std::optional<std::string> code;
    Kind kind = Kind::invalid;
    std::string message;
  } cases[] = {
      {"the code", "vellamor://oauth?code=abc&state=st4te", "abc"},
      {"percent-encoded", "vellamor://oauth?state=st4te&code=a%2Fb%20c#frag", "a/b c"},
      {"the first of two codes", "vellamor://oauth?state=st4te&code=one&code=two", "one"},
      {"cancelled, before the state", "vellamor://oauth?error=access_denied&state=wrong",
       std::nullopt, Kind::notAllowed, "Coinbase sign-in was canceled."},
      {"another error", "vellamor://oauth?error=server_error&state=st4te&code=abc", std::nullopt,
       Kind::notAllowed, "Coinbase sign-in failed: server_error."},
      {"a wrong state", "vellamor://oauth?code=abc&state=other", std::nullopt, Kind::invalid,
       mismatch},
      {"no state", "vellamor://oauth?code=abc", std::nullopt, Kind::invalid, mismatch},
      {"an empty code", "vellamor://oauth?code=&state=st4te", std::nullopt, Kind::invalid,
       mismatch},
      {"a code without value", "vellamor://oauth?code&state=st4te", std::nullopt, Kind::invalid,
       mismatch},
      {"no query", "vellamor://oauth", std::nullopt, Kind::invalid, mismatch},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      const std::string code = CoinbaseSignIn::code(c.url, request);
      // This also catches a missing error: a returned code never equals an empty optional.
      EXPECT_EQ(code, c.code);
    } catch (const VellamorError& error) {
      EXPECT_FALSE(c.code) << error.what();
      EXPECT_EQ(error.kind(), c.kind);
      EXPECT_EQ(error.what(), c.message);
    }
  }
}

// The expected body fixes the names and the grant type that exchangeCode() adds around its two
// arguments. Swapping code and verifier would fail here.
TEST(CoinbaseSignIn, TheCodeIsExchangedThroughTheRelay) {
  FakeHTTPClient http;
  http.expect(
      testing::postJSONRequest(tokenURL,
                               Json(Json::Object{{"code", Json("the code")},
                                                 {"code_verifier", Json("the verifier")},
                                                 {"grant_type", Json("authorization_code")}})),
      FakeReply::text(200, R"({"access_token":"a1","refresh_token":"r1","expires_in":7200})"));
  const CoinbaseSignIn::Tokens tokens =
      CoinbaseSignIn::exchangeCode("the code", "the verifier", http);
  EXPECT_EQ(tokens.access_token, "a1");
  EXPECT_EQ(tokens.refresh_token, "r1");
}

// A 400 or 401 means that the sign-in no longer holds, and the user is told to sign in again.
// Another bad status is a network error naming its number, which leaves the saved sign-in out of
// question. A 200 answer without a token is invalid, and a failure of the client keeps its own
// message.
TEST(CoinbaseSignIn, RelayAnswersThatFail) {
  const std::string signedOut =
      "Coinbase signed Vellamor out. Sign in with Coinbase again in Settings → Connections.";
  struct Case {
    const char* name;
    FakeReply reply;
    Kind kind;
    std::string message;
  } cases[] = {
      {"400", FakeReply::text(400, R"({"error":"invalid_grant"})"), Kind::notAllowed, signedOut},
      {"401", FakeReply::text(401, ""), Kind::notAllowed, signedOut},
      {"502", FakeReply::text(502, ""), Kind::network, "Coinbase sign-in answered 502."},
      {"no refresh token", FakeReply::text(200, R"({"access_token":"a"})"), Kind::invalid,
       "The Coinbase sign-in's token answer has no \"refresh_token\"."},
      {"no network", FakeReply::failure("The network is down."), Kind::network,
       "The network is down."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeHTTPClient http;
    http.expect(
        testing::postJSONRequest(tokenURL, Json(Json::Object{{"grant_type", Json("refresh_token")},
                                                             {"refresh_token", Json("r0")}})),
        c.reply);
    try {
      CoinbaseSignIn::postToken({{"grant_type", "refresh_token"}, {"refresh_token", "r0"}}, http);
      ADD_FAILURE() << "no error";
    } catch (const VellamorError& error) {
      EXPECT_EQ(error.kind(), c.kind);
      EXPECT_EQ(error.what(), c.message);
    }
  }
}

// The saved key is refreshToken, while the relay writes refresh_token, so a relay answer isn't
// taken for a saved sign-in. Empty text, a bare token, a number or an array gives no value instead
// of an error.
TEST(CoinbaseSignIn, TheSavedSignInReadsBack) {
  const CoinbaseSignIn::Saved saved{"r/1+"};
  EXPECT_EQ(saved.jsonText(), R"({"refreshToken":"r/1+"})");
  EXPECT_EQ(CoinbaseSignIn::Saved::initFromJSON(saved.jsonText())->refreshToken, "r/1+");
  for (const char* other : {"", "r1", R"({"refresh_token":"r"})", R"({"refreshToken":1})", "[]"}) {
    EXPECT_FALSE(CoinbaseSignIn::Saved::initFromJSON(other)) << other;
  }
}

TEST(CoinbaseSignIn, RandomTokensAreURLSafeAndFresh) {
  std::set<std::string> seen;
  for (int i = 0; i < 20; ++i) {
    const std::string token = CoinbaseSignIn::randomToken(48);
    EXPECT_EQ(token.size(), 64u);
    EXPECT_TRUE(isURLSafe(token)) << token;
    seen.insert(token);
  }
  // The set drops repeats, so twenty entries mean that all twenty tokens differ.
  EXPECT_EQ(seen.size(), 20u);
  EXPECT_EQ(CoinbaseSignIn::randomToken(16).size(), 22u);
}

}  // namespace
}  // namespace vellamor
