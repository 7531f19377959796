#include <exception>
#include <string>
#include <string_view>

#include "kit/banks/BankSync.h"
#include "kit/banks/Coinbase.h"
#include "kit/banks/CoinbaseSignIn.h"
#include "kit/banks/Plaid.h"
#include "kit/banks/ProviderValues.h"
#include "kit/banks/Redaction.h"
#include "kit/banks/SimpleFIN.h"
#include "kit/base/DayKey.h"
#include "kit/base/VellamorError.h"
#include "kit/platform/MemoryKeychain.h"
#include "tests/fuzz/FuzzHarnesses.h"

namespace vellamor::fuzz {
namespace {

// A bank that answers every request with the same bytes.
class ReplayingBank final : public HTTPClient {
 public:
  explicit ReplayingBank(std::string_view answer) : answer_(answer) {}
  HTTPResponse send(const HTTPRequest&) override { return {200, {}, answer_}; }

 private:
  std::string answer_;
};

// Coinbase's API host and the sign-in relay answering every request with the same bytes
// (the exchange rates excepted, so that pulls can succeed), refusing after 50 requests so
// that a run stays short; any other host is a broken promise.
class ReplayingExchange final : public HTTPClient {
 public:
  explicit ReplayingExchange(std::string_view answer) : answer_(answer) {}
  HTTPResponse send(const HTTPRequest& request) override {
    require(request.url.starts_with("https://" + std::string(Coinbase::apiHost) + "/") ||
                request.url.starts_with(std::string(CoinbaseSignIn::relayURL) + "/"),
            "Coinbase: a request to " + request.url);
    if (++requests_ > 50) return {500, {}, ""};
    if (request.url.ends_with(Coinbase::ratesPath)) {
      return {200, {}, R"({"data":{"rates":{"BTC":"0.00002","ETH":"0.0004","ADA":"0"}}})"};
    }
    return {200, {}, answer_};
  }

 private:
  std::string answer_;
  int requests_ = 0;
};

const Timestamp pullTime = *parseISO8601("2026-03-10T15:00:00Z");

// What a pull gives must be storable: every record writes and reads back as it was, its
// amounts and days are in range, and the merge into a workspace keeps the pulled accounts.
void checkPull(const BankPull& pull, const std::string& from) {
  using providerValues::isUsableAmount;
  const auto usable = [](const std::optional<Decimal>& amount) {
    return !amount || isUsableAmount(*amount);
  };
  for (const Account& account : pull.accounts) {
    require(account.id.starts_with("conn:"), from + ": an account ID without its connection");
    require(isUsableAmount(account.balance) && usable(account.available) &&
                providerValues::isUsableDay(DayKey::from(account.balanceDate), pullTime),
            from + ": account " + account.id + " has a value out of range");
    for (const Holding& holding : account.holdings.value_or(std::vector<Holding>{})) {
      require(usable(holding.shares) && isUsableAmount(holding.marketValue) &&
                  usable(holding.costBasis),
              from + ": a holding of " + account.id + " has a value out of range");
    }
    require(Account::fromJson(account.toJson()) == account,
            from + ": account " + account.id + " does not read back as it was written");
  }
  for (const Transaction& transaction : pull.transactions) {
    require(transaction.id.starts_with(transaction.accountID + ":"),
            from + ": a transaction ID that does not start with its account's");
    require(isUsableAmount(transaction.amount) &&
                providerValues::isUsableDay(transaction.day, pullTime),
            from + ": transaction " + transaction.id + " has a value out of range");
    require(Transaction::fromJson(transaction.toJson()) == transaction,
            from + ": transaction " + transaction.id + " does not read back as it was written");
  }
  Workspace workspace;
  Connection connection;
  connection.id = "conn";
  connection.kind = SourceKind::simplefin;
  BankSync::mergeAccounts(workspace, pull, connection, pullTime);
  require(workspace.accounts.size() <= pull.accounts.size(),
          from + ": the merge made accounts the pull did not have");
  const Workspace again = Workspace::fromJson(workspace.toJson());
  require(again.accounts == workspace.accounts, from + ": merged accounts do not read back");
}

}  // namespace

void fuzzBankAnswers(std::string_view input) {
  // A provider's text, whatever its escapes and runs of base64, loses every quote of a
  // secret to the redaction.
  Redaction redaction;
  redaction.add("pw-secret-1234");
  require(redaction.apply(input).find("pw-secret-1234") == std::string::npos,
          "Redaction: a secret is left");

  ReplayingBank bank(input);
  try {
    const BankPull pull = SimpleFIN(bank).pull("https://user:pw@bridge.example/simplefin", "conn",
                                               pullTime - std::chrono::days(1), pullTime, pullTime);
    require(pull.accounts.size() <= input.size(), "SimpleFIN: more accounts than bytes");
    checkPull(pull, "SimpleFIN");
  } catch (const VellamorError&) {
    // An answer that cannot be read fails the pull with a sentence: documented.
  }
  try {
    const Plaid plaid(bank, Plaid::Environment::sandbox, "client", "secret");
    // The same bytes answer the balance request and every sync page; a page that asks for
    // more without a new cursor ends the pull, so this always ends.
    checkPull(plaid.pull("access", "conn", "Bank", std::nullopt, pullTime), "Plaid");
  } catch (const VellamorError&) {
  }
  try {
    // A saved sign-in: the same bytes are the relay's token answer and every Coinbase page.
    ReplayingExchange exchange(input);
    MemoryKeychain keychain;
    Redaction redaction;
    const BankPull pull =
        Coinbase::pullForConnection(CoinbaseSignIn::Saved{"refresh"}.jsonText(), "conn", pullTime,
                                    exchange, keychain, redaction);
    // The crypto and the cash account, in that order, unless a total is out of range.
    require(pull.accounts.size() + pull.leftOut.accounts == 2,
            "Coinbase: not the crypto and the cash account");
    for (const Account& account : pull.accounts) {
      require(account.id == "conn.crypto" || account.id == "conn.usd",
              "Coinbase: an account that is neither the crypto nor the cash account");
    }
    require(pull.transactions.empty(), "Coinbase: transactions");
    for (const Account& account : pull.accounts) {
      require(Account::fromJson(account.toJson()) == account,
              "Coinbase: account " + account.id + " does not read back as it was written");
    }
  } catch (const VellamorError&) {
  }
}

}  // namespace vellamor::fuzz
