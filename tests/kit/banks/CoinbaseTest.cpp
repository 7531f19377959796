// The Coinbase connector against a fake API host that verifies every signed token with the
// key's public half: keys as pasted or downloaded, ES256 and Ed25519 tokens, the status
// messages, paging (hostile next pages and the wallet limit), the conversion to two
// accounts, and pulls of stored connections (a refresh token rotated before the wallets
// are read).
#include <gtest/gtest.h>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <string>
#include <vector>

#include "kit/banks/Coinbase.h"
#include "kit/banks/CoinbaseSignIn.h"
#include "kit/base/Digest.h"
#include "kit/base/Json.h"
#include "kit/base/VellamorError.h"
#include "kit/platform/MemoryKeychain.h"
#include "tests/kit/banks/FakeCoinbase.h"
#include "tests/kit/store/StoreTestSupport.h"
#include "tests/support/FakeHTTPClient.h"

namespace vellamor {
namespace {

using testing::dec;
using testing::FakeCoinbase;
using Kind = VellamorError::Kind;

const Timestamp now = testing::at("2026-03-10T15:00:00Z");

std::string wallet(const std::string& id, const std::string& code, const std::string& amount,
                   const std::string& currencyName = "") {
  Json currency(Json::Object{{"code", Json(code)}});
  if (!currencyName.empty()) currency.set("name", Json(currencyName));
  return Json(Json::Object{{"id", Json(id)},
                           {"name", Json(code + " Wallet")},
                           {"type", Json("wallet")},
                           {"currency", currency},
                           {"balance", Json(Json::Object{{"amount", Json(amount)},
                                                         {"currency", Json(code)}})}})
      .dump();
}

// A page of wallets; `next` is written as given ("null" for a JSON null, "" for none).
std::string page(const std::vector<std::string>& wallets, const std::string& next = "") {
  std::string data;
  for (const std::string& w : wallets) data += (data.empty() ? "" : ",") + w;
  std::string text = R"({"data":[)" + data + "]";
  if (next == "null") {
    text += R"(,"pagination":{"next_uri":null})";
  } else if (!next.empty()) {
    text += R"(,"pagination":{"next_uri":)" + Json(next).dump() + "}";
  }
  return text + "}";
}

std::vector<std::string> walletRange(int first, int count) {
  std::vector<std::string> wallets;
  for (int i = first; i < first + count; ++i)
    wallets.push_back(wallet("w" + std::to_string(i), "BTC", "0.001"));
  return wallets;
}

template <class F>
void expectError(F&& call, Kind kind, const std::string& message) {
  try {
    call();
    ADD_FAILURE() << "no error; expected: " << message;
  } catch (const VellamorError& error) {
    EXPECT_EQ(error.kind(), kind);
    EXPECT_EQ(error.what(), message);
  }
}

// ---- keys ----------------------------------------------------------------------------

TEST(CoinbaseKey, PastedFieldsAreTrimmedAndTheirEscapedLineBreaksRestored) {
  const std::string pem = "-----BEGIN EC PRIVATE KEY-----\nMHc\nAAA\n-----END EC PRIVATE KEY-----";
  const Coinbase::Key pasted = Coinbase::Key::initFromPasted(
      "  organizations/o/apiKeys/k\n",
      "\n\n  -----BEGIN EC PRIVATE KEY-----\\nMHc\\nAAA\\n-----END EC PRIVATE KEY-----  \n\n");
  EXPECT_EQ(pasted.name, "organizations/o/apiKeys/k");
  EXPECT_EQ(pasted.privateKey, pem);
  // An escaped final line break is not white space: it becomes the PEM's own last line end.
  EXPECT_EQ(Coinbase::Key::initFromPasted("k", pem + "\\n").privateKey, pem + "\n");

  // A real key pasted that way signs like the clean one.
  const testing::TestKey key = testing::makeES256Key("k");
  std::string escaped;
  for (const char c : key.key.privateKey)
    escaped += c == '\n' ? std::string("\\n") : std::string(1, c);
  FakeCoinbase http;
  http.trust(key);
  http.pages[std::string(Coinbase::firstPage)] = R"({"data":[]})";
  const Coinbase::Key read = Coinbase::Key::initFromPasted(" k ", "\n" + escaped + "\n");
  EXPECT_EQ(Coinbase(read, http).pull("c", now).accounts.size(), 2u);
}

TEST(CoinbaseKey, DownloadedKeyFiles) {
  struct Case {
    const char* name;
    std::string text;
    std::optional<Coinbase::Key> expected;
  } cases[] = {
      {"name and key", R"({"name":"k1","privateKey":"-----BEGIN X-----\nAB\n-----END X-----\n"})",
       Coinbase::Key{"k1", "-----BEGIN X-----\nAB\n-----END X-----"}},
      {"id when there is no name", R"({"id":" k2 ","privateKey":"c2VlZA=="})",
       Coinbase::Key{"k2", "c2VlZA=="}},
      {"id when the name is not text", R"({"name":7,"id":"k3","privateKey":"a"})",
       Coinbase::Key{"k3", "a"}},
      {"escaped line breaks", R"({"name":"k","privateKey":"A\\nB"})", Coinbase::Key{"k", "A\nB"}},
      {"no private key", R"({"name":"k"})", std::nullopt},
      {"no name or id", R"({"privateKey":"a"})", std::nullopt},
      {"not an object", R"(["k","a"])", std::nullopt},
      {"not JSON", "organizations/o/apiKeys/k", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Coinbase::Key::initFromJSON(c.text), c.expected) << c.name;
  }
}

TEST(CoinbaseKey, KeychainTextReadsBackStrictly) {
  const Coinbase::Key key{"k",
                          "-----BEGIN EC PRIVATE KEY-----\nA/B+\n-----END EC PRIVATE KEY-----"};
  EXPECT_EQ(Coinbase::Key::decode(key.jsonText()), key);
  EXPECT_EQ(Coinbase::Key::decode(R"({"name":"k"})"), std::nullopt);
  EXPECT_EQ(Coinbase::Key::decode(R"({"name":"k","privateKey":5})"), std::nullopt);
  EXPECT_EQ(Coinbase::Key::decode(CoinbaseSignIn::Saved{"r"}.jsonText()), std::nullopt);
  EXPECT_EQ(Coinbase::Key::decode("not json"), std::nullopt);
}

// ---- signed requests -------------------------------------------------------------------

struct KeyKind {
  const char* name;
  testing::TestKey (*make)();
};

class CoinbaseSigning : public ::testing::TestWithParam<KeyKind> {};

TEST_P(CoinbaseSigning, EveryRequestCarriesAFreshTokenThatVerifies) {
  const testing::TestKey key = GetParam().make();
  FakeCoinbase http;
  http.trust(key);
  http.pages[std::string(Coinbase::firstPage)] =
      page({wallet("w1", "BTC", "0.5", "Bitcoin")}, "/v2/accounts?limit=100&starting_after=w1");
  http.pages["/v2/accounts?limit=100&starting_after=w1"] = page({wallet("w2", "USD", "10.00")});

  const BankPull pull = Coinbase(key.key, http, Clock::fixed(now)).pull("conn", now);

  // Two wallet pages, each with its own token (the fake refuses a nonce seen twice), then
  // the rates without one.
  const std::vector<HTTPRequest> requests = http.received();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[2].url, "https://api.coinbase.com/v2/exchange-rates?currency=USD");
  const std::string token = requests[0].header("Authorization")->substr(7);
  const std::string claims =
      token.substr(token.find('.') + 1, token.rfind('.') - token.find('.') - 1);
  std::string padded = claims;
  for (char& c : padded) c = c == '-' ? '+' : c == '_' ? '/' : c;
  while (padded.size() % 4 != 0) padded += '=';
  const Json read = Json::parse(*base64Decode(padded));
  EXPECT_EQ(read.find("nbf")->asInt64(), now.time_since_epoch().count());
  EXPECT_EQ(read.find("uri")->asString(), "GET api.coinbase.com/v2/accounts");
  EXPECT_EQ(pull.accounts.at(1).balance, dec("10.00"));
}

INSTANTIATE_TEST_SUITE_P(
    Keys, CoinbaseSigning,
    ::testing::Values(
        KeyKind{"ES256", [] { return testing::makeES256Key("organizations/o/apiKeys/k"); }},
        KeyKind{"Ed25519Of64Bytes", [] { return testing::makeEd25519Key("key-64"); }},
        KeyKind{"Ed25519Of32Bytes", [] { return testing::makeEd25519Key("key-32", false); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CoinbaseSigningFailures, KeysThatDoNotReadFailBeforeAnyRequest) {
  const std::string ecdsa =
      "That Coinbase private key isn't a valid ECDSA key. Paste the whole key, including the "
      "BEGIN and END lines.";
  const std::string ed25519 = "That Coinbase private key isn't a valid Ed25519 key.";
  EVP_PKEY* p384 = EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-384");
  BIO* bio = BIO_new(BIO_s_mem());
  PEM_write_bio_PrivateKey_traditional(bio, p384, nullptr, nullptr, 0, nullptr, nullptr);
  char* data = nullptr;
  // The length first: the order in which a call's arguments are evaluated is unspecified.
  const auto length = static_cast<std::size_t>(BIO_get_mem_data(bio, &data));
  const std::string p384Pem(data, length);
  BIO_free(bio);
  EVP_PKEY_free(p384);
  const std::string seed48 = base64Encode(std::string(48, 'x'));
  struct Case {
    const char* name;
    Coinbase::Auth auth;
    std::string message;
  } cases[] = {
      {"a PEM that is not a key", Coinbase::Key{"k", "-----BEGIN EC PRIVATE KEY-----\nnope\n"},
       ecdsa},
      {"a key on another curve", Coinbase::Key{"k", p384Pem}, ecdsa},
      {"48 bytes", Coinbase::Key{"k", seed48}, ed25519},
      {"not base64", Coinbase::Key{"k", "not*base64"}, ed25519},
      {"base64 with white space", Coinbase::Key{"k", seed48.substr(0, 8) + " " + seed48.substr(8)},
       ed25519},
      {"a sign-in", Coinbase::Bearer{"access"}, "No Coinbase API key to sign with."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::FakeHTTPClient http;
    expectError([&] { Coinbase(c.auth, http).jwt("GET", "/v2/accounts"); }, Kind::invalid,
                c.message);
    if (std::holds_alternative<Coinbase::Key>(c.auth)) {
      expectError([&] { Coinbase(c.auth, http).pull("conn", now); }, Kind::invalid, c.message);
    }
    EXPECT_TRUE(http.received().empty());
  }
}

TEST(CoinbaseRequests, StatusesBecomeMessages) {
  const std::string portal =
      "That Coinbase key can't read accounts. Give it View permission on portal.cdp.coinbase.com.";
  struct Case {
    const char* name;
    bool signedIn;
    int status;
    Kind kind;
    std::string message;
  } cases[] = {
      {"403 with a key", false, 403, Kind::notAllowed, portal},
      {"403 with a sign-in", true, 403, Kind::notAllowed, portal},
      {"401 with a key", false, 401, Kind::notAllowed,
       "Coinbase didn't accept that API key. Check the key name and private key, and that the key "
       "has View permission."},
      {"401 with a sign-in", true, 401, Kind::notAllowed,
       "Coinbase signed Vellamor out. Sign in with Coinbase again in Settings → Connections."},
      {"500", false, 500, Kind::network, "Coinbase answered 500."},
      {"404 with a sign-in", true, 404, Kind::network, "Coinbase answered 404."},
  };
  const testing::TestKey key = testing::makeEd25519Key("k");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeCoinbase http;
    http.trust(key);
    http.walletStatus = c.status;
    if (c.signedIn) {
      http.issueRefreshToken("r0");
      const CoinbaseSignIn::Tokens tokens = CoinbaseSignIn::postToken(
          {{"grant_type", "refresh_token"}, {"refresh_token", "r0"}}, http);
      expectError([&] { Coinbase(Coinbase::Bearer{tokens.access_token}, http).pull("c", now); },
                  c.kind, c.message);
    } else {
      expectError([&] { Coinbase(key.key, http).pull("c", now); }, c.kind, c.message);
    }
  }
}

TEST(CoinbaseRequests, ABearerRequestIsExactlyThis) {
  testing::FakeHTTPClient http;
  http.expect(
      testing::getRequest("https://api.coinbase.com/v2/accounts?limit=100",
                          {{"Accept", "application/json"}, {"Authorization", "Bearer tok"}}),
      testing::FakeReply::text(200, page({})));
  http.expect(testing::getRequest("https://api.coinbase.com/v2/exchange-rates?currency=USD",
                                  {{"Accept", "application/json"}}),
              testing::FakeReply::text(200, R"({"data":{"rates":{}}})"));
  const BankPull pull = Coinbase(Coinbase::Bearer{"tok"}, http).pull("c", now);
  EXPECT_EQ(pull.accounts.size(), 2u);
  EXPECT_TRUE(pull.warnings.empty());
}

TEST(CoinbaseRequests, UnreadableAnswersFailThePull) {
  struct Case {
    const char* name;
    std::string walletPage;
    std::string rates;
  } cases[] = {
      {"no data", R"({"wallets":[]})", R"({"data":{"rates":{}}})"},
      {"a wallet without balance", R"({"data":[{"id":"w","currency":{"code":"BTC"}}]})",
       R"({"data":{"rates":{}}})"},
      {"an amount that is a number",
       R"({"data":[{"id":"w","currency":{"code":"BTC"},"balance":{"amount":1,"currency":"BTC"}}]})",
       R"({"data":{"rates":{}}})"},
      {"not JSON", "<html>", R"({"data":{"rates":{}}})"},
      {"rates without rates", page({}), R"({"data":{}})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeCoinbase http;
    http.issueRefreshToken("r0");
    const auto tokens =
        CoinbaseSignIn::postToken({{"grant_type", "refresh_token"}, {"refresh_token", "r0"}}, http);
    http.pages[std::string(Coinbase::firstPage)] = c.walletPage;
    http.rates = c.rates;
    try {
      Coinbase(Coinbase::Bearer{tokens.access_token}, http).pull("c", now);
      ADD_FAILURE() << "no error";
    } catch (const VellamorError& error) {
      EXPECT_EQ(error.kind(), Kind::invalid);
    }
  }
}

// ---- paging --------------------------------------------------------------------------

class CoinbasePaging : public ::testing::Test {
 protected:
  CoinbasePaging() {
    http_.issueRefreshToken("r0");
    token_ =
        CoinbaseSignIn::postToken({{"grant_type", "refresh_token"}, {"refresh_token", "r0"}}, http_)
            .access_token;
  }
  BankPull pull() { return Coinbase(Coinbase::Bearer{token_}, http_).pull("c", now); }
  std::size_t walletRequests() const {
    std::size_t count = 0;
    for (const HTTPRequest& request : http_.received()) {
      if (request.url.starts_with("https://api.coinbase.com/v2/accounts")) ++count;
    }
    return count;
  }

  FakeCoinbase http_;
  std::string token_;
};

TEST_F(CoinbasePaging, ANextPageElsewhereIsNeverRequested) {
  for (const char* hostile :
       {"https://evil.example/v2/accounts", "//evil.example/v2/accounts", "v2/accounts?page=2",
        "/v2/accounts?starting_after=a b", "/\\evil.example", "/v2/accounts\n/x"}) {
    SCOPED_TRACE(hostile);
    FakeCoinbase http;
    http.pages[std::string(Coinbase::firstPage)] =
        page({wallet("w1", "BTC", "1")}, "/v2/accounts?limit=100&starting_after=w1");
    http.pages["/v2/accounts?limit=100&starting_after=w1"] =
        page({wallet("w2", "ETH", "1")}, hostile);
    http.issueRefreshToken("r0");
    const auto tokens =
        CoinbaseSignIn::postToken({{"grant_type", "refresh_token"}, {"refresh_token", "r0"}}, http);

    const BankPull result = Coinbase(Coinbase::Bearer{tokens.access_token}, http).pull("c", now);

    // The fake fails the test on any request that leaves the API host.
    EXPECT_EQ(result.accounts.at(0).holdings->size(), 2u);
    EXPECT_EQ(result.warnings, std::vector<std::string>{Coinbase::refusedPageWarning()});
  }
}

TEST_F(CoinbasePaging, APageWithoutWalletsThatNamesAnotherEndsThePaging) {
  // Otherwise a page pointing at itself would be asked for forever.
  http_.pages[std::string(Coinbase::firstPage)] =
      page({wallet("w1", "BTC", "1")}, "/v2/accounts?limit=100&starting_after=w1");
  http_.pages["/v2/accounts?limit=100&starting_after=w1"] =
      page({}, "/v2/accounts?limit=100&starting_after=w1");
  const BankPull result = pull();
  EXPECT_EQ(walletRequests(), 2u);
  EXPECT_EQ(result.accounts.at(0).holdings->size(), 1u);
  EXPECT_EQ(result.warnings, std::vector<std::string>{Coinbase::refusedPageWarning()});
}

TEST_F(CoinbasePaging, AbsentNullOrEmptyNextPagesEndThePaging) {
  for (const std::string next : {"", "null", "\"\""}) {
    SCOPED_TRACE(next);
    std::string text = page({wallet("w1", "BTC", "1")});
    if (next == "null") text = page({wallet("w1", "BTC", "1")}, "null");
    if (next == "\"\"")
      text = R"({"data":[)" + wallet("w1", "BTC", "1") + R"(],"pagination":{"next_uri":""}})";
    http_.pages[std::string(Coinbase::firstPage)] = text;
    const std::size_t before = walletRequests();
    const BankPull result = pull();
    EXPECT_EQ(walletRequests() - before, 1u);
    EXPECT_TRUE(result.warnings.empty());
  }
}

TEST_F(CoinbasePaging, TwentyFullPagesReachTheLimitAndSaySo) {
  std::string path(Coinbase::firstPage);
  for (int p = 0; p < 25; ++p) {
    const std::string next = "/v2/accounts?limit=100&starting_after=p" + std::to_string(p);
    http_.pages[path] = page(walletRange(p * 100, 100), next);
    path = next;
  }
  const BankPull result = pull();
  EXPECT_EQ(walletRequests(), 20u);
  EXPECT_EQ(result.accounts.at(0).holdings->size(), 2000u);
  EXPECT_EQ(result.warnings, std::vector<std::string>{Coinbase::limitWarning(2000)});
}

TEST_F(CoinbasePaging, APageStartedBelowTheLimitIsStillRead) {
  std::string path(Coinbase::firstPage);
  for (int p = 0; p < 21; ++p) {
    const int count = p == 19 ? 50 : 100;  // 1,950 after twenty pages
    const std::string next = "/v2/accounts?limit=100&starting_after=p" + std::to_string(p);
    http_.pages[path] = page(walletRange(p * 100, count), p == 20 ? "" : next);
    path = next;
  }
  const BankPull result = pull();
  EXPECT_EQ(walletRequests(), 21u);
  EXPECT_EQ(result.accounts.at(0).holdings->size(), 2050u);
  EXPECT_TRUE(result.warnings.empty());  // the last page named no further one
}

// ---- conversion ------------------------------------------------------------------------

Coinbase::Wallet w(std::string id, std::string code, std::string amount,
                   std::optional<std::string> name = std::nullopt) {
  return {std::move(id),   std::nullopt,      std::nullopt, std::move(code),
          std::move(name), std::move(amount), "X"};
}

TEST(CoinbaseAccounts, WalletsBecomeACryptoAndACashAccount) {
  const std::vector<Coinbase::Wallet> wallets = {
      w("a", "usd", "10.10"), w("b", "USD", "5"),      w("c", "btc", "2", "Bitcoin"),
      w("d", "ETH", "0.125"), w("e", "DOGE", "0.135"), w("f", "SOL", "3"),
      w("g", "ADA", "7"),     w("h", "XLM", "0.00"),   w("i", "LTC", "not a number"),
      w("j", "ADA", "1"),
  };
  const std::map<std::string, std::string> rates = {
      {"BTC", "0.5"}, {"ETH", "1"}, {"DOGE", "1"}, {"SOL", "0"}, {"XLM", "bad"}};

  const BankPull pull = Coinbase::accounts(wallets, rates, "conn", now);

  ASSERT_EQ(pull.accounts.size(), 2u);
  const Account& crypto = pull.accounts[0];
  EXPECT_EQ(crypto.id, "conn.crypto");
  EXPECT_EQ(crypto.name, "Coinbase Crypto");
  EXPECT_EQ(crypto.institution, "Coinbase");
  EXPECT_EQ(crypto.kind, AccountKind::crypto);
  EXPECT_EQ(crypto.available, std::nullopt);
  EXPECT_EQ(crypto.balanceDate, now);
  ASSERT_TRUE(crypto.holdings);
  std::vector<std::string> order;
  for (const Holding& h : *crypto.holdings) order.push_back(h.id);
  // Largest value first; equal values keep the wallets' order.
  EXPECT_EQ(order, (std::vector<std::string>{"coinbase.c", "coinbase.e", "coinbase.d"}));
  const Holding& btc = crypto.holdings->at(0);
  EXPECT_EQ(btc.symbol, "BTC");
  EXPECT_EQ(btc.name, "Bitcoin");
  EXPECT_EQ(btc.shares, dec("2"));
  EXPECT_EQ(btc.marketValue.toString(), "4.00");                     // 2 units at 0.5 per dollar
  EXPECT_EQ(crypto.holdings->at(1).marketValue.toString(), "0.14");  // 0.135, half to even
  EXPECT_EQ(crypto.holdings->at(1).name, "DOGE");
  EXPECT_EQ(crypto.holdings->at(2).marketValue.toString(), "0.12");  // 0.125
  EXPECT_EQ(crypto.balance, dec("4.26"));

  const Account& cash = pull.accounts[1];
  EXPECT_EQ(cash.id, "conn.usd");
  EXPECT_EQ(cash.name, "Coinbase Cash");
  EXPECT_EQ(cash.kind, AccountKind::savings);
  EXPECT_EQ(cash.balance.toString(), "15.10");
  EXPECT_EQ(cash.available, cash.balance);
  EXPECT_EQ(cash.holdings, std::nullopt);

  // ADA twice (two wallets), SOL for its zero rate; nothing for the zero or unreadable
  // amounts.
  EXPECT_EQ(pull.warnings,
            std::vector<std::string>{
                "Coinbase has no USD price for ADA, ADA, SOL, so they're left out."});
  EXPECT_TRUE(pull.transactions.empty());
}

TEST(CoinbaseAccounts, NoWalletsStillGiveBothAccounts) {
  const BankPull pull = Coinbase::accounts({}, {}, "conn", now);
  ASSERT_EQ(pull.accounts.size(), 2u);
  EXPECT_EQ(pull.accounts[0].balance, dec("0"));
  EXPECT_EQ(pull.accounts[0].holdings, std::vector<Holding>{});
  EXPECT_EQ(pull.accounts[1].balance, dec("0"));
  EXPECT_TRUE(pull.warnings.empty());
}

// ---- stored connections ---------------------------------------------------------------

TEST(CoinbaseStoredConnection, AKeyTextPullsWithTheKey) {
  const testing::TestKey key = testing::makeES256Key("k");
  FakeCoinbase http;
  http.trust(key);
  http.pages[std::string(Coinbase::firstPage)] = page({wallet("w", "USD", "3")});
  MemoryKeychain keychain;
  Redaction redaction;

  const BankPull pull =
      Coinbase::pullForConnection(key.key.jsonText(), "conn", now, http, keychain, redaction);

  EXPECT_EQ(pull.accounts.at(1).balance, dec("3"));
  EXPECT_FALSE(keychain.has(Keychain::Item::connection("conn")));
}

TEST(CoinbaseStoredConnection, TheNewRefreshTokenIsKeptEvenWhenTheWalletsFail) {
  FakeCoinbase http;
  http.issueRefreshToken("refresh-0");
  http.walletStatus = 500;
  MemoryKeychain keychain;
  const auto item = Keychain::Item::connection("conn");
  keychain.write(CoinbaseSignIn::Saved{"refresh-0"}.jsonText(), item);
  Redaction redaction;

  expectError(
      [&] {
        Coinbase::pullForConnection(*keychain.read(item), "conn", now, http, keychain, redaction);
      },
      Kind::network, "Coinbase answered 500.");

  EXPECT_EQ(http.issued(), std::vector<std::string>{"refresh-1"});
  EXPECT_EQ(keychain.read(item), CoinbaseSignIn::Saved{"refresh-1"}.jsonText());
  // The failure's text may still quote the new token: it is known to the redaction.
  EXPECT_EQ(redaction.apply("token refresh-1"), "token •••");
  // The next pull works with the kept token.
  http.walletStatus.reset();
  http.pages[std::string(Coinbase::firstPage)] = page({wallet("w", "USD", "3")});
  EXPECT_EQ(
      Coinbase::pullForConnection(*keychain.read(item), "conn", now, http, keychain, redaction)
          .accounts.at(1)
          .balance,
      dec("3"));
  EXPECT_EQ(keychain.read(item), CoinbaseSignIn::Saved{"refresh-2"}.jsonText());
}

TEST(CoinbaseStoredConnection, ASpentRefreshTokenSignsOut) {
  FakeCoinbase http;
  MemoryKeychain keychain;
  Redaction redaction;
  expectError(
      [&] {
        Coinbase::pullForConnection(CoinbaseSignIn::Saved{"spent"}.jsonText(), "conn", now, http,
                                    keychain, redaction);
      },
      Kind::notAllowed,
      "Coinbase signed Vellamor out. Sign in with Coinbase again in Settings → Connections.");
  EXPECT_FALSE(keychain.has(Keychain::Item::connection("conn")));
}

// A message may quote a key's PEM body without its line breaks, or with them written out.
TEST(CoinbaseStoredConnection, TheSecretsOfEachKindOfKeychainText) {
  const testing::TestKey key = testing::makeES256Key("organizations/o-1/apiKeys/k-1");
  Redaction redaction;
  redaction.add(Coinbase::credentialForms(key.key.jsonText()));
  std::vector<std::string> lines;
  std::string joined;
  std::string escaped;
  for (std::size_t start = 0, end; start < key.key.privateKey.size(); start = end + 1) {
    end = key.key.privateKey.find('\n', start);
    if (end == std::string::npos) end = key.key.privateKey.size();
    const std::string line = key.key.privateKey.substr(start, end - start);
    if (line.empty() || line.starts_with("-----")) continue;
    lines.push_back(line);
    joined += line;
    escaped += line + "\\n";
  }
  ASSERT_GE(lines.size(), 2u);
  for (const std::string& text :
       {"key " + key.key.name, "key " + joined, "key " + escaped, "key " + key.key.privateKey}) {
    const std::string redacted = redaction.apply(text);
    EXPECT_EQ(redacted.find(key.key.name), std::string::npos) << redacted;
    for (const std::string& line : lines) {
      EXPECT_EQ(redacted.find(line), std::string::npos) << redacted;
    }
  }

  Redaction signedIn;
  signedIn.add(Coinbase::credentialForms(CoinbaseSignIn::Saved{"refresh-token-9"}.jsonText()));
  EXPECT_EQ(signedIn.apply("token refresh-token-9 spent"), "token ••• spent");
}

TEST(CoinbaseStoredConnection, AnUnreadableTextSendsNothing) {
  testing::FakeHTTPClient http;
  MemoryKeychain keychain;
  Redaction redaction;
  for (const char* text : {"", "https://bridge.example", R"({"token":"x"})", R"({"name":"k"})"}) {
    expectError([&] { Coinbase::pullForConnection(text, "conn", now, http, keychain, redaction); },
                Kind::missing,
                "Coinbase's sign-in on this Mac is unreadable. Connect Coinbase again in Settings "
                "→ Connections.");
  }
  EXPECT_TRUE(http.received().empty());
}

}  // namespace
}  // namespace vellamor
