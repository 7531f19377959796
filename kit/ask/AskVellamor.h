// AskVellamor: the money assistant. It answers one question about the user's money from a
// ledger, through the answer source the user chose: the on-device model with the
// assistant's tools, Claude or OpenAI with the user's key from the keychain, a local
// coding-agent tool through the runner the program installs at start, or offline from the
// ledger when the on-device model cannot run. Every answer carries the ids of the
// transactions it points at and whether to offer the smart budget plan.
//
// Besides answer(), the class gathers the assistant's pure pieces: the money summary every
// model is given, the offline answers, the answer links and budget intent, the overview
// hint, the provider choices the screens make and the styling of an answer's text.
//
// An answer reads the clock once and keeps nothing between questions except the two
// agent hooks, which the program sets once at start before any question. Questions may
// run at the same time on different threads. Answering throws VellamorError (or the
// error of the source itself, passed on unchanged); the caller shows its sentence. The
// keys never appear in an error, a log or a child process.
#pragma once

#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "kit/ask/Markdown.h"
#include "kit/base/Clock.h"
#include "kit/base/Timestamp.h"
#include "kit/ledger/Ledger.h"
#include "kit/model/Enums.h"
#include "kit/model/Settings.h"
#include "kit/platform/Keychain.h"
#include "kit/platform/OnDeviceModel.h"

namespace vellamor {

class AskTools;
class HTTPClient;

// Where the two web services are reached; tests point them at a fake.
struct AskEndpoints {
  std::string claude = "https://api.anthropic.com";
  std::string openAI = "https://api.openai.com";
};

class AskVellamor {
 public:
  // One answer. Equal when all four fields are (the ids element by element).
  struct Answer {
    std::string text;
    std::string provider;  // the label of the source that answered ("Claude", …)
    std::vector<std::string> transactionIDs;  // linked under the answer, in display order
    bool offersBudgetPlan = false;            // show the button that sets up the plan

    bool operator==(const Answer&) const = default;
    std::size_t hash() const noexcept;
  };

  // The program's hooks into the local coding-agent tools. The runner answers a prompt
  // through one agent (with an optional model name) or throws; when `stop` is requested
  // it stops the agent's tool and throws. The list gives the agents whose tool is
  // installed.
  using AgentRunner =
      std::function<std::string(const std::string& prompt, AskProvider provider,
                                const std::optional<std::string>& model, std::stop_token stop)>;
  using InstalledAgents = std::function<std::vector<AskProvider>()>;

  using Endpoints = AskEndpoints;

  // The parts an answer needs; all but the clock must outlive the assistant. The clock is
  // read once per answer.
  AskVellamor(HTTPClient& http, Keychain& keychain, OnDeviceModel& model = OnDeviceModel::system(),
              Clock clock = Clock(), Endpoints endpoints = {});

  // Answers `question` (as typed, not trimmed) from `ledger` through `provider`, with the
  // model name for it (Settings::model). Callers pass activeAskProvider() of the settings.
  // Requesting `stop` ends a local agent's run (its tool stopped) with the runner's
  // error; the other sources run to their end.
  Answer answer(const std::string& question, const Ledger& ledger, AskProvider provider,
                const std::optional<std::string>& model, std::stop_token stop = {}) const;

  // ---- Hooks: set once at start, before any question (no lock guards them) ----

  static void setAgentRunner(AgentRunner runner);
  static void setInstalledAgents(InstalledAgents agents);
  // The installed agents; empty until a hook is set.
  static std::vector<AskProvider> installedAgents();

  // ---- Provider choice ----

  // The provider the assistant really uses: the chosen one, except a local agent whose tool
  // is not installed, which gives apple.
  static AskProvider activeAskProvider(const Settings& settings);
  // Whether the on-device model can answer now.
  static bool appleAvailable(const OnDeviceModel& model = OnDeviceModel::system());
  // The availability sentence shown beside the Apple Intelligence choice.
  static std::string appleStatus(const OnDeviceModel& model = OnDeviceModel::system());
  // Whether the provider has what it needs: a non-empty key for Claude and OpenAI, an
  // installed tool for an agent; never for apple (its readiness is appleAvailable()).
  static bool hasCredentials(AskProvider provider, Keychain& keychain);
  static bool isConfigured(AskProvider provider, Keychain& keychain) {
    return hasCredentials(provider, keychain);
  }
  // The title that names who answers, such as "Ask Claude".
  static std::string askTitle(AskProvider provider);
  // The ask button's title: "Ask Apple Intelligence" unless the provider has credentials.
  static std::string askButtonTitle(AskProvider provider, Keychain& keychain);
  // An answer's text styled for the chat bubble: inline Markdown only, everything else as
  // literal text.
  static StyledText markdown(std::string_view text) { return parseInlineMarkdown(text); }

  // ---- The prompts ----

  static const std::string systemPrompt;        // ends with two line feeds
  static const std::string agentToolsPrompt;    // for agents that reach the app's tools
  static const std::string agentNoToolsPrompt;  // for agents without them

  // The prompt a local agent gets: system prompt, the tools paragraph for its kind,
  // the summary and the question.
  static std::string agentPrompt(AskProvider provider, std::string_view summary,
                                 std::string_view question);

  // ---- Money summary (MoneySummary.cpp) ----

  // The plain-text picture of the user's money that every model gets, one fact group per
  // line. Pure.
  static std::string summary(const Ledger& ledger, std::string_view today);

  // ---- Offline answers (OfflineAnswers.cpp) ----

  // A keyword answer from the ledger: a category's spending, net worth, recurring charges
  // or the month overview. Pure.
  static std::string localAnswer(std::string_view question, const Ledger& ledger,
                                 std::string_view today);
  // The transactions an offline answer links (at most 12). Pure.
  static std::vector<std::string> localTransactionIDs(std::string_view question,
                                                      const Ledger& ledger, std::string_view today);

  // ---- Answer links and budget intent (AnswerLinks.cpp) ----

  // The recent transactions an answer names (amount and merchant word), else `foundIDs`;
  // each once, at most 12. Pure.
  static std::vector<std::string> linkedTransactions(std::string_view answer,
                                                     const std::vector<std::string>& foundIDs,
                                                     const Ledger& ledger, std::string_view today);
  // Whether `entry` on or after the day `windowStart` is named by the lowered answer: its
  // amount, never as the start or end of a longer number, and its merchant word.
  static bool answerMentions(const LedgerEntry& entry, std::string_view windowStart,
                             std::string_view loweredAnswer);
  // Where the entry's amount with cents first occurs in the lowered answer as a whole
  // number; its size when it does not.
  static std::size_t firstMention(const LedgerEntry& entry, std::string_view loweredAnswer);
  // Whether the text speaks of budgeting or saving.
  static bool wantsBudgetPlan(std::string_view text);

  // ---- Overview hint (OverviewHint.cpp) ----

  // The one line under the overview's ask card: a budget ahead of the month, else a
  // category spending without a budget, else transactions waiting for review; nothing
  // when none applies. Pure.
  static std::optional<std::string> overviewHint(const Ledger& ledger, std::string_view today);

 private:
  Answer onDevice(const std::string& question, const std::string& summary, AskTools& tools,
                  const Ledger& ledger, const std::string& today) const;
  Answer offline(const std::string& question, const Ledger& ledger, const std::string& today) const;
  Answer localAgent(const std::string& question, const std::string& summary, AskProvider provider,
                    const std::optional<std::string>& model, const Ledger& ledger,
                    const std::string& today, std::stop_token stop) const;
  // The web loops (WebModels.cpp).
  Answer askClaude(const std::string& question, const std::string& summary,
                   const std::optional<std::string>& model, AskTools& tools, const Ledger& ledger,
                   const std::string& today) const;
  Answer askOpenAI(const std::string& question, const std::string& summary,
                   const std::optional<std::string>& model, AskTools& tools, const Ledger& ledger,
                   const std::string& today) const;
  // The answer from a model's final text: links from the text and the tools' found ids,
  // the plan offered when the plan tool ran or the question asks for it.
  static Answer finish(std::string text, std::string provider, const std::string& question,
                       const AskTools& tools, const Ledger& ledger, const std::string& today);

  HTTPClient& http_;
  Keychain& keychain_;
  OnDeviceModel& model_;
  Clock clock_;
  Endpoints endpoints_;
};

}  // namespace vellamor

template <>
struct std::hash<vellamor::AskVellamor::Answer> {
  std::size_t operator()(const vellamor::AskVellamor::Answer& value) const noexcept {
    return value.hash();
  }
};
