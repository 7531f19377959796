// The Plaid connector against a fake client that checks every request: balances, the
// cursor loop, removed and modified transactions, sign rules and Plaid's error answers.
#include "kit/banks/Plaid.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/base/VellamorError.h"
#include "kit/platform/MemoryKeychain.h"
#include "tests/kit/store/StoreTestSupport.h"
#include "tests/support/FakeHTTPClient.h"

namespace vellamor {
namespace {

using testing::at;
using testing::dec;
using testing::FakeHTTPClient;
using testing::FakeReply;

const Timestamp pullTime = at("2026-03-10T15:00:00Z");

HTTPRequest plaidRequest(const char* path, Json body) {
  body.set("client_id", Json("client-1"));
  body.set("secret", Json("secret-1"));
  return testing::postJSONRequest(std::string("https://sandbox.plaid.com") + path, body);
}

HTTPRequest balanceRequest() {
  return plaidRequest("/accounts/balance/get", Json(Json::Object{{"access_token", "access-1"}}));
}

HTTPRequest syncRequest(std::optional<std::string> cursor) {
  Json body(Json::Object{{"access_token", "access-1"}, {"count", 500}});
  if (cursor) body.set("cursor", Json(*cursor));
  return plaidRequest("/transactions/sync", body);
}

FakeReply json(const std::string& text, int status = 200) { return FakeReply::text(status, text); }

Plaid connector(FakeHTTPClient& http) {
  return Plaid(http, Plaid::Environment::sandbox, "client-1", "secret-1");
}

constexpr const char* noAccounts = R"({"accounts":[]})";
constexpr const char* emptyPage = R"({"added":[],"modified":[],"removed":[],"has_more":false})";

TEST(PlaidPull, AccountsFromTheBalanceAnswer) {
  FakeHTTPClient http;
  http.expectJSON(balanceRequest(), json(R"({
      "item":{"institution_name":"First Platypus Bank"},
      "accounts":[
        {"account_id":"card","type":"credit","subtype":"credit card","name":"Platinum",
         "mask":"0042","balances":{"current":500,"available":"1500.25","iso_currency_code":"CAD"}},
        {"type":"depository","name":"No id"},
        {"account_id":"chk","type":"depository","subtype":"checking","official_name":"Official",
         "balances":{"current":"1000"}},
        {"account_id":"grouped","balances":{"current":"1,000"}},
        {"account_id":"loan","type":"loan","subtype":"student","balances":{"current":"-20.5"}},
        {"account_id":"odd","name":3,"official_name":false,"balances":"none"}]})"))
      .expectJSON(syncRequest(std::nullopt), json(emptyPage));

  const BankPull pull =
      connector(http).pull("access-1", "conn", "Fallback", std::nullopt, pullTime);

  // Grouping makes no Plaid number: that account is left out rather than stored at 0.
  ASSERT_EQ(pull.accounts.size(), 4u);
  EXPECT_EQ(pull.leftOut, (BankPull::LeftOut{.accounts = 1}));
  const Account& card = pull.accounts[0];
  EXPECT_EQ(card.id, "conn:card");
  EXPECT_EQ(card.connectionID, "conn");
  EXPECT_EQ(card.institution, "First Platypus Bank");
  EXPECT_EQ(card.kind, AccountKind::credit);
  EXPECT_EQ(card.balance, dec("-500"));       // owed
  EXPECT_EQ(card.available, dec("1500.25"));  // as sent
  EXPECT_EQ(card.name, "Platinum \u2022\u20220042");
  EXPECT_EQ(card.currency, "CAD");
  EXPECT_EQ(card.balanceDate, pullTime);
  EXPECT_FALSE(card.hidden);
  EXPECT_EQ(pull.accounts[1].name, "Official");
  EXPECT_EQ(pull.accounts[1].kind, AccountKind::checking);
  EXPECT_EQ(pull.accounts[1].balance, dec("1000"));
  EXPECT_EQ(pull.accounts[1].currency, "USD");
  EXPECT_EQ(pull.accounts[2].balance, dec("20.5"));
  EXPECT_EQ(pull.accounts[3].name, "Account");
  EXPECT_EQ(pull.accounts[3].kind, AccountKind::other);
  EXPECT_EQ(pull.accounts[3].balance, dec("0"));  // no balances at all
  EXPECT_EQ(pull.accounts[3].available, std::nullopt);
  EXPECT_TRUE(pull.warnings.empty());
}

TEST(PlaidPull, WithoutAnItemTheInstitutionIsTheConnectionsName) {
  FakeHTTPClient http;
  http.expectJSON(balanceRequest(), json(R"({"accounts":[{"account_id":"a"}]})"))
      .expectJSON(syncRequest("c0"), json(emptyPage));
  const BankPull pull = connector(http).pull("access-1", "conn", "My Bank", "c0", pullTime);
  EXPECT_EQ(pull.accounts.at(0).institution, "My Bank");
  EXPECT_EQ(pull.plaidCursor, "c0");  // no next_cursor: the cursor stays
}

TEST(PlaidPull, PagesThroughTheCursorLoop) {
  FakeHTTPClient http;
  http.expectJSON(balanceRequest(), json(noAccounts))
      .expectJSON(syncRequest("c0"), json(R"({
          "added":[
            {"transaction_id":"t1","account_id":"chk","date":"2026-03-02","amount":12.5,
             "name":"Coffee","merchant_name":"Blue Bottle",
             "personal_finance_category":{"detailed":"FOOD_AND_DRINK_COFFEE"},"pending":true},
            {"transaction_id":"t2","account_id":"chk","date":"2026-03-03","amount":"-20"},
            {"transaction_id":"t3","account_id":"chk"}],
          "modified":[
            {"transaction_id":"t0","account_id":"chk","date":"2026-02-20","amount":7,
             "name":"Fixed","pending":"no"}],
          "removed":[{"transaction_id":"gone","account_id":"chk"},{"transaction_id":"x"}],
          "next_cursor":"c1","has_more":true})"))
      .expectJSON(syncRequest("c1"), json(R"({
          "added":[{"transaction_id":"t4","account_id":"sav","date":"2026-03-04","amount":1}],
          "removed":[{"transaction_id":"gone2","account_id":"sav"}],
          "next_cursor":"c2","has_more":false})"));

  const BankPull pull = connector(http).pull("access-1", "conn", "Bank", "c0", pullTime);

  std::vector<std::string> ids;
  for (const Transaction& t : pull.transactions) ids.push_back(t.id);
  EXPECT_EQ(ids,
            (std::vector<std::string>{"conn:chk:t1", "conn:chk:t2", "conn:chk:t0", "conn:sav:t4"}));
  const Transaction& coffee = pull.transactions[0];
  EXPECT_EQ(coffee.accountID, "conn:chk");
  EXPECT_EQ(coffee.day, "2026-03-02");
  EXPECT_EQ(coffee.amount, dec("-12.5"));
  EXPECT_EQ(coffee.description, "Coffee");
  EXPECT_EQ(coffee.payee, "Blue Bottle");
  EXPECT_EQ(coffee.bankCategory, "food_and_drink_coffee");
  EXPECT_TRUE(coffee.pending);
  EXPECT_EQ(coffee.importedAt, pullTime);
  EXPECT_EQ(pull.transactions[1].amount, dec("20"));  // money in
  EXPECT_EQ(pull.transactions[1].description, "");
  EXPECT_EQ(pull.transactions[1].payee, std::nullopt);
  EXPECT_FALSE(pull.transactions[2].pending);
  EXPECT_EQ(pull.removedTransactionIDs,
            (std::vector<std::string>{"conn:chk:gone", "conn:sav:gone2"}));
  EXPECT_EQ(pull.plaidCursor, "c2");
  EXPECT_TRUE(pull.warnings.empty());
}

TEST(PlaidPull, AFailingPageFailsTheWholePull) {
  FakeHTTPClient http;
  http.expectJSON(balanceRequest(), json(noAccounts))
      .expectJSON(syncRequest(std::nullopt),
                  json(R"({"added":[{"transaction_id":"t1","account_id":"a","date":"2026-03-01",
                            "amount":1}],"next_cursor":"c1","has_more":true})"))
      .expectJSON(syncRequest("c1"), json(R"({"error_code":"ITEM_LOGIN_REQUIRED",
                                               "error_message":"the login details changed"})",
                                          400));
  try {
    connector(http).pull("access-1", "conn", "Bank", std::nullopt, pullTime);
    FAIL() << "the pull succeeded";
  } catch (const VellamorError& error) {
    EXPECT_EQ(error.kind(), VellamorError::Kind::network);
    EXPECT_STREQ(error.what(),
                 "Your bank needs you to sign in again. Reconnect it in Settings → Connections.");
  }
}

TEST(PlaidPull, MoreToReadWithoutANewCursorEndsTheLoop) {
  for (const char* page :
       {R"({"added":[],"has_more":true})", R"({"added":[],"next_cursor":"c0","has_more":true})"}) {
    FakeHTTPClient http;
    http.expectJSON(balanceRequest(), json(noAccounts)).expectJSON(syncRequest("c0"), json(page));
    EXPECT_THROW(connector(http).pull("access-1", "conn", "Bank", "c0", pullTime), VellamorError)
        << page;
  }
}

TEST(PlaidPost, ErrorAnswers) {
  const struct {
    const char* scenario;
    FakeReply reply;
    std::string message;
  } cases[] = {
      {"message", json(R"({"error_code":"INVALID_INPUT","error_message":"bad token"})", 400),
       "Plaid: bad token"},
      {"sign-in wins over the message",
       json(R"({"error_code":"ITEM_LOGIN_REQUIRED","error_message":"x"})", 400),
       "Your bank needs you to sign in again. Reconnect it in Settings → Connections."},
      {"not JSON", json("<html>oops</html>", 502), "Plaid: HTTP 502"},
      {"message of another type", json(R"({"error_message":5})", 500), "Plaid: HTTP 500"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scenario);
    FakeHTTPClient http;
    http.expectJSON(plaidRequest("/item/public_token/exchange",
                                 Json(Json::Object{{"public_token", "public-1"}})),
                    c.reply);
    try {
      connector(http).exchangePublicToken("public-1");
      ADD_FAILURE() << "no failure";
    } catch (const VellamorError& error) {
      EXPECT_EQ(error.kind(), VellamorError::Kind::network);
      EXPECT_EQ(error.what(), c.message);
    }
  }
}

TEST(PlaidPost, TheCallerCannotOverrideTheKeysAndProductionHasItsHost) {
  FakeHTTPClient http;
  HTTPRequest expected = testing::postJSONRequest(
      "https://production.plaid.com/item/public_token/exchange",
      Json(Json::Object{{"client_id", "client-1"}, {"secret", "secret-1"}, {"public_token", "p"}}));
  http.expect(expected, json(R"({"access_token":"access-9"})"));
  Plaid production(http, Plaid::Environment::production, "client-1", "secret-1");
  EXPECT_EQ(production.post("/item/public_token/exchange",
                            Json(Json::Object{{"client_id", "evil"}, {"public_token", "p"}})),
            Json(Json::Object{{"access_token", "access-9"}}));
}

TEST(PlaidTokens, LinkSandboxAndExchange) {
  FakeHTTPClient http;
  http.expectJSON(plaidRequest("/link/token/create", Json::parse(R"({
                      "client_name":"Vellamor","language":"en","country_codes":["US"],
                      "products":["transactions"],"user":{"client_user_id":"Studio Mac"},
                      "transactions":{"days_requested":730}})")),
                  json(R"({"link_token":"link-1"})"))
      .expectJSON(plaidRequest("/sandbox/public_token/create",
                               Json::parse(R"({"institution_id":"ins_109508",
                                               "initial_products":["transactions"]})")),
                  json(R"({"public_token":"public-1"})"))
      .expectJSON(plaidRequest("/item/public_token/exchange",
                               Json(Json::Object{{"public_token", "public-1"}})),
                  json(R"({"access_token":"access-1"})"));
  const Plaid plaid = connector(http);
  EXPECT_EQ(plaid.createLinkToken("Studio Mac"), "link-1");
  EXPECT_EQ(plaid.createSandboxPublicToken("ins_109508"), "public-1");
  EXPECT_EQ(plaid.exchangePublicToken("public-1"), "access-1");
}

TEST(PlaidTokens, AnswersWithoutTheToken) {
  FakeHTTPClient http;
  http.expectJSON(
          plaidRequest("/item/public_token/exchange", Json(Json::Object{{"public_token", "p"}})),
          json(R"({"access_token":5})"))
      .expectJSON(plaidRequest("/link/token/create", Json::parse(R"({
                      "client_name":"Vellamor","language":"en","country_codes":["US"],
                      "products":["transactions"],"user":{"client_user_id":"u"},
                      "transactions":{"days_requested":730}})")),
                  json("{}"))
      .expectJSON(plaidRequest("/sandbox/public_token/create", Json::parse(R"({"institution_id":"i",
                                               "initial_products":["transactions"]})")),
                  json("[]"));
  const Plaid plaid = connector(http);
  auto messageOf = [](auto call) {
    try {
      call();
    } catch (const VellamorError& error) {
      return std::string(error.what());
    }
    return std::string("no failure");
  };
  EXPECT_EQ(messageOf([&] { plaid.exchangePublicToken("p"); }),
            "Plaid didn't return an access token.");
  EXPECT_EQ(messageOf([&] { plaid.createLinkToken("u"); }), "Plaid didn't return a link token.");
  EXPECT_EQ(messageOf([&] { plaid.createSandboxPublicToken("i"); }),
            "Plaid didn't return a sandbox token.");
}

TEST(Plaid, KindFromProviderType) {
  const struct {
    const char* type;
    const char* subtype;
    AccountKind kind;
  } cases[] = {
      {"depository", "checking", AccountKind::checking},
      {"depository", "savings", AccountKind::savings},
      {"depository", "health savings", AccountKind::savings},
      {"depository", "money market", AccountKind::savings},
      {"depository", "cd", AccountKind::savings},
      {"depository", "paypal", AccountKind::checking},
      {"depository", "Savings", AccountKind::checking},  // case-sensitive
      {"credit", "anything", AccountKind::credit},
      {"loan", "mortgage", AccountKind::loan},
      {"brokerage", "crypto exchange", AccountKind::crypto},
      {"investment", "401k", AccountKind::investment},
      {"other", "", AccountKind::other},
      {"Credit", "", AccountKind::other},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Plaid::kindFromProviderType(c.type, c.subtype), c.kind)
        << c.type << " / " << c.subtype;
  }
}

TEST(Plaid, EnvironmentsAndKeychain) {
  EXPECT_EQ(Plaid::environmentFromRaw("sandbox"), Plaid::Environment::sandbox);
  EXPECT_EQ(Plaid::environmentFromRaw("production"), Plaid::Environment::production);
  EXPECT_EQ(Plaid::environmentFromRaw("development"), std::nullopt);
  EXPECT_EQ(Plaid::allEnvironments().size(), 2u);

  FakeHTTPClient http;
  MemoryKeychain keychain;
  EXPECT_FALSE(Plaid::fromKeychain(Plaid::Environment::sandbox, keychain, http));
  keychain.write("client-1", Keychain::Item::plaidClientID());
  EXPECT_FALSE(Plaid::fromKeychain(Plaid::Environment::sandbox, keychain, http));
  keychain.write("", Keychain::Item::plaidSecret());
  const auto plaid = Plaid::fromKeychain(Plaid::Environment::production, keychain, http);
  ASSERT_TRUE(plaid);
  EXPECT_EQ(plaid->environment(), Plaid::Environment::production);
}

}  // namespace
}  // namespace vellamor
