// The assistant's entry: which source answers, what it is given, and what the answer
// carries; the provider choices the screens make.
#include "kit/ask/AskVellamor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/ask/ModelTools.h"
#include "kit/base/DayKey.h"
#include "kit/platform/MemoryKeychain.h"
#include "tests/kit/ask/AskFixtures.h"
#include "tests/kit/ask/FakeOnDeviceModel.h"
#include "tests/support/FakeHTTPClient.h"

namespace vellamor {
namespace {

using namespace fixtures;
using testing::FakeHTTPClient;
using testing::FakeOnDeviceModel;
using Availability = OnDeviceModel::Availability;

// Noon on the fixtures' today in the pinned zone.
Timestamp askNoon() { return *DayKey::date(askToday) + std::chrono::hours(12); }

// Holds the fakes each question runs against. GoogleTest builds a new fixture for every test, so
// keys written to the keychain do not carry over, while the agent hooks on AskVellamor do and need
// TearDown.
class AskVellamorTest : public ::testing::Test {
 protected:
  // Both hooks are set on the class, not on an assistant, so they would outlive the test. A runner
  // may capture a test's locals by reference, as in LocalAgents, and would be left pointing at
  // destroyed variables.
  void TearDown() override {
    AskVellamor::setAgentRunner({});
    AskVellamor::setInstalledAgents({});
  }

  // Makes a fresh assistant at a fixed noon, so "this month" is March 2026 whatever the real date.
  // The model is passed by reference, which lets a test read back model.requests after the
  // temporary assistant is gone.
  AskVellamor assistant(OnDeviceModel& model) {
    return AskVellamor(http, keychain, model, Clock::fixed(askNoon()));
  }

  FakeHTTPClient http;  // no request is expected by these tests
  MemoryKeychain keychain;
  const Ledger ledger = household().build();
};

// The exact sizes catch an edit or a lost character anywhere in the long texts, and the openings
// and ending catch a mix-up between them. Changing a prompt on purpose means updating its number
// here.
TEST_F(AskVellamorTest, PromptsAreTheirExactSize) {
  EXPECT_EQ(AskVellamor::systemPrompt.size(), 1406u);
  EXPECT_TRUE(AskVellamor::systemPrompt.starts_with("You are Vellamor, a calm, plain-spoken"));
  // The closing blank line matters: the summary is appended straight after this prompt for the
  // on-device model, with no separator added.
  EXPECT_TRUE(
      AskVellamor::systemPrompt.ends_with("such as a budget to set or a charge to check.\n\n"));
  EXPECT_EQ(AskVellamor::agentToolsPrompt.size(), 336u);
  EXPECT_TRUE(AskVellamor::agentToolsPrompt.starts_with("You have Vellamor's read-only MCP tools"));
  EXPECT_EQ(AskVellamor::agentNoToolsPrompt.size(), 176u);
  EXPECT_TRUE(AskVellamor::agentNoToolsPrompt.starts_with("You have no tools here."));
}

// When the model reports that it cannot run, the question is still answered from the ledger, under
// its own provider name.
TEST_F(AskVellamorTest, OfflineWhenTheOnDeviceModelCannotRun) {
  for (const Availability availability :
       {Availability::unsupportedSystem, Availability::notEnabled, Availability::notReady}) {
    FakeOnDeviceModel model("unused");
    model.available = availability;
    const auto answer = assistant(model).answer("How much on dining? I want to budget", ledger,
                                                AskProvider::apple, std::nullopt);
    // 6.50 + 12.00 = 18.50 from c1 and c2. Last month is $0.00 because the February entries are
    // all shopping. The question mentions a budget, and the answer offers the plan.
    EXPECT_EQ(answer, (AskVellamor::Answer{
                          "You've spent $18.50 on Dining so far in March 2026, compared with "
                          "$0.00 last month.",
                          "Vellamor (offline)",
                          {"c1", "c2"},
                          true}));
    // The fake records a request before replying, so an empty list proves it was never asked, not
    // merely that its text went unused.
    EXPECT_TRUE(model.requests.empty());
  }
  // The platform's own model: none here.
  const AskVellamor real(http, keychain, OnDeviceModel::system(), Clock::fixed(askNoon()));
  EXPECT_EQ(real.answer("net worth?", ledger, AskProvider::apple, std::nullopt).provider,
            "Vellamor (offline)");
}

TEST_F(AskVellamorTest, OnDeviceModelGetsThePromptsAndTheTools) {
  FakeOnDeviceModel model;
  std::vector<std::string> seen;
  // Plays the part of a model that calls tools before it answers. Indexes 0 and 4 are
  // findTransactions and smartBudgetPlan, in the order checked below; moving a tool in that list
  // means changing them here. The reply is padded with white space to show that the answer is
  // trimmed.
  model.reply = [&](std::span<OnDeviceModel::Tool* const> tools) {
    seen.push_back(tools[0]->call(Json(Json::Object{{"category", "dining"}})));
    seen.push_back(tools[4]->call(Json::object()));
    return std::string("\n  You spent a little on dining.  \n");
  };
  // A model name is passed although the on-device provider has no use for one; the request and the
  // answer come out the same.
  const auto answer = assistant(model).answer("Where did it go?", ledger, AskProvider::apple,
                                              std::string("ignored"));
  ASSERT_EQ(model.requests.size(), 1u);
  EXPECT_EQ(model.requests[0].instructions,
            AskVellamor::systemPrompt + AskVellamor::summary(ledger, askToday));
  EXPECT_EQ(model.requests[0].prompt, "Where did it go?");
  // The order is checked as well as the names, since the script above picks tools by position.
  EXPECT_EQ(model.requests[0].tools,
            (std::vector<std::string>{"findTransactions", "spendingByCategory", "recurringCharges",
                                      "accounts", "smartBudgetPlan"}));
  // Stops the test here if a tool call was missed, because seen[0] is read next.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_TRUE(seen[0].starts_with("2 transactions match")) << seen[0];
  // Nothing named in the text: the looked-up transactions are linked; the plan tool ran.
  EXPECT_EQ(answer,
            (AskVellamor::Answer{
                "You spent a little on dining.", "Apple Intelligence", {"c1", "c2"}, true}));
}

// An available model that fails is different from one that cannot run: the error reaches the
// caller and no offline answer takes its place.
TEST_F(AskVellamorTest, OnDeviceFailurePassesThrough) {
  // Default construction leaves the model available but without a reply, so respond throws after
  // recording the request.
  FakeOnDeviceModel model;  // fails every request
  try {
    assistant(model).answer("hi", ledger, AskProvider::apple, std::nullopt);
    // FAIL records the failure and returns from the test; it does not throw, so the handler below
    // cannot hide it.
    FAIL() << "no error";
  } catch (const VellamorError& error) {
    EXPECT_STREQ(error.what(), "The model stopped.");
  }
}

// Follows one question through the agent runner: the prompt it is handed, the arguments passed
// along, and what is read out of its text.
TEST_F(AskVellamorTest, LocalAgents) {
  FakeOnDeviceModel model;
  const std::string summary = AskVellamor::summary(ledger, askToday);
  struct Call {
    std::string prompt;
    AskProvider provider;
    std::optional<std::string> model;
    std::stop_token stop;
  };
  std::vector<Call> calls;
  // Captures calls by reference, which holds only while this test runs; TearDown removes the
  // runner afterwards.
  AskVellamor::setAgentRunner([&](const std::string& prompt, AskProvider provider,
                                  const std::optional<std::string>& name, std::stop_token stop) {
    calls.push_back({prompt, provider, name, stop});
    // Padding to be trimmed, one merchant with its amount to be linked, and "BUDGET" in capitals
    // to be noticed.
    return std::string("\n\n  Corner Cafe took $6.50. Set a BUDGET?  \n");
  });

  std::stop_source stop;
  const auto codex = assistant(model).answer("coffee?", ledger, AskProvider::codex,
                                             std::string("o9"), stop.get_token());
  ASSERT_EQ(calls.size(), 1u);
  // Stop tokens are equal when they share a stop state, so a default token passed in place of the
  // caller's would fail this check.
  EXPECT_EQ(calls[0].stop, stop.get_token()) << "the caller's stop reaches the runner";
  // Here the "\n\n" before the summary is added by the assistant, unlike in the on-device
  // instructions, where systemPrompt directly precedes the summary.
  EXPECT_EQ(calls[0].prompt, AskVellamor::systemPrompt + AskVellamor::agentToolsPrompt + "\n\n" +
                                 summary + "\n\nQuestion: coffee?");
  EXPECT_EQ(calls[0].provider, AskProvider::codex);
  EXPECT_EQ(calls[0].model, "o9");
  // Only c1 is linked: c2 is from Corner Cafe too, but its amount is $12.00, not the $6.50 in the
  // text. The question has no budget word, so the offer comes from the answer, whatever its case.
  EXPECT_EQ(codex,
            (AskVellamor::Answer{"Corner Cafe took $6.50. Set a BUDGET?", "Codex", {"c1"}, true}));

  // Gemini gets the prompt that says it has no tools, where Codex got the one about MCP tools. The
  // rest of the prompt is built the same way.
  const auto gemini = assistant(model).answer("coffee?", ledger, AskProvider::gemini, std::nullopt);
  EXPECT_EQ(calls[1].prompt, AskVellamor::systemPrompt + AskVellamor::agentNoToolsPrompt + "\n\n" +
                                 summary + "\n\nQuestion: coffee?");
  EXPECT_EQ(gemini.provider, "Gemini");
  EXPECT_EQ(assistant(model).answer("x", ledger, AskProvider::claudeCode, std::nullopt).provider,
            "Claude Code");
  // The on-device model was available throughout, yet choosing an agent never falls over to it.
  EXPECT_TRUE(model.requests.empty());
}

// First part: no runner is set, as in a build without agents, and each agent fails with its own
// sentence. Second part: a runner is set but throws.
TEST_F(AskVellamorTest, LocalAgentWithoutRunnerOrWithAFailingOne) {
  FakeOnDeviceModel model;
  const struct {
    AskProvider provider;
    const char* sentence;
  } missing[] = {{AskProvider::claudeCode, "Claude Code runs only on the Mac."},
                 {AskProvider::codex, "Codex runs only on the Mac."},
                 {AskProvider::gemini, "Gemini runs only on the Mac."}};
  for (const auto& c : missing) {
    try {
      assistant(model).answer("q", ledger, c.provider, std::nullopt);
      // ADD_FAILURE, unlike FAIL, does not leave the test, so the remaining providers are still
      // checked.
      ADD_FAILURE() << "no error for " << c.sentence;
    } catch (const VellamorError& error) {
      EXPECT_EQ(error.kind(), VellamorError::Kind::missing);
      EXPECT_STREQ(error.what(), c.sentence);
    }
  }
  // The return type has to be written out: a body that only throws would be deduced as void, which
  // does not fit a runner returning a string.
  AskVellamor::setAgentRunner([](const std::string&, AskProvider, const std::optional<std::string>&,
                                 std::stop_token) -> std::string {
    throw VellamorError::network("Codex didn't answer in time. Try again.");
  });
  try {
    assistant(model).answer("q", ledger, AskProvider::codex, std::nullopt);
    FAIL() << "no error";
  } catch (const VellamorError& error) {
    // The runner's own message arrives unchanged, with no wrapping and no retreat to the offline
    // answer.
    EXPECT_STREQ(error.what(), "Codex didn't answer in time. Try again.");
  }
}

// The reply has no budget word, so here the question alone decides: "spending?" gives no offer,
// "save" does. Together with LocalAgents this shows that either the question or the answer can
// trigger it.
TEST_F(AskVellamorTest, LocalAgentOffersThePlanOnlyForBudgetWords) {
  FakeOnDeviceModel model;
  AskVellamor::setAgentRunner([](const std::string&, AskProvider, const std::optional<std::string>&,
                                 std::stop_token) { return std::string("You spent $82.60."); });
  EXPECT_FALSE(assistant(model)
                   .answer("spending?", ledger, AskProvider::codex, std::nullopt)
                   .offersBudgetPlan);
  EXPECT_TRUE(assistant(model)
                  .answer("how to save more", ledger, AskProvider::codex, std::nullopt)
                  .offersBudgetPlan);
}

// An agent stays active only while it is in the installed list; otherwise the choice falls back to
// apple. The other providers are kept as chosen, even without a key, so a missing key has to be
// handled elsewhere, such as in hasCredentials.
TEST_F(AskVellamorTest, ActiveProvider) {
  AskVellamor::setInstalledAgents([] { return std::vector<AskProvider>{AskProvider::claudeCode}; });
  struct Case {
    AskProvider chosen;
    AskProvider active;
  } cases[] = {
      {AskProvider::apple, AskProvider::apple},
      {AskProvider::claude, AskProvider::claude},  // with no key stored
      {AskProvider::openai, AskProvider::openai},
      {AskProvider::claudeCode, AskProvider::claudeCode},
      {AskProvider::codex, AskProvider::apple},
      {AskProvider::gemini, AskProvider::apple},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(rawValue(c.chosen)));
    Settings settings;
    settings.askProvider = c.chosen;
    EXPECT_EQ(AskVellamor::activeAskProvider(settings), c.active);
  }
  // Emptying the hook stands for no agents at all: claudeCode, accepted a moment ago, now falls
  // back too.
  AskVellamor::setInstalledAgents({});
  Settings settings;
  settings.askProvider = AskProvider::claudeCode;
  EXPECT_EQ(AskVellamor::activeAskProvider(settings), AskProvider::apple);
}

TEST_F(AskVellamorTest, CredentialsAndButtonTitles) {
  AskVellamor::setInstalledAgents([] {
    return std::vector<AskProvider>{AskProvider::claudeCode, AskProvider::gemini};
  });
  // An empty key is stored on purpose: it must count as no key, so the item's mere presence is not
  // enough.
  keychain.write("", Keychain::Item::claudeKey());
  keychain.write("sk-test", Keychain::Item::openAIKey());
  // A provider counts as configured through a non-empty key (claude, openai) or by being installed
  // (the agents). Those that are not configured get the Apple title, and apple itself reports
  // false yet has that same title. Claude Code's button says "Ask Claude", the same as the
  // key-based provider.
  struct Case {
    AskProvider provider;
    bool configured;
    const char* title;
  } cases[] = {
      {AskProvider::apple, false, "Ask Apple Intelligence"},
      {AskProvider::claude, false, "Ask Apple Intelligence"},  // an empty key
      {AskProvider::openai, true, "Ask OpenAI"},
      {AskProvider::claudeCode, true, "Ask Claude"},
      {AskProvider::codex, false, "Ask Apple Intelligence"},
      {AskProvider::gemini, true, "Ask Gemini"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(rawValue(c.provider)));
    EXPECT_EQ(AskVellamor::hasCredentials(c.provider, keychain), c.configured);
    EXPECT_EQ(AskVellamor::isConfigured(c.provider, keychain), c.configured);
    EXPECT_EQ(AskVellamor::askButtonTitle(c.provider, keychain), c.title);
  }
  // Writing again replaces the empty key, and removing one takes effect at once: the keychain is
  // consulted on each call rather than remembered.
  keychain.write("sk-ant", Keychain::Item::claudeKey());
  EXPECT_EQ(AskVellamor::askButtonTitle(AskProvider::claude, keychain), "Ask Claude");
  keychain.remove(Keychain::Item::openAIKey());
  EXPECT_FALSE(AskVellamor::hasCredentials(AskProvider::openai, keychain));
}

// Each availability has its own sentence, so the user learns what to do about it, and only one of
// them counts as available. A new value of the enum needs a row here.
TEST_F(AskVellamorTest, AppleStatus) {
  struct Case {
    Availability availability;
    bool available;
    const char* sentence;
  } cases[] = {
      {Availability::unsupportedSystem, false, "Needs macOS 26 or iOS 26"},
      {Availability::available, true, "Ready on this device"},
      {Availability::deviceNotEligible, false, "This device can't run Apple Intelligence"},
      {Availability::notEnabled, false, "Turn on Apple Intelligence in System Settings"},
      {Availability::notReady, false, "Apple Intelligence is still downloading"},
      {Availability::unavailable, false, "Apple Intelligence isn't available"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sentence);
    FakeOnDeviceModel model;
    model.available = c.availability;
    EXPECT_EQ(AskVellamor::appleAvailable(model), c.available);
    EXPECT_EQ(AskVellamor::appleStatus(model), c.sentence);
  }
  // Without an argument the platform's own model is asked, which in this build reports the same as
  // unsupportedSystem.
  EXPECT_EQ(AskVellamor::appleStatus(), "Needs macOS 26 or iOS 26");
  EXPECT_FALSE(AskVellamor::appleAvailable());
}

// Reading the clock twice could give one question two different days around midnight, for instance
// a summary for one month and figures for the next.
TEST_F(AskVellamorTest, OneReadingOfTheClockServesTheQuestion) {
  FakeOnDeviceModel model;
  // Makes the question take the offline path, which works out its own dates, so the count covers
  // that path.
  model.available = Availability::notEnabled;
  int readings = 0;
  const AskVellamor counted(http, keychain, model, Clock([&] {
                              ++readings;
                              return askNoon();
                            }));
  counted.answer("dining", ledger, AskProvider::apple, std::nullopt);
  EXPECT_EQ(readings, 1);
}

// Starts again from base before each change so that a single field differs each time. The order of
// the transaction ids counts as a difference. Hashes are compared for equal answers only, since
// unequal ones may collide.
TEST(AskVellamorAnswer, EqualityCoversEveryField) {
  const AskVellamor::Answer base{"text", "Claude", {"a", "b"}, false};
  AskVellamor::Answer other = base;
  EXPECT_EQ(base, other);
  EXPECT_EQ(base.hash(), other.hash());
  other.transactionIDs = {"b", "a"};
  EXPECT_NE(base, other);
  other = base;
  other.offersBudgetPlan = true;
  EXPECT_NE(base, other);
  other = base;
  other.provider = "OpenAI";
  EXPECT_NE(base, other);
}

TEST(ModelTools, ShareTheQuestionsToolsAndMapArguments) {
  const Ledger ledger = household().build();
  AskTools tools(ledger, askToday);
  const auto records = modelTools(tools);
  ASSERT_EQ(records.size(), 5u);
  // Compares addresses: the records must refer to the very same AskTools, or ids found through one
  // tool would not reach the answer.
  for (const auto& record : records) EXPECT_EQ(&record->tools(), &tools);
  EXPECT_EQ(records[0]->properties().size(), 7u);
  EXPECT_EQ(records[0]->properties()[3],
            (OnDeviceModel::Property{"minAmount", OnDeviceModel::Property::Type::number,
                                     "Smallest absolute amount in dollars, or 0"}));
  EXPECT_TRUE(records[2]->properties().empty());

  // The cast is unchecked and correct only because findTransactions is the first record. It is
  // needed to call with typed arguments rather than JSON.
  FindTransactions& find = static_cast<FindTransactions&>(*records[0]);
  // A model tends to fill in every argument, so empty texts and amounts of zero or less must mean
  // "no filter". With 25.5 the entries of 6.50, 12.00 and 20.00 drop out: 2,392.41 + 6.50 + 12.00
  // - 20.00 = 2,390.91.
  struct Case {
    const char* scenario;
    FindTransactions::Arguments arguments;
    std::string header;
  } cases[] = {
      {"every argument absent lists the ten newest",
       {},
       "10 transactions match, adding up to +$2,392.41."},
      {"empty texts filter nothing",
       {.query = "", .category = "", .month = "", .direction = "", .sort = ""},
       "10 transactions match, adding up to +$2,392.41."},
      {"a smallest amount of zero filters nothing",
       {.minAmount = 0.0, .limit = 1},
       "10 transactions match, adding up to +$2,392.41. The 1 shown are the newest."},
      {"nor does a negative one",
       {.minAmount = -5.0, .limit = 1},
       "10 transactions match, adding up to +$2,392.41. The 1 shown are the newest."},
      {"25.5 keeps magnitudes of 25.50 and more",
       {.minAmount = 25.5},
       "7 transactions match, adding up to +$2,390.91."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scenario);
    const std::string text = find.call(c.arguments);
    EXPECT_EQ(text.substr(0, text.find('\n')), c.header);
  }
  // Through the generated content, as the model hands it over.
  const std::string viaJson =
      find.call(Json(Json::Object{{"minAmount", Json::number("25.5")}, {"limit", 2}}));
  // Same seven matches as the typed 25.5, so both ways of calling agree; the limit of 2 changes
  // only what is shown.
  EXPECT_TRUE(viaJson.starts_with("7 transactions match, adding up to +$2,390.91. The 2 shown"))
      << viaJson;
  // An empty month means the month of the tools' today, 2026-03-20.
  EXPECT_TRUE(
      records[1]->call(Json(Json::Object{{"month", ""}})).starts_with("Spending in March 2026"));
  // The searches and the spending call above must not count as planning; only the plan tool on the
  // next line sets it.
  EXPECT_FALSE(tools.planned());
  records[4]->call(Json(Json::Object{{"savingsRate", 75}}));
  EXPECT_TRUE(tools.planned());
  // The same found list as the web tools.
  tools.run("find_transactions", Json(Json::Object{{"month", "2026-02"}}));
  // The first case already listed all ten entries in ledger order, so the February search adds
  // nothing and s3 stays last.
  EXPECT_EQ(tools.foundIDs().back(), "s3");
  EXPECT_EQ(tools.foundIDs().front(), "c1");
}

}  // namespace
}  // namespace vellamor
