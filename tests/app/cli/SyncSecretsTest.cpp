// A provider that quotes one of the user's secrets, in one spelling or another, in its
// message: the quote reaches none of what the sync stores (workspace.json), prints (the
// --sync report) or hands to an agent (get_status), while the rest of the message does.
// The same for connecting: what an add throws (the window shows it) and what it stores.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "app/cli/SyncMode.h"
#include "kit/banks/CoinbaseSignIn.h"
#include "kit/banks/Redaction.h"
#include "kit/base/Digest.h"
#include "kit/base/VellamorError.h"
#include "kit/mcp/MCPServer.h"
#include "kit/platform/MemoryKeychain.h"
#include "tests/kit/store/StoreTestSupport.h"

namespace vellamor {
namespace {

const Timestamp now = *parseISO8601("2026-03-10T15:00:00Z");

// Quotes what `quote` makes of each request: in the bridge's error list, in the failure of
// a setup token's claim (as the network library's reason), in Plaid's error message, as
// the name of a Coinbase exchange rate (which fails the pull) or, for a `currency` quote,
// as the currency of a Coinbase wallet without a price (a warning of a pull that works).
// Coinbase's sign-in relay hands out a fixed pair of tokens; without a `currency` quote
// every wallet page is empty.
class QuotingProvider final : public HTTPClient {
 public:
  using Quote = std::function<std::string(const HTTPRequest&)>;
  QuotingProvider(Quote quote, std::string accessToken, std::string refreshToken,
                  bool currency = false)
      : quote_(std::move(quote)),
        accessToken_(std::move(accessToken)),
        refreshToken_(std::move(refreshToken)),
        currency_(currency) {}

  HTTPResponse send(const HTTPRequest& request) override {
    const std::string quote = quote_(request);
    const std::string& url = request.url;
    if (url.starts_with("https://bridge.example/simplefin/claim/")) {
      throw VellamorError::network("Could not reach bridge.example: " + quote);
    }
    if (url.starts_with("https://bridge.example/")) {
      return reply(200, Json::Object{{"errors", Json::Array{Json("The bank said " + quote)}},
                                     {"accounts", Json::Array{}}});
    }
    if (url.starts_with("https://production.plaid.com/")) {
      return reply(400, Json::Object{{"error_message", Json("Bad request from " + quote)}});
    }
    if (url.starts_with(std::string(CoinbaseSignIn::relayURL) + "/")) {
      return reply(200, Json::Object{{"access_token", Json(accessToken_)},
                                     {"refresh_token", Json(refreshToken_)}});
    }
    if (url.ends_with(Coinbase::ratesPath)) {
      Json::Object rates{{quote, Json(1)}};
      if (currency_) rates = {{"BTC", Json("1")}};
      return reply(200, Json::Object{{"data", Json::Object{{"rates", std::move(rates)}}}});
    }
    Json::Array wallets;
    if (currency_) {
      wallets.push_back(Json::Object{
          {"id", Json("w1")},
          {"currency", Json::Object{{"code", Json(quote)}}},
          {"balance", Json::Object{{"amount", Json("1")}, {"currency", Json(quote)}}}});
    }
    return reply(200, Json::Object{{"data", std::move(wallets)}});
  }

 private:
  static HTTPResponse reply(int status, Json::Object body) {
    return {status, {}, Json(std::move(body)).dump()};
  }

  Quote quote_;
  std::string accessToken_;
  std::string refreshToken_;
  bool currency_;
};

// ---- spellings -------------------------------------------------------------------------

bool isUnreserved(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}

std::string percentEncoded(std::string_view text, bool everyByte, bool lowerCase) {
  const char* digits = lowerCase ? "0123456789abcdef" : "0123456789ABCDEF";
  std::string out;
  for (const char c : text) {
    if (!everyByte && isUnreserved(c)) {
      out += c;
      continue;
    }
    const auto byte = static_cast<unsigned char>(c);
    out += '%';
    out += digits[byte >> 4];
    out += digits[byte & 0x0F];
  }
  return out;
}

std::string withoutPadding(std::string text) {
  while (!text.empty() && text.back() == '=') text.pop_back();
  return text;
}

std::string urlAlphabet(std::string text) {
  for (char& c : text) {
    if (c == '+') c = '-';
    if (c == '/') c = '_';
  }
  return text;
}

struct Spelling {
  const char* name;
  std::function<std::string(std::string_view)> of;
};

const std::vector<Spelling>& spellings() {
  static const std::vector<Spelling> all = {
      {"as it is", [](std::string_view s) { return std::string(s); }},
      {"percent-encoded", [](std::string_view s) { return percentEncoded(s, false, false); }},
      {"percent-encoded in lower case",
       [](std::string_view s) { return percentEncoded(s, false, true); }},
      {"every byte percent-encoded",
       [](std::string_view s) { return percentEncoded(s, true, false); }},
      {"every byte percent-encoded in lower case",
       [](std::string_view s) { return percentEncoded(s, true, true); }},
      {"base64", [](std::string_view s) { return base64Encode(s); }},
      {"base64 without padding",
       [](std::string_view s) { return withoutPadding(base64Encode(s)); }},
      {"base64url", [](std::string_view s) { return urlAlphabet(base64Encode(s)); }},
      {"base64url without padding",
       [](std::string_view s) { return withoutPadding(urlAlphabet(base64Encode(s))); }},
  };
  return all;
}

// ---- providers -------------------------------------------------------------------------

constexpr const char* accessURL =
    "https://sfuser-4821:s3cr%2Fet%3Apass-99@bridge.example/simplefin";
constexpr const char* plaidClientID = "5f2b9c1e8a7d6c5b4a3f2e1d";
constexpr const char* plaidSecret = "0a1b2c3d4e5f6a7b8c9d0e1f2a3b4c";
constexpr const char* plaidAccessToken = "access-production-7c1e2b44-9d0f-4a3b-8e21";
constexpr const char* coinbaseKeyName = "organizations/1f2e3d4c/apiKeys/9a8b7c6d";
const std::string coinbasePrivateKey = base64Encode(std::string(32, '\x07'));
constexpr const char* storedRefreshToken = "refresh-token-old-0001";
constexpr const char* newRefreshToken = "refresh-token-new-0002";
constexpr const char* coinbaseAccessToken = "access-token-cb-0003";

struct Provider {
  const char* name;
  SourceKind kind;
  std::string keychainText;  // the connection's secret
  bool plaidKeys = false;
  bool currencyQuote = false;  // QuotingProvider's `currency`
};

const Provider simpleFIN{"SimpleFIN", SourceKind::simplefin, accessURL};
const Provider plaid{"Plaid", SourceKind::plaid, plaidAccessToken, true};
const Provider coinbaseKey{"Coinbase key", SourceKind::coinbase,
                           Coinbase::Key{coinbaseKeyName, coinbasePrivateKey}.jsonText()};
const Provider coinbaseSignIn{"Coinbase sign-in", SourceKind::coinbase,
                              CoinbaseSignIn::Saved{storedRefreshToken}.jsonText()};
const Provider coinbaseKeyCurrency{"Coinbase key, a currency", SourceKind::coinbase,
                                   coinbaseKey.keychainText, false, true};
const Provider coinbaseSignInCurrency{"Coinbase sign-in, a currency", SourceKind::coinbase,
                                      coinbaseSignIn.keychainText, false, true};

// What connecting is given: a setup token for a claim URL, a public token from Plaid Link,
// a sign-in's code and verifier.
constexpr const char* claimURL = "https://bridge.example/simplefin/claim/7f3e9d21c0a84b6e";
const std::string setupToken = base64Encode(claimURL);
constexpr const char* plaidPublicToken = "public-production-5e8d1c2b-77aa";
constexpr const char* signInCode = "code-8c1d4e7f2a9b";
constexpr const char* signInVerifier = "verifier-3b6e9f0c2d5a8e1f4b7c";

// The value after the scheme of the request's Authorization header.
std::string credentialSent(const HTTPRequest& request) {
  const std::string value = request.header("Authorization").value_or("");
  return value.substr(value.find(' ') + 1);
}

struct Outputs {
  std::string printed;
  std::string workspaceFile;
  std::string lastError;
  std::string agentsError;
};

// One sync of one connection of `provider`, then what it left where a person or an agent
// reads it.
Outputs syncQuoting(const Provider& provider, QuotingProvider::Quote quote) {
  testing::TempFolder folder;
  WorkspaceStore store(folder.path());
  MemoryKeychain keychain;
  Connection connection;
  connection.id = "conn";
  connection.kind = provider.kind;
  connection.name = "Bank";
  connection.createdAt = now;
  store.update([&](Workspace& w) { w.connections.push_back(connection); });
  keychain.write(provider.keychainText, Keychain::Item::connection(connection.id));
  if (provider.plaidKeys) {
    keychain.write(plaidClientID, Keychain::Item::plaidClientID());
    keychain.write(plaidSecret, Keychain::Item::plaidSecret());
  }
  QuotingProvider http(std::move(quote), coinbaseAccessToken, newRefreshToken,
                       provider.currencyQuote);

  const BankSync::Report report =
      BankSync(store, http, keychain, [](std::string_view) {}).syncAll(now);

  Outputs run;
  const Workspace workspace = store.loadWorkspace();
  run.printed = syncReportText(report, workspace);
  run.workspaceFile = testing::readText(store.path(WorkspaceStore::File::workspace));
  run.lastError = workspace.connections.at(0).lastError.value_or("");
  MCPServer server(
      store, true, [] { return MCPServer::SyncReport{}; }, Clock::fixed(now));
  const Json reply = Json::parse(*server.replyLine(
      R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"get_status","arguments":{}}})"));
  const Json status =
      Json::parse(reply.find("result")->find("content")->asArray().at(0).find("text")->asString());
  const Json* error = status.find("connections")->asArray().at(0).find("error");
  run.agentsError = error->isString() ? error->asString() : "";
  return run;
}

std::string upperCased(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

// Neither the quote nor the secret, nor either in upper case, is in any of the texts.
void expectNoneIn(std::initializer_list<std::pair<const char*, std::string>> texts,
                  const std::string& quote, const std::string& secret) {
  for (const auto& [where, text] : texts) {
    for (const std::string& hidden : {quote, secret, upperCased(quote), upperCased(secret)}) {
      EXPECT_EQ(text.find(hidden), std::string::npos) << where << ": " << text;
    }
  }
}

void expectHidden(const Outputs& run, const std::string& quote, const std::string& secret) {
  expectNoneIn({{"printed", run.printed},
                {"workspace.json", run.workspaceFile},
                {"lastError", run.lastError},
                {"get_status", run.agentsError}},
               quote, secret);
  // The message itself still gets through.
  EXPECT_NE(run.lastError.find(Redaction::mark), std::string::npos) << run.lastError;
  EXPECT_NE(run.agentsError.find(Redaction::mark), std::string::npos) << run.agentsError;
  EXPECT_NE(run.printed.find(Redaction::mark), std::string::npos) << run.printed;
}

TEST(SyncSecrets, NoSpellingOfASecretLeavesTheSync) {
  struct Secret {
    const Provider& provider;
    const char* name;
    std::string value;
  };
  const Secret secrets[] = {
      {simpleFIN, "the access URL", accessURL},
      {simpleFIN, "the user", "sfuser-4821"},
      {simpleFIN, "the password", "s3cr/et:pass-99"},
      {simpleFIN, "user:password", "sfuser-4821:s3cr/et:pass-99"},
      {plaid, "the client ID", plaidClientID},
      {plaid, "the secret", plaidSecret},
      {plaid, "the access token", plaidAccessToken},
      {coinbaseKey, "the key name", coinbaseKeyName},
      {coinbaseKey, "the private key", coinbasePrivateKey},
      {coinbaseSignIn, "the stored refresh token", storedRefreshToken},
      {coinbaseSignIn, "the new refresh token", newRefreshToken},
      {coinbaseSignIn, "the access token", coinbaseAccessToken},
      {coinbaseKeyCurrency, "the key name", coinbaseKeyName},
      {coinbaseKeyCurrency, "the private key", coinbasePrivateKey},
      {coinbaseSignInCurrency, "the stored refresh token", storedRefreshToken},
      {coinbaseSignInCurrency, "the access token", coinbaseAccessToken},
  };
  for (const Secret& secret : secrets) {
    for (const Spelling& spelling : spellings()) {
      SCOPED_TRACE(std::string(secret.provider.name) + ", " + secret.name + ", " + spelling.name);
      const std::string quote = spelling.of(secret.value);
      expectHidden(syncQuoting(secret.provider, [&](const HTTPRequest&) { return quote; }), quote,
                   secret.value);
    }
  }
}

// ---- connecting ------------------------------------------------------------------------

enum class Add { simpleFIN, plaid, plaidLink, coinbaseKey, coinbaseSignIn };

struct Connected {
  std::string shown;  // what the add threw, as the window shows it
  std::string workspaceFile;
  std::string lastError;  // of the connection it stored, if any
};

// One add against a provider quoting `quote`, then what it showed and stored.
Connected connectQuoting(Add add, bool currency, QuotingProvider::Quote quote) {
  testing::TempFolder folder;
  WorkspaceStore store(folder.path());
  MemoryKeychain keychain;
  keychain.write(plaidClientID, Keychain::Item::plaidClientID());
  keychain.write(plaidSecret, Keychain::Item::plaidSecret());
  QuotingProvider http(std::move(quote), coinbaseAccessToken, newRefreshToken, currency);
  BankSync sync(store, http, keychain, [](std::string_view) {});

  Connected run;
  try {
    switch (add) {
      case Add::simpleFIN:
        sync.addSimpleFIN(setupToken, "Bank", now);
        break;
      case Add::plaid:
        sync.addPlaid(plaidPublicToken, "Bank", Plaid::Environment::production, now);
        break;
      case Add::plaidLink:
        Plaid::fromKeychain(Plaid::Environment::production, keychain, http)
            ->createLinkToken("Laptop");
        break;
      case Add::coinbaseKey:
        sync.connectCoinbase(Coinbase::Key{coinbaseKeyName, coinbasePrivateKey}, now);
        break;
      case Add::coinbaseSignIn:
        sync.connectCoinbaseSignIn(signInCode, signInVerifier, now);
        break;
    }
  } catch (const std::exception& error) {
    run.shown = error.what();
  }
  if (std::filesystem::exists(store.path(WorkspaceStore::File::workspace))) {
    run.workspaceFile = testing::readText(store.path(WorkspaceStore::File::workspace));
    const Workspace workspace = store.loadWorkspace();
    if (!workspace.connections.empty()) {
      run.lastError = workspace.connections.at(0).lastError.value_or("");
    }
  }
  return run;
}

TEST(SyncSecrets, NoSpellingOfASecretLeavesConnecting) {
  struct Secret {
    const char* add;
    Add kind;
    bool currency;  // quoted as an unpriced currency: the add works, its warning is stored
    const char* name;
    std::string value;
  };
  const Secret secrets[] = {
      {"SimpleFIN", Add::simpleFIN, false, "the setup token", setupToken},
      {"SimpleFIN", Add::simpleFIN, false, "the claim URL", claimURL},
      {"Plaid", Add::plaid, false, "the public token", plaidPublicToken},
      {"Plaid", Add::plaid, false, "the client ID", plaidClientID},
      {"Plaid", Add::plaid, false, "the secret", plaidSecret},
      {"Plaid Link", Add::plaidLink, false, "the client ID", plaidClientID},
      {"Plaid Link", Add::plaidLink, false, "the secret", plaidSecret},
      {"Coinbase key", Add::coinbaseKey, false, "the key name", coinbaseKeyName},
      {"Coinbase key", Add::coinbaseKey, false, "the private key", coinbasePrivateKey},
      {"Coinbase key", Add::coinbaseKey, true, "the key name", coinbaseKeyName},
      {"Coinbase key", Add::coinbaseKey, true, "the private key", coinbasePrivateKey},
      {"Coinbase sign-in", Add::coinbaseSignIn, false, "the code", signInCode},
      {"Coinbase sign-in", Add::coinbaseSignIn, false, "the verifier", signInVerifier},
      {"Coinbase sign-in", Add::coinbaseSignIn, false, "the access token", coinbaseAccessToken},
      {"Coinbase sign-in", Add::coinbaseSignIn, false, "the refresh token", newRefreshToken},
      {"Coinbase sign-in", Add::coinbaseSignIn, true, "the access token", coinbaseAccessToken},
      {"Coinbase sign-in", Add::coinbaseSignIn, true, "the refresh token", newRefreshToken},
  };
  for (const Secret& secret : secrets) {
    for (const Spelling& spelling : spellings()) {
      SCOPED_TRACE(std::string(secret.add) + (secret.currency ? " (a currency), " : ", ") +
                   secret.name + ", " + spelling.name);
      const std::string quote = spelling.of(secret.value);
      const Connected run =
          connectQuoting(secret.kind, secret.currency, [&](const HTTPRequest&) { return quote; });
      expectNoneIn({{"shown", run.shown},
                    {"workspace.json", run.workspaceFile},
                    {"lastError", run.lastError}},
                   quote, secret.value);
      // The message itself still gets through.
      const std::string& message = secret.currency ? run.lastError : run.shown;
      EXPECT_NE(message.find(Redaction::mark), std::string::npos) << message;
    }
  }
}

// The credential a request carried, quoted back as it was sent.
TEST(SyncSecrets, TheCredentialARequestCarriedIsHidden) {
  for (const Provider* provider : {&simpleFIN, &coinbaseKey, &coinbaseSignIn}) {
    SCOPED_TRACE(provider->name);
    std::string sent;
    const Outputs run = syncQuoting(*provider, [&](const HTTPRequest& request) {
      if (request.header("Authorization")) sent = credentialSent(request);
      return sent;
    });
    ASSERT_FALSE(sent.empty());
    expectHidden(run, sent, sent);
  }
}

}  // namespace
}  // namespace vellamor
