// The JSON rules shared by every stored record: required and optional keys, nulls, extra
// keys, raw values, exact decimal digits, and value equality.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "kit/base/Json.h"
#include "kit/base/VellamorError.h"
#include "kit/model/Account.h"
#include "kit/model/AgentAction.h"
#include "kit/model/BalancePoint.h"
#include "kit/model/Budget.h"
#include "kit/model/Category.h"
#include "kit/model/Connection.h"
#include "kit/model/Rule.h"
#include "kit/model/Settings.h"
#include "kit/model/Transaction.h"

namespace vellamor {
namespace {

// One row of the table that most tests here loop over, so a new record type is covered by adding
// its row. The keys in required and optional together must be exactly the top-level keys of full;
// the first test fails otherwise.
struct RecordCase {
  const char* name;
  // Carries its own article because it is pasted into the sentence as it stands: "a split" gives
  // "is missing from a split.", while Settings uses "the settings".
  std::string noun;  // as error sentences name the record
  // Every field present, with decimals whose digits must survive.
  std::string full;
  // Keys without which fromJson must throw, whether they are left out or null.
  std::vector<std::string> required;
  // Keys that may be left out or null; the record then reads as lacking them and toJson leaves
  // them out too.
  std::vector<std::string> optional;
  // The std::function hides the record type, which lets rows for unrelated classes sit in one
  // vector.
  std::function<Json(const Json&)> roundTrip;  // fromJson, then toJson
};

// Fits any R with a static fromJson taking a Json and a toJson giving one. The lambda captures
// nothing, so the returned function can outlive this call.
template <class R>
std::function<Json(const Json&)> roundTripOf() {
  return [](const Json& json) { return R::fromJson(json).toJson(); };
}

std::vector<RecordCase> recordCases() {
  return {
      {"Connection",
       "a connection",
       R"({"id":"c1","kind":"plaid","name":"Chase","createdAt":"2026-01-02T03:04:05Z",
           "lastSyncAt":"2026-03-01T14:05:09Z","lastError":"","plaidEnvironment":"sandbox",
           "plaidCursor":"cur"})",
       {"id", "kind", "name", "createdAt"},
       {"lastSyncAt", "lastError", "plaidEnvironment", "plaidCursor"},
       roundTripOf<Connection>()},
      {"Account",
       "an account",
       R"({"id":"a1","connectionID":"c1","name":"Checking","institution":"Chase",
           "kind":"checking","balance":-1234.56,"available":0.123456789012345678,
           "currency":"USD","balanceDate":"2026-03-01T00:00:00Z","hidden":false,
           "nickname":"","kindChosen":false,"historyLoaded":true,
           "holdings":[{"id":"h1","name":"Fund","marketValue":10.00}]})",
       {"id", "connectionID", "name", "institution", "kind", "balance", "currency", "balanceDate",
        "hidden"},
       {"available", "nickname", "kindChosen", "historyLoaded", "holdings"},
       roundTripOf<Account>()},
      {"Holding",
       "a holding",
       R"({"id":"h1","symbol":"VTI","name":"Total Market","shares":12.3450,
           "marketValue":3000.10,"costBasis":2500})",
       {"id", "name", "marketValue"},
       {"symbol", "shares", "costBasis"},
       roundTripOf<Holding>()},
      {"BalancePoint",
       "a balance point",
       R"({"accountID":"a1","day":"2026-03-01","balance":100.50})",
       {"accountID", "day", "balance"},
       {},
       roundTripOf<BalancePoint>()},
      {"Transaction",
       "a transaction",
       R"({"id":"t1","accountID":"a1","day":"2026-03-01","amount":-42.10,
           "description":"COFFEE","payee":"Cafe","bankCategory":"mcc:5814","pending":true,
           "importedAt":"2026-03-02T08:00:00Z"})",
       {"id", "accountID", "day", "amount", "description", "pending", "importedAt"},
       {"payee", "bankCategory"},
       roundTripOf<Transaction>()},
      {"Split",
       "a split",
       R"({"id":"s1","amount":30.00,"categoryID":"dining","note":"lunch"})",
       {"id", "amount", "categoryID"},
       {"note"},
       roundTripOf<Split>()},
      {"TransactionEdit",
       "a transaction edit",
       R"({"transactionID":"t1","name":"","categoryID":"dining","note":"n","tags":[],
           "reviewed":false,"splits":[],"excluded":false,"refundOf":"t0",
           "updatedAt":"2026-03-01T14:05:09Z","device":"Mac"})",
       {"transactionID", "updatedAt", "device"},
       {"name", "categoryID", "note", "tags", "reviewed", "splits", "excluded", "refundOf"},
       roundTripOf<TransactionEdit>()},
      {"CategoryGroup",
       "a category group",
       R"({"id":"essentials","name":"Essentials"})",
       {"id", "name"},
       {},
       roundTripOf<CategoryGroup>()},
      {"Category",
       "a category",
       R"({"id":"pets","name":"Pets","symbol":"pawprint","groupID":"lifestyle",
           "colorIndex":3,"kind":"expense","emoji":"","fixed":false})",
       {"id", "name", "symbol", "groupID", "colorIndex", "kind"},
       {"emoji", "fixed"},
       roundTripOf<Category>()},
      {"Rule",
       "a rule",
       R"({"id":"r1","matchText":"netflix","minAmount":0.123456789012345678,
           "maxAmount":20.00,"accountID":"a1","setCategoryID":"subscriptions",
           "rename":"Netflix","addTags":[],"markReviewed":true,"enabled":false})",
       {"id", "matchText", "addTags", "markReviewed", "enabled"},
       {"minAmount", "maxAmount", "accountID", "setCategoryID", "rename"},
       roundTripOf<Rule>()},
      {"Budget",
       "a budget",
       R"({"categoryID":"dining","amount":250.00,"rollover":true,"startMonth":"2025-01",
           "monthAmounts":{"2025-03":0,"2025-04":300.50}})",
       {"categoryID", "amount", "rollover", "startMonth"},
       {"monthAmounts"},
       roundTripOf<Budget>()},
      {"AgentAction",
       "an agent action",
       R"({"id":"x","at":"2026-03-01T14:05:09Z","client":"Agent","tool":"set_category",
           "summary":"Moved one transaction."})",
       {"id", "at", "client", "tool", "summary"},
       {},
       roundTripOf<AgentAction>()},
      {"Settings",
       "the settings",
       R"({"agentsCanWrite":true,"agentsCanSetKeys":false,"askProvider":"claude-code",
           "claudeModel":"m1","openAIModel":"m2","agentModels":{"codex":"gpt"},
           "shareWithIPhone":false,"lastSyncAt":"2026-03-01T14:05:09Z",
           "lastSharedAt":"2026-03-01T14:06:00Z","syncEveryHours":12})",
       {"agentsCanWrite", "agentsCanSetKeys", "askProvider", "claudeModel", "openAIModel",
        "shareWithIPhone", "syncEveryHours"},
       {"agentModels", "lastSyncAt", "lastSharedAt"},
       roundTripOf<Settings>()},
  };
}

// Collects top-level keys only: for the Budget sample it gives "monthAmounts" but not the months
// inside it. The argument has to be a JSON object.
std::set<std::string> keysOf(const Json& json) {
  std::set<std::string> keys;
  for (const auto& [key, value] : json.asObject()) keys.insert(key);
  return keys;
}

// Compares dumped text rather than records, because record equality goes by decimal value and
// would not notice 100.50 turning into 100.5. The sample is parsed and dumped as well, so the line
// breaks in the raw literals do not count.
TEST(RecordCodingTest, FullRecordRoundTripsWithExactDigits) {
  for (const RecordCase& c : recordCases()) {
    SCOPED_TRACE(c.name);
    const Json full = Json::parse(c.full);
    // Every field is listed once, so the other tests cover the whole record.
    std::set<std::string> listed(c.required.begin(), c.required.end());
    // Merged into a set, the two lists can be compared with the sample's keys whatever order they
    // are written in.
    listed.insert(c.optional.begin(), c.optional.end());
    EXPECT_EQ(listed, keysOf(full));
    EXPECT_EQ(c.roundTrip(full).dump(), full.dump());
  }
}

// Tries every required key of every record in two ways, erased and set to null, and expects the
// same error for both. A split without its amount must say: The key "amount" is missing from a
// split.
TEST(RecordCodingTest, MissingOrNullRequiredKeyFailsNamingKeyAndRecord) {
  for (const RecordCase& c : recordCases()) {
    for (const std::string& key : c.required) {
      SCOPED_TRACE(std::string(c.name) + "." + key);
      for (bool asNull : {false, true}) {
        // Parsed again for each attempt, so a key removed in one round is back in the next and
        // exactly one key is wrong at a time.
        Json json = Json::parse(c.full);
        if (asNull) {
          json.set(key, Json());
        } else {
          json.erase(key);
        }
        try {
          c.roundTrip(json);
          // Reached only if the read did not throw. ADD_FAILURE records the failure and carries
          // on, so the remaining keys are still tried.
          ADD_FAILURE() << "read without " << key;
        } catch (const VellamorError& error) {
          EXPECT_EQ(error.kind(), VellamorError::Kind::invalid);
          EXPECT_STREQ(error.what(),
                       ("The key \"" + key + "\" is missing from " + c.noun + ".").c_str());
        }
      }
    }
  }
}

// The counterpart for optional keys: leaving one out or setting it to null must read without
// error, and the key must be gone from what is written, not come back as null.
TEST(RecordCodingTest, MissingOrNullOptionalKeyReadsAbsentAndIsNotWritten) {
  for (const RecordCase& c : recordCases()) {
    for (const std::string& key : c.optional) {
      SCOPED_TRACE(std::string(c.name) + "." + key);
      for (bool asNull : {false, true}) {
        Json json = Json::parse(c.full);
        if (asNull) {
          json.set(key, Json());
        } else {
          json.erase(key);
        }
        // Declared outside the assertion because ASSERT_NO_THROW runs its statement in a block of
        // its own, and the result is needed afterwards.
        Json written;
        ASSERT_NO_THROW(written = c.roundTrip(json));
        // Turns the input into the expected output. In the null case the key is still there and
        // has to go, since a null is not written back; in the other case it is already gone.
        json.erase(key);
        EXPECT_EQ(written.dump(), json.dump());
      }
    }
  }
}

// Unknown keys are dropped rather than refused or carried along, so reading a record and writing
// it again loses them.
TEST(RecordCodingTest, ExtraKeysAreIgnoredAndNotWrittenBack) {
  for (const RecordCase& c : recordCases()) {
    SCOPED_TRACE(c.name);
    Json json = Json::parse(c.full);
    // In byte order "zzExtra" falls after all the record's own keys and "AAExtra" before them, so
    // extras are tried at both ends, one a plain text and one a nested object.
    json.set("zzExtra", Json("ignored"));
    json.set("AAExtra", Json::parse(R"({"nested":[1,2]})"));
    EXPECT_EQ(c.roundTrip(json).dump(), Json::parse(c.full).dump());
  }
}

// Both inputs are well-formed JSON, so the error has to come from fromJson and not from the
// parser. Only the exception type is checked here; the next test pins the sentence for one record.
TEST(RecordCodingTest, ARecordThatIsNotAnObjectFails) {
  for (const RecordCase& c : recordCases()) {
    SCOPED_TRACE(c.name);
    EXPECT_THROW(c.roundTrip(Json::parse("[]")), VellamorError);
    EXPECT_THROW(c.roundTrip(Json("text")), VellamorError);
  }
}

// Pins the exact sentence for each sort of bad value. A text outside the allowed set is quoted
// itself, as in "bank" is not a valid kind of connection, while a value of the wrong JSON type is
// described by its key and record.
TEST(RecordCodingTest, WrongValuesFailWithClearSentences) {
  struct Case {
    const char* name;
    // Each row brings its own call, since the rows read different record types; it runs inside the
    // try block of the loop below, not while the table is built.
    std::function<void()> read;
    std::string message;
  };
  // Stops right after "kind": so that a row can append the value under test and the closing brace:
  // adding "bank"} completes the object. The rows capture these strings by reference, which holds
  // because they live until the test ends.
  const std::string connection =
      R"({"id":"c1","name":"n","createdAt":"2026-01-02T03:04:05Z","kind":)";
  const std::string category =
      R"({"id":"x","name":"X","symbol":"s","groupID":"g","colorIndex":1,"kind":)";
  // The amount comes last here, out of its usual place, so that a row can supply it in the same
  // way.
  const std::string transaction =
      R"({"id":"t1","accountID":"a1","day":"2026-03-01","description":"d","pending":false,
          "importedAt":"2026-03-02T08:00:00Z","amount":)";
  const Case cases[] = {
      {"unknown source kind", [&] { Connection::fromJson(Json::parse(connection + R"("bank"})")); },
       R"("bank" is not a valid kind of connection.)"},
      {"raw value in capitals",
       [&] { Connection::fromJson(Json::parse(connection + R"("SIMPLEFIN"})")); },
       R"("SIMPLEFIN" is not a valid kind of connection.)"},
      {"unknown category kind",
       [&] { Category::fromJson(Json::parse(category + R"("spending"})")); },
       R"("spending" is not a valid kind of category.)"},
      {"raw value of the wrong type", [&] { Category::fromJson(Json::parse(category + "1}")); },
       R"(The key "kind" of a category is not a text.)"},
      {"amount as text", [&] { Transaction::fromJson(Json::parse(transaction + R"("1.5"})")); },
       R"(The key "amount" of a transaction is not a number.)"},
      {"truth value as text",
       [&] {
         Transaction::fromJson(Json::parse(
             R"({"id":"t1","accountID":"a1","day":"d","description":"d","pending":"yes",
                 "importedAt":"2026-03-02T08:00:00Z","amount":1})"));
       },
       R"(The key "pending" of a transaction is not true or false.)"},
      {"date with a fraction of a second",
       [&] {
         // A fraction of a second is refused although ISO-8601 itself allows one: stored dates
         // have whole seconds. The message is the same as for a text that is no date at all.
         AgentAction::fromJson(Json::parse(
             R"({"id":"x","at":"2026-03-01T14:05:09.5Z","client":"c","tool":"t","summary":"s"})"));
       },
       R"(The key "at" of an agent action is not an ISO-8601 date such as "2026-03-01T14:05:09Z".)"},
      {"date that is not ISO-8601 text",
       [&] {
         AgentAction::fromJson(
             Json::parse(R"({"id":"x","at":"yesterday","client":"c","tool":"t","summary":"s"})"));
       },
       R"(The key "at" of an agent action is not an ISO-8601 date such as "2026-03-01T14:05:09Z".)"},
      {"colour index with a fraction",
       [&] {
         // 1.5 is a proper JSON number, so a check of the type alone would let it through; the
         // value must also be whole.
         Category::fromJson(Json::parse(
             R"({"id":"x","name":"X","symbol":"s","groupID":"g","colorIndex":1.5,"kind":"expense"})"));
       },
       R"(The key "colorIndex" of a category is not a whole number.)"},
      {"tag that is not text",
       [&] {
         // The first tag is fine and the second is the number 2, so one bad element fails the
         // whole record. The sentence names the key of the list, not the position in it.
         TransactionEdit::fromJson(Json::parse(
             R"({"transactionID":"t","updatedAt":"2026-03-01T14:05:09Z","device":"d","tags":["a",2]})"));
       },
       R"(The key "tags" of a transaction edit holds a value that is not a text.)"},
      {"bad element record names the element",
       [&] {
         // The account's own keys are all right; the fault is in the nested holding, which lacks
         // marketValue. Its error comes out unchanged, so the sentence speaks of a holding and not
         // of the account.
         Account::fromJson(Json::parse(
             R"({"id":"a","connectionID":"c","name":"n","institution":"i","kind":"other",
                 "balance":1,"currency":"USD","balanceDate":"2026-03-01T00:00:00Z",
                 "hidden":false,"holdings":[{"id":"h","name":"n"}]})"));
       },
       R"(The key "marketValue" is missing from a holding.)"},
      {"unknown Ask provider",
       [&] {
         // Raw values must match exactly: the table above stores this provider as "claude-code",
         // and "ClaudeCode" is not accepted for it.
         Settings::fromJson(Json::parse(
             R"({"agentsCanWrite":false,"agentsCanSetKeys":false,"askProvider":"ClaudeCode",
                 "claudeModel":"a","openAIModel":"b","shareWithIPhone":true,"syncEveryHours":6})"));
       },
       R"("ClaudeCode" is not a valid Ask provider.)"},
      {"record that is not an object", [] { Split::fromJson(Json::parse("[1]")); },
       "A split must be a JSON object."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      c.read();
      ADD_FAILURE() << "read succeeded";
    } catch (const VellamorError& error) {
      EXPECT_EQ(error.kind(), VellamorError::Kind::invalid);
      EXPECT_EQ(std::string(error.what()), c.message);
    }
  }
}

// Covers records built in code instead of read from JSON. Required keys are written even when the
// field was never set, while optional keys appear only once they have been given a value.
TEST(RecordCodingTest, NewRecordsWriteExactlyTheirPresentKeys) {
  const Timestamp t = Timestamp(std::chrono::seconds(1'772'373'909));  // 2026-03-01T14:05:09Z
  struct Case {
    const char* name;
    Json written;
    std::set<std::string> keys;
  };
  // The account row sets four fields yet expects nine keys; the other five come from fields left
  // at their defaults. Likewise addTags is required in a rule and is written though empty, whereas
  // the unset tags of a new edit are left out.
  const Case cases[] = {
      {"edit made by the constructor",
       TransactionEdit("t1", t, "Mac").toJson(),
       {"transactionID", "updatedAt", "device"}},
      {"connection without Plaid environment",
       Connection{.id = "c", .kind = SourceKind::csv, .name = "CSV", .createdAt = t}.toJson(),
       {"id", "kind", "name", "createdAt"}},
      {"connection with Plaid environment",
       Connection{.id = "c",
                  .kind = SourceKind::plaid,
                  .name = "Plaid",
                  .createdAt = t,
                  .plaidEnvironment = "sandbox"}
           .toJson(),
       {"id", "kind", "name", "createdAt", "plaidEnvironment"}},
      {"account with holdings absent",
       Account{.id = "a", .connectionID = "c", .balance = 1, .currency = "USD"}.toJson(),
       {"id", "connectionID", "name", "institution", "kind", "balance", "currency", "balanceDate",
        "hidden"}},
      {"budget made by the constructor",
       Budget("dining", 25, false, "2025-01").toJson(),
       {"categoryID", "amount", "rollover", "startMonth"}},
      {"rule with empty tags",
       Rule{.id = "r", .matchText = "x"}.toJson(),
       {"id", "matchText", "addTags", "markReviewed", "enabled"}},
      {"category without choices",
       Category{.id = "x", .kind = CategoryKind::income}.toJson(),
       {"id", "name", "symbol", "groupID", "colorIndex", "kind"}},
      {"new settings",
       Settings{}.toJson(),
       {"agentsCanWrite", "agentsCanSetKeys", "askProvider", "claudeModel", "openAIModel",
        "shareWithIPhone", "syncEveryHours"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(keysOf(c.written), c.keys);
  }
  // Pins the text itself for one record: keys in alphabetical order, no spaces, and the date in
  // whole seconds ending in Z.
  EXPECT_EQ(TransactionEdit("t1", t, "Mac").toJson().dump(),
            R"({"device":"Mac","transactionID":"t1","updatedAt":"2026-03-01T14:05:09Z"})");
}

// An empty text, false, an empty list and an empty map are all values. Writing code that tested
// for emptiness instead of presence would lose them.
TEST(RecordCodingTest, PresentEmptyOptionalsAreWritten) {
  Account account{
      .id = "a", .nickname = "", .kindChosen = false, .holdings = std::vector<Holding>{}};
  const Json json = account.toJson();
  // An ASSERT rather than an EXPECT, because the next line dereferences the pointer and the test
  // has to stop if the key is missing.
  ASSERT_NE(json.find("holdings"), nullptr);
  EXPECT_EQ(json.find("holdings")->dump(), "[]");
  EXPECT_EQ(json.find("nickname")->dump(), "\"\"");
  EXPECT_EQ(json.find("kindChosen")->dump(), "false");
  // Equality tells an absent optional from an empty one, so this also fails if reading turns the
  // empty nickname or list back into nothing.
  EXPECT_EQ(Account::fromJson(json), account);

  Budget budget("b", 1, false, "2025-01");
  budget.monthAmounts = std::map<std::string, Decimal>{};
  EXPECT_EQ(budget.toJson().find("monthAmounts")->dump(), "{}");
}

// 10 and 10.00 keep different digits when written but count as equal, and equal records must hash
// alike or a hashed container would treat them as two.
TEST(RecordCodingTest, EqualityAndHashGoByDecimalValueAndOptionalPresence) {
  const Decimal ten = *Decimal::parse("10");
  const Decimal tenPointZeroZero = *Decimal::parse("10.00");
  Account a{.id = "a", .balance = ten};
  Account b{.id = "a", .balance = tenPointZeroZero};
  EXPECT_EQ(a, b);
  EXPECT_EQ(std::hash<Account>{}(a), std::hash<Account>{}(b));
  // The digits are crossed on purpose, 10 in one holding and 10.00 in the other, so the comparison
  // by value has to reach into the nested records too.
  b.holdings = std::vector<Holding>{{.id = "h", .marketValue = ten}};
  a.holdings = std::vector<Holding>{{.id = "h", .marketValue = tenPointZeroZero}};
  EXPECT_EQ(a, b);
  // Checks the member hash() where the lines above went through std::hash, so both ways of hashing
  // are covered.
  EXPECT_EQ(a.hash(), b.hash());

  Budget first("x", *Decimal::parse("25"), true, "2025-01");
  Budget second("x", *Decimal::parse("25.00"), true, "2025-01");
  EXPECT_EQ(first, second);
  EXPECT_EQ(std::hash<Budget>{}(first), std::hash<Budget>{}(second));

  // An absent optional differs from a present empty one.
  Account withNickname = a;
  withNickname.nickname = "";
  EXPECT_NE(withNickname, a);
  // Unequal objects may share a hash in general; this asks for more, namely that the presence of
  // an optional goes into the hash even when its value is empty.
  EXPECT_NE(withNickname.hash(), a.hash());
  // The same distinction for a truth value: a category where nothing was chosen is not one where
  // false was chosen.
  Category fixedUnset{.id = "c"};
  Category fixedFalse{.id = "c", .fixed = false};
  EXPECT_NE(fixedUnset, fixedFalse);
  EXPECT_NE(fixedUnset.hash(), fixedFalse.hash());
}

// Goes through the three states of a nickname. Absent, both methods give the name; empty,
// displayName returns the empty text while shownName falls back to the name; filled, both give the
// nickname.
TEST(RecordCodingTest, AccountDisplayNameAndHoldingGain) {
  Account account{.name = "Checking 1234"};
  EXPECT_EQ(account.displayName(), "Checking 1234");
  EXPECT_EQ(account.shownName(), "Checking 1234");
  account.nickname = "";
  EXPECT_EQ(account.displayName(), "");
  EXPECT_EQ(account.shownName(), "Checking 1234");
  account.nickname = "Bills";
  EXPECT_EQ(account.displayName(), "Bills");
  EXPECT_EQ(account.shownName(), "Bills");

  // The gain is market value minus cost basis, and there is none without a cost basis. 80 against
  // 100 gives -20, so a loss is negative.
  Holding holding{.id = "h", .name = "Fund", .marketValue = 80};
  EXPECT_EQ(holding.gain(), std::nullopt);
  holding.costBasis = 100;
  EXPECT_EQ(holding.gain(), Decimal(-20));
  holding.marketValue = *Decimal::parse("0.10");
  holding.costBasis = *Decimal::parse("0.07");
  // Compared as text to show that the decimal subtraction is exact: 0.10 minus 0.07 must read 0.03
  // with no stray digits.
  EXPECT_EQ(holding.gain()->toString(), "0.03");
}

// A month's own amount wins because it is present, not because it is above zero: 0 for 2025-03
// replaces the usual 250, while 2025-04 has no entry and keeps 250. The first check runs with no
// map at all.
TEST(RecordCodingTest, BudgetAmountForMonthPrefersAPresentOverride) {
  Budget budget("dining", 250, false, "2025-01");
  EXPECT_EQ(budget.amountFor("2025-03"), Decimal(250));
  budget.monthAmounts = std::map<std::string, Decimal>{{"2025-03", 0}};
  EXPECT_EQ(budget.amountFor("2025-03"), Decimal(0));
  EXPECT_EQ(budget.amountFor("2025-04"), Decimal(250));
}

// Both calls pass the same arguments, time included, so the identifier cannot be derived from them
// alone. Its value is not predictable, hence only its length and the difference are checked.
TEST(RecordCodingTest, AgentActionMakeGivesAFreshIdentifier) {
  const Timestamp t = Timestamp(std::chrono::seconds(1'772'373'909));
  const AgentAction first = AgentAction::make("Claude Code", "set_category", "Moved it.", t);
  const AgentAction second = AgentAction::make("Claude Code", "set_category", "Moved it.", t);
  EXPECT_EQ(first.id.size(), 36u);
  EXPECT_NE(first.id, second.id);
  EXPECT_EQ(first.client, "Claude Code");
  EXPECT_EQ(first.tool, "set_category");
  EXPECT_EQ(first.summary, "Moved it.");
  EXPECT_EQ(first.at, t);
}

}  // namespace
}  // namespace vellamor
