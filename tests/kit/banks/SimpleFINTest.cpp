// The SimpleFIN connector against a fake client that checks every request: windows, the
// lenient reading of the bridge's answers, warnings, fallbacks and the claim.
#include "kit/banks/SimpleFIN.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "kit/base/Digest.h"
#include "kit/base/VellamorError.h"
#include "tests/kit/store/StoreTestSupport.h"
#include "tests/support/FakeHTTPClient.h"

namespace vellamor {
namespace {

using testing::at;
using testing::dec;
using testing::FakeHTTPClient;
using testing::FakeReply;
using testing::getRequest;

constexpr const char* accessURL = "https://user:secret@bridge.example/simplefin";
constexpr const char* basicAuth = "Basic dXNlcjpzZWNyZXQ=";
const Timestamp from = at("2026-03-01T00:00:00Z");  // 1772323200
const Timestamp pullTime = at("2026-03-10T15:00:00Z");

std::string accountsURL(long long start, long long endPlusOne,
                        const char* base = "https://bridge.example/simplefin/accounts") {
  return std::string(base) + "?start-date=" + std::to_string(start) +
         "&end-date=" + std::to_string(endPlusOne) + "&pending=1&version=2";
}

HTTPRequest windowRequest(long long start, long long endPlusOne) {
  return getRequest(accountsURL(start, endPlusOne), {{"Authorization", basicAuth}});
}

// One window from `from` to one day later, answered with `answer`.
BankPull pullOne(const std::string& answer) {
  FakeHTTPClient http;
  http.expect(windowRequest(1772323200, 1772409601), FakeReply::text(200, answer));
  return SimpleFIN(http).pull(accessURL, "conn", from, from + std::chrono::days(1), pullTime);
}

std::string accountsAnswer(const std::string& accounts, const std::string& extra = "") {
  return R"({"errors":[],)" + extra + R"("accounts":[)" + accounts + "]}";
}

// ---- windows ---------------------------------------------------------------------------

TEST(SimpleFINPull, AHundredDaysTakeThreeWindowsSharingTheirBoundarySeconds) {
  // Percent-encoded credentials and an old query: the query is replaced, the path extended.
  constexpr const char* encodedURL = "https://us%40er:p%3Ass@bridge.example/simplefin?old=1#top";
  const HTTPHeader auth{"Authorization", "Basic dXNAZXI6cDpzcw=="};
  const std::string boundary =
      R"({"id":"t-edge","posted":1776211200,"amount":"-3.00","description":"EDGE"})";
  auto answer = [&](const char* name, const char* balance, const std::string& transactions) {
    return accountsAnswer(R"({"id":"a1","name":")" + std::string(name) + R"(","balance":")" +
                          balance + R"(","transactions":[)" + transactions +
                          R"(]},{"id":"a2","name":"brokerage"}, {"id":"a3","name":"Zeta"})");
  };
  FakeHTTPClient http;
  http.expect(getRequest(accountsURL(1772323200, 1776211201), {auth}),
              FakeReply::text(200, answer("Checking", "10.00", boundary)))
      .expect(getRequest(accountsURL(1776211200, 1780099201), {auth}),
              FakeReply::text(200, answer("Checking", "20.00", boundary)))
      .expect(getRequest(accountsURL(1780099200, 1780963201), {auth}),
              FakeReply::text(200, answer("Everyday", "30.00", "")));

  const BankPull pull =
      SimpleFIN(http).pull(encodedURL, "conn", from, from + std::chrono::days(100), pullTime);

  ASSERT_EQ(pull.transactions.size(), 2u);
  EXPECT_EQ(pull.transactions[0].id, "conn:a1:t-edge");
  EXPECT_EQ(pull.transactions[1].id, "conn:a1:t-edge");
  EXPECT_EQ(pull.transactions[0].day, "2026-04-14");  // midnight UTC is the evening before
  ASSERT_EQ(pull.accounts.size(), 3u);
  // Sorted by name in code-point order: capitals first; the last window's values stay.
  EXPECT_EQ(pull.accounts[0].name, "Everyday");
  EXPECT_EQ(pull.accounts[0].balance, dec("30.00"));
  EXPECT_EQ(pull.accounts[1].name, "Zeta");
  EXPECT_EQ(pull.accounts[2].name, "brokerage");
  EXPECT_TRUE(pull.removedTransactionIDs.empty());
  EXPECT_EQ(pull.plaidCursor, std::nullopt);
  EXPECT_TRUE(pull.warnings.empty());
}

TEST(SimpleFINPull, AnEmptyRangeSendsNothing) {
  FakeHTTPClient http;
  EXPECT_EQ(SimpleFIN(http).pull(accessURL, "conn", from, from, pullTime), BankPull::empty());
  EXPECT_EQ(SimpleFIN(http).pull(accessURL, "conn", from + std::chrono::seconds(1), from, pullTime),
            BankPull::empty());
}

TEST(SimpleFINPull, FortySixDaysTakeTwoWindows) {
  const Timestamp to = from + std::chrono::days(46);
  FakeHTTPClient http;
  http.expect(windowRequest(1772323200, 1776211201), FakeReply::text(200, accountsAnswer("")))
      .expect(windowRequest(1776211200, 1776297601), FakeReply::text(200, accountsAnswer("")));
  SimpleFIN(http).pull(accessURL, "conn", from, to, pullTime);
}

// Both windows read a record at their shared second; when it is left out, the
// connection's warning counts it once, beside a kept one that both windows also read.
TEST(SimpleFINPull, ARecordLeftOutAtAWindowBoundaryCountsOnce) {
  struct Case {
    const char* name;
    std::string account;      // beside the good one, or ""
    std::string transaction;  // beside the good one in its list, or ""
    std::string holding;      // in the good account's holdings, or ""
    BankPull::LeftOut leftOut;
  };
  const auto tx = [](const std::string& fields) {
    return R"({"id":"bad","description":"X",)" + fields + "}";
  };
  const Case cases[] = {
      {"an amount out of range",
       "",
       tx(R"("posted":1776211200,"amount":"1e308")"),
       "",
       {.transactions = 1}},
      {"an unreadable amount",
       "",
       tx(R"("posted":1776211200,"amount":"NaN")"),
       "",
       {.transactions = 1}},
      {"an unreadable transaction",
       "",
       tx(R"("posted":"soon","amount":"-1")"),
       "",
       {.transactions = 1}},
      {"an account with an unreadable balance",
       R"({"id":"bad","name":"Bad","balance":"NaN"})",
       "",
       "",
       {.accounts = 1}},
      {"an unreadable holding",
       "",
       "",
       R"({"id":"bad","symbol":"XYZ","market_value":"many"})",
       {.holdings = 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string transactions =
        R"({"id":"edge","posted":1776211200,"amount":"-3.00","description":"EDGE"})";
    if (!c.transaction.empty()) transactions += "," + c.transaction;
    std::string accounts = R"({"id":"a1","name":"Checking","balance":"1","transactions":[)" +
                           transactions + R"(],"holdings":[)" + c.holding + "]}";
    if (!c.account.empty()) accounts += "," + c.account;
    FakeHTTPClient http;
    http.expect(windowRequest(1772323200, 1776211201),
                FakeReply::text(200, accountsAnswer(accounts)))
        .expect(windowRequest(1776211200, 1776297601),
                FakeReply::text(200, accountsAnswer(accounts)));

    const BankPull pull =
        SimpleFIN(http).pull(accessURL, "conn", from, from + std::chrono::days(46), pullTime);

    EXPECT_EQ(pull.leftOut, c.leftOut);
    ASSERT_EQ(pull.accounts.size(), 1u);
    EXPECT_EQ(pull.accounts[0].id, "conn:a1");
    ASSERT_EQ(pull.transactions.size(), 2u);
    EXPECT_EQ(pull.transactions[1].id, "conn:a1:edge");
  }
}

TEST(SimpleFINPull, APathEndingInASlashGetsADoubleSlash) {
  FakeHTTPClient http;
  http.expect(
      getRequest(accountsURL(1772323200, 1772323261, "https://bridge.example:8443/sf//accounts"),
                 {{"Authorization", basicAuth}}),
      FakeReply::text(200, accountsAnswer("")));
  SimpleFIN(http).pull("https://user:secret@bridge.example:8443/sf/", "conn", from,
                       from + std::chrono::minutes(1), pullTime);
}

TEST(SimpleFINPull, StatusesAndUnreadableAnswersFailTheWholePull) {
  const struct {
    const char* scenario;
    FakeReply secondWindow;
    VellamorError::Kind kind;
    std::string message;
  } cases[] = {
      {"402", FakeReply::text(402, ""), VellamorError::Kind::network,
       "Your SimpleFIN Bridge subscription needs attention (payment required)."},
      {"403", FakeReply::text(403, "forbidden"), VellamorError::Kind::network,
       "SimpleFIN refused the access URL. It may have been revoked; connect again."},
      {"500", FakeReply::text(500, ""), VellamorError::Kind::network,
       "SimpleFIN returned HTTP 500."},
      {"no accounts key", FakeReply::text(200, R"({"errors":[]})"), VellamorError::Kind::invalid,
       "SimpleFIN's answer could not be read: \"accounts\" is missing."},
      {"account without id", FakeReply::text(200, R"({"accounts":[{"name":"x"}]})"),
       VellamorError::Kind::invalid,
       "SimpleFIN's answer could not be read: \"accounts\" item 0: \"id\" is missing."},
      {"errors not text", FakeReply::text(200, R"({"errors":[1],"accounts":[]})"),
       VellamorError::Kind::invalid,
       "SimpleFIN's answer could not be read: \"errors\" item 0: not text."},
      {"not JSON", FakeReply::text(200, "<html>"), VellamorError::Kind::invalid, ""},
      {"transport", FakeReply::failure("Could not reach bridge.example: refused"),
       VellamorError::Kind::network, "Could not reach bridge.example: refused"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scenario);
    FakeHTTPClient http;
    http.expect(windowRequest(1772323200, 1776211201),
                FakeReply::text(200, accountsAnswer(R"({"id":"a1","name":"Checking"})")))
        .expect(windowRequest(1776211200, 1776297601), c.secondWindow);
    try {
      SimpleFIN(http).pull(accessURL, "conn", from, from + std::chrono::days(46), pullTime);
      ADD_FAILURE() << "the pull succeeded";
    } catch (const VellamorError& error) {
      EXPECT_EQ(error.kind(), c.kind);
      if (!c.message.empty()) {
        EXPECT_EQ(error.what(), c.message);
      }
    }
  }
}

TEST(SimpleFINPull, AnUnusableAccessURLSendsNothing) {
  const std::string incomplete =
      "The saved SimpleFIN access URL is incomplete. Connect SimpleFIN again.";
  const std::string plain =
      "The saved SimpleFIN access URL doesn't use https, so Vellamor won't send your credentials "
      "over it. Connect SimpleFIN again.";
  const std::pair<const char*, std::string> cases[] = {
      {"https://bridge.example/simplefin", incomplete},
      {"https://user@bridge.example/sf", incomplete},
      {"not a url", incomplete},
      {"https://us%zzer:pw@bridge.example/sf", incomplete},
      {"http://user:secret@bridge.example/simplefin", plain},
      {"HTTP://user:secret@bridge.example/simplefin", plain},
      {"ftp://user:secret@bridge.example/simplefin", plain},
  };
  for (const auto& [url, sentence] : cases) {
    FakeHTTPClient http;  // fails the test on any request
    try {
      SimpleFIN(http).pull(url, "conn", from, pullTime, pullTime);
      ADD_FAILURE() << url;
    } catch (const VellamorError& error) {
      EXPECT_EQ(error.kind(), VellamorError::Kind::invalid) << url;
      EXPECT_EQ(error.what(), sentence) << url;
    }
  }
}

TEST(SimpleFINCredentials, EverySecretOfTheAccessURL) {
  struct Case {
    const char* url;
    std::vector<std::string> forms;
  };
  const Case cases[] = {
      {"https://user:secret-password@bridge.example/simplefin",
       {"https://user:secret-password@bridge.example/simplefin", "user", "secret-password",
        "user:secret-password"}},
      {"https://us%40er:p%3Ass%20word@bridge.example/sf",
       {"https://us%40er:p%3Ass%20word@bridge.example/sf",
        "https://us@er:p:ss word@bridge.example/sf", "us%40er", "us@er", "p%3Ass%20word",
        "p:ss word", "us@er:p:ss word"}},
      {"https://bridge.example/simplefin", {"https://bridge.example/simplefin"}},
      {"access-sandbox-token", {"access-sandbox-token"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SimpleFIN::credentialForms(c.url), c.forms) << c.url;
  }
}

// ---- accounts --------------------------------------------------------------------------

struct AccountCase {
  const char* scenario;
  std::string account;  // one element of "accounts"
  std::string extra;    // more top-level keys, ending in ","
  std::function<void(const Account&)> check;
};

class SimpleFINAccount : public ::testing::TestWithParam<AccountCase> {};

TEST_P(SimpleFINAccount, Mapping) {
  const BankPull pull = pullOne(accountsAnswer(GetParam().account, GetParam().extra));
  ASSERT_EQ(pull.accounts.size(), 1u);
  EXPECT_EQ(pull.accounts[0].connectionID, "conn");
  EXPECT_FALSE(pull.accounts[0].hidden);
  GetParam().check(pull.accounts[0]);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SimpleFINAccount,
    ::testing::Values(
        AccountCase{"AllFields",
                    R"({"id":"a1","name":"Everyday Checking","currency":"EUR","balance":"1,234.50",
                        "available-balance":"1200.00","balance-date":1773000000,
                        "org":{"name":"First Bank","domain":"first.example"}})",
                    "",
                    [](const Account& a) {
                      EXPECT_EQ(a.id, "conn:a1");
                      EXPECT_EQ(a.institution, "First Bank");
                      EXPECT_EQ(a.kind, AccountKind::checking);
                      EXPECT_EQ(a.balance, dec("1234.50"));
                      EXPECT_EQ(a.available, dec("1200.00"));
                      EXPECT_EQ(a.currency, "EUR");
                      EXPECT_EQ(a.balanceDate, Timestamp(std::chrono::seconds(1773000000)));
                      EXPECT_EQ(a.nickname, std::nullopt);
                      EXPECT_EQ(a.historyLoaded, std::nullopt);
                      EXPECT_EQ(a.holdings, std::nullopt);
                    }},
        AccountCase{"Fallbacks",
                    R"({"id":"a1","name":7,"currency":null,"balance":[],"available-balance":"n/a",
                        "balance-date":"yesterday","org":"x","conn_id":5})",
                    "",
                    [](const Account& a) {
                      EXPECT_EQ(a.name, "Account");
                      EXPECT_EQ(a.institution, "Bank");
                      EXPECT_EQ(a.kind, AccountKind::other);
                      EXPECT_EQ(a.balance, dec("0"));
                      EXPECT_EQ(a.available, std::nullopt);
                      EXPECT_EQ(a.currency, "USD");
                      EXPECT_EQ(a.balanceDate, pullTime);
                    }},
        AccountCase{"OrgDomainWhenNoOrgName",
                    R"({"id":"a1","name":"Checking","org":{"domain":"bank.example"}})", "",
                    [](const Account& a) { EXPECT_EQ(a.institution, "bank.example"); }},
        AccountCase{"OrgWithAWrongTypeFallsToTheConnectionLabel",
                    R"({"id":"a1","name":"Checking","org":{"name":3},"conn_id":"c1"})",
                    R"("connections":[{"conn_id":"c1","name":"Main","org_url":"u"}],)",
                    [](const Account& a) { EXPECT_EQ(a.institution, "Main"); }},
        AccountCase{"BalanceAsAJSONNumber", R"({"id":"a1","name":"Checking","balance":100})", "",
                    [](const Account& a) { EXPECT_EQ(a.balance.toString(), "100.0"); }},
        AccountCase{"LowerCaseCurrencyKept", R"({"id":"a1","name":"Checking","currency":"usd"})",
                    "", [](const Account& a) { EXPECT_EQ(a.currency, "usd"); }},
        AccountCase{"FourLetterCurrency", R"({"id":"a1","name":"Checking","currency":"USDT"})", "",
                    [](const Account& a) { EXPECT_EQ(a.currency, "USD"); }},
        AccountCase{"EmptyCurrency", R"({"id":"a1","name":"Checking","currency":""})", "",
                    [](const Account& a) { EXPECT_EQ(a.currency, "USD"); }},
        AccountCase{"NegativeBalanceOfAnUnknownKindIsCredit",
                    R"({"id":"a1","name":"Acme 1234","balance":"-50.00"})", "",
                    [](const Account& a) { EXPECT_EQ(a.kind, AccountKind::credit); }},
        AccountCase{"PositiveBalanceOfAnUnknownKindStaysOther",
                    R"({"id":"a1","name":"Acme 1234","balance":"50.00"})", "",
                    [](const Account& a) { EXPECT_EQ(a.kind, AccountKind::other); }},
        AccountCase{"InvestmentInstitution",
                    R"({"id":"a1","name":"Individual","org":{"name":"Fidelity Investments"}})", "",
                    [](const Account& a) { EXPECT_EQ(a.kind, AccountKind::investment); }},
        AccountCase{"HoldingsMakeCheckingAnInvestment",
                    R"({"id":"a1","name":"Checking","holdings":[
                        {"id":"h1","symbol":"VTI","market_value":null},
                        {"id":"h2","symbol":"","description":"Vanguard Total","shares":"10.5",
                         "market_value":"2,500.00","cost_basis":2000.25},
                        {"symbol":"","market_value":"1"},
                        {"market_value":"2"},
                        "not an object"]})",
                    "",
                    [](const Account& a) {
                      EXPECT_EQ(a.kind, AccountKind::investment);
                      ASSERT_TRUE(a.holdings);
                      ASSERT_EQ(a.holdings->size(), 3u);
                      const Holding& h = (*a.holdings)[0];
                      EXPECT_EQ(h.id, "h2");
                      EXPECT_EQ(h.symbol, std::nullopt);
                      EXPECT_EQ(h.name, "Vanguard Total");
                      EXPECT_EQ(h.shares, dec("10.5"));
                      EXPECT_EQ(h.marketValue, dec("2500.00"));
                      EXPECT_EQ(h.costBasis, dec("2000.25"));
                      EXPECT_EQ((*a.holdings)[1].name, "");  // an empty symbol still names it
                      EXPECT_EQ((*a.holdings)[2].name, "Holding");
                      EXPECT_EQ((*a.holdings)[2].id.size(), 36u);  // made up: a new UUID
                    }}),
    [](const ::testing::TestParamInfo<AccountCase>& info) {
      return std::string(info.param.scenario);
    });

// ---- transactions ----------------------------------------------------------------------

struct TransactionCase {
  const char* scenario;
  std::string transaction;  // one element of the account's "transactions"
  std::function<void(const Transaction&)> check;
};

class SimpleFINTransaction : public ::testing::TestWithParam<TransactionCase> {};

TEST_P(SimpleFINTransaction, Mapping) {
  const BankPull pull = pullOne(accountsAnswer(R"({"id":"a1","name":"Checking","transactions":[)" +
                                               GetParam().transaction + "]}"));
  ASSERT_EQ(pull.transactions.size(), 1u);
  const Transaction& t = pull.transactions[0];
  EXPECT_EQ(t.accountID, "conn:a1");
  EXPECT_EQ(t.importedAt, pullTime);
  GetParam().check(t);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SimpleFINTransaction,
    ::testing::Values(
        TransactionCase{"Posted",
                        R"({"id":"t1","posted":1772380800,"amount":"-12.34",
                            "description":"COFFEE","payee":"Blue Bottle","memo":"m","mcc":"5812"})",
                        [](const Transaction& t) {
                          EXPECT_EQ(t.id, "conn:a1:t1");
                          EXPECT_EQ(t.day, "2026-03-01");
                          EXPECT_EQ(t.amount, dec("-12.34"));
                          EXPECT_EQ(t.description, "COFFEE");
                          EXPECT_EQ(t.payee, "Blue Bottle");
                          EXPECT_EQ(t.bankCategory, "mcc:5812");
                          EXPECT_FALSE(t.pending);
                        }},
        TransactionCase{"TransactedAtGivesTheDay",
                        R"({"id":"t1","posted":1772380800,"transacted_at":1772208000,
                            "amount":"1","description":"D","memo":"groceries"})",
                        [](const Transaction& t) {
                          EXPECT_EQ(t.day, "2026-02-27");
                          EXPECT_EQ(t.bankCategory, "groceries");
                        }},
        TransactionCase{"NotPostedIsPending",
                        R"({"id":"t1","posted":0,"transacted_at":1772380800,"amount":"1",
                            "description":"D"})",
                        [](const Transaction& t) {
                          EXPECT_TRUE(t.pending);
                          EXPECT_EQ(t.day, "2026-03-01");
                        }},
        // Never 1970: a pending charge must be able to meet its posted form.
        TransactionCase{"PendingWithoutAnyDateTakesTheDayOfThePull",
                        R"({"id":"t1","posted":0,"amount":"1","description":"D"})",
                        [](const Transaction& t) {
                          EXPECT_TRUE(t.pending);
                          EXPECT_EQ(t.day, "2026-03-10");
                        }},
        TransactionCase{"PendingFlagWins",
                        R"({"id":"t1","posted":1772380800,"amount":"1","description":"D",
                            "pending":true})",
                        [](const Transaction& t) { EXPECT_TRUE(t.pending); }},
        TransactionCase{"NullPayeeAndNoCategory",
                        R"({"id":"t1","posted":1772380800,"amount":"2","description":"D",
                            "payee":null})",
                        [](const Transaction& t) {
                          EXPECT_EQ(t.amount, dec("2"));
                          EXPECT_EQ(t.payee, std::nullopt);
                          EXPECT_EQ(t.bankCategory, std::nullopt);
                        }}),
    [](const ::testing::TestParamInfo<TransactionCase>& info) {
      return std::string(info.param.scenario);
    });

TEST(SimpleFINPull, UnreadableTransactionsAreSkippedAndTheirSiblingsKept) {
  const BankPull pull = pullOne(accountsAnswer(R"({"id":"a1","name":"Checking","transactions":[
      {"id":"ok1","posted":1772380800,"amount":"-1.00","description":"A"},
      {"id":"number","posted":1772380800,"amount":-1.00,"description":"B"},
      {"id":"nodescription","posted":1772380800,"amount":"-1.00"},
      {"id":"fraction","posted":1772380800.5,"amount":"-1.00","description":"C"},
      {"id":"payee","posted":1772380800,"amount":"-1.00","description":"D","payee":5},
      {"id":"flag","posted":1772380800,"amount":"-1.00","description":"E","pending":"yes"},
      "text",
      {"id":"ok2","posted":1772380800,"amount":"-2.00","description":"F"}]},
      {"id":"a2","name":"Savings","transactions":"not a list"})"));

  ASSERT_EQ(pull.transactions.size(), 2u);
  EXPECT_EQ(pull.transactions[0].id, "conn:a1:ok1");
  EXPECT_EQ(pull.transactions[1].id, "conn:a1:ok2");
  EXPECT_EQ(pull.accounts.size(), 2u);
}

// ---- warnings --------------------------------------------------------------------------

TEST(SimpleFINPull, WarningsFromErrorsErrlistAndSilentConnections) {
  const std::string site = std::string(SimpleFIN::bridgeSite);
  const BankPull pull = pullOne(R"({
      "errors":["You asked for more than the recommended range of 60 days.",
                "Connection to Chase may need attention."],
      "errlist":[
        {"code":"con.auth.expired","msg":"Sign-in expired.","conn_id":"c1"},
        {"code":"con.auth","msg":"Locked out."},
        {"code":"gen.other","msg":"Slow today.","conn_id":"c2"},
        {"code":"gen.other","msg":"Plain."},
        {"code":"con.auth","conn_id":"c1"},
        {"msg":"Outside the recommended range."}],
      "connections":[
        {"conn_id":"c1","name":"Chase","org_name":"JPMorgan Chase"},
        {"conn_id":"c2","name":"Main"},
        {"conn_id":"c3","org_url":"credit.example"},
        {"conn_id":"c4"}],
      "accounts":[{"id":"a1","name":"Checking","conn_id":"c1"},
                  {"id":"a2","name":"Savings","conn_id":"c2"}]})");

  EXPECT_EQ(
      pull.warnings,
      (std::vector<std::string>{
          "Connection to Chase may need attention.",
          "JPMorgan Chase needs you to sign in again in SimpleFIN Bridge (" + site +
              "). Sign-in expired.",
          "A bank needs you to sign in again in SimpleFIN Bridge (" + site + "). Locked out.",
          "Main: Slow today.",
          "Plain.",
          "credit.example is connected in SimpleFIN Bridge but sent no accounts. Open " + site +
              ", check that connection (it may need you to sign in again) and that its "
              "accounts are shared with this app.",
          "A bank is connected in SimpleFIN Bridge but sent no accounts. Open " + site +
              ", check that connection (it may need you to sign in again) and that its "
              "accounts are shared with this app.",
      }));
}

TEST(SimpleFINPull, AMalformedErrorListFailsTheAnswer) {
  for (const char* answer :
       {R"({"errlist":[{"msg":5}],"accounts":[]})",
        R"({"connections":[{"name":"x"}],"accounts":[]})", R"({"errors":"text","accounts":[]})"}) {
    EXPECT_THROW(pullOne(answer), VellamorError) << answer;
  }
}

// ---- claim -----------------------------------------------------------------------------

constexpr const char* claimURL = "https://bridge.example/simplefin/claim/TOKEN";
constexpr const char* setupToken = "aHR0cHM6Ly9icmlkZ2UuZXhhbXBsZS9zaW1wbGVmaW4vY2xhaW0vVE9LRU4=";

HTTPRequest claimRequest() {
  HTTPRequest request;
  request.method = "POST";
  request.url = claimURL;
  request.headers = {{"Content-Length", "0"}};
  return request;
}

TEST(SimpleFINClaim, ExchangesTheTokenForTheAccessURL) {
  const std::string unpadded =
      std::string(setupToken).substr(0, std::string(setupToken).size() - 1);
  for (const std::string& token :
       {std::string(setupToken), "  \n" + std::string(setupToken) + "\n", unpadded}) {
    FakeHTTPClient http;
    http.expect(claimRequest(),
                FakeReply::text(200, " https://user:secret@bridge.example/simplefin\r\n"));
    EXPECT_EQ(SimpleFIN(http).claim(token), "https://user:secret@bridge.example/simplefin");
  }
}

TEST(SimpleFINClaim, Failures) {
  const std::string notAToken =
      "That doesn't look like a SimpleFIN setup token. Copy it again from SimpleFIN Bridge → "
      "Connect an app.";
  const struct {
    const char* scenario;
    std::string token;
    std::optional<FakeReply> reply;  // none: nothing may be sent
    VellamorError::Kind kind;
    std::string message;
  } cases[] = {
      {"not Base64", "not*base64", std::nullopt, VellamorError::Kind::invalid, notAToken},
      {"not UTF-8", "//79", std::nullopt, VellamorError::Kind::invalid, notAToken},
      {"not https", "aHR0cDovL2JyaWRnZS5leGFtcGxlL2NsYWlt", std::nullopt,
       VellamorError::Kind::invalid, notAToken},
      {"used or expired", setupToken, FakeReply::text(403, ""), VellamorError::Kind::network,
       "This setup token was already used or has expired. Make a new one in SimpleFIN Bridge."},
      {"server error", setupToken, FakeReply::text(500, ""), VellamorError::Kind::network,
       "SimpleFIN couldn't claim the token (HTTP 500)."},
      {"answer of another scheme", setupToken,
       FakeReply::text(200, "http://user:secret@bridge.example/simplefin"),
       VellamorError::Kind::network, "SimpleFIN couldn't claim the token (HTTP 200)."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scenario);
    FakeHTTPClient http;
    if (c.reply) http.expect(claimRequest(), *c.reply);
    try {
      SimpleFIN(http).claim(c.token);
      ADD_FAILURE() << "the claim succeeded";
    } catch (const VellamorError& error) {
      EXPECT_EQ(error.kind(), c.kind);
      EXPECT_EQ(error.what(), c.message);
    }
  }
}

}  // namespace
}  // namespace vellamor
