// The assistant's entry: one question through the chosen source, and the provider choices
// the screens make around it.
#include "kit/ask/AskVellamor.h"

#include <algorithm>

#include "kit/ask/AskText.h"
#include "kit/ask/AskTools.h"
#include "kit/ask/ModelTools.h"
#include "kit/base/DayKey.h"
#include "kit/base/Hashing.h"
#include "kit/base/VellamorError.h"
#include "kit/ledger/TextMatch.h"

namespace vellamor {

namespace {

// Written by the program's start before any question, read afterwards.
AskVellamor::AgentRunner& agentRunnerHook() {
  // A static inside the function is built on first use, so the hook works however early a caller
  // reaches it. It starts as an empty function, which localAgent() tests for before calling.
  static AskVellamor::AgentRunner runner;
  return runner;
}

// Built on first use like the runner. While it is empty, installedAgents() reports no agents, so
// no local agent can become the active provider.
AskVellamor::InstalledAgents& installedAgentsHook() {
  static AskVellamor::InstalledAgents agents;
  return agents;
}

// The label localAgent() puts in the answer and in its error. Providers without a case here fall
// back to their general title.
std::string agentName(AskProvider provider) {
  switch (provider) {
    case AskProvider::claudeCode:
      return "Claude Code";
    case AskProvider::codex:
      return "Codex";
    case AskProvider::gemini:
      return "Gemini";
    default:
      return std::string(title(provider));
  }
}

}  // namespace

// Covers the same four fields that the defaulted == compares. A field added to Answer has to be
// added here too, or the hash would ignore it.
std::size_t AskVellamor::Answer::hash() const noexcept {
  return hashFields(text, provider, transactionIDs, offersBudgetPlan);
}

AskVellamor::AskVellamor(HTTPClient& http, Keychain& keychain, OnDeviceModel& model, Clock clock,
                         Endpoints endpoints)
    : http_(http),
      keychain_(keychain),
      model_(model),
      clock_(std::move(clock)),
      endpoints_(std::move(endpoints)) {}

AskVellamor::Answer AskVellamor::answer(const std::string& question, const Ledger& ledger,
                                        AskProvider provider,
                                        const std::optional<std::string>& model,
                                        std::stop_token stop) const {
  // One reading of the clock serves the whole question, so a question asked at midnight
  // doesn't mix two days.
  const std::string today = DayKey::from(clock_.now());
  // The summary and the tools share the ledger and the day, so the figures a model reads in its
  // prompt and those it gets from a tool call rest on the same date.
  const std::string summary = AskVellamor::summary(ledger, today);
  AskTools tools(ledger, today);
  switch (provider) {
    case AskProvider::apple:
      // Availability is tested for each question. Only an unavailable model leads to the offline
      // answer; an error thrown while the model responds passes on to the caller.
      if (appleAvailable(model_)) return onDevice(question, summary, tools, ledger, today);
      return offline(question, ledger, today);
    case AskProvider::claude:
      return askClaude(question, summary, model, tools, ledger, today);
    case AskProvider::openai:
      return askOpenAI(question, summary, model, tools, ledger, today);
    case AskProvider::claudeCode:
    case AskProvider::codex:
    case AskProvider::gemini:
      // Agents get no AskTools object from here: the runner takes only the prompt, the provider,
      // the model name and the stop token. This is also the only branch that uses the token.
      return localAgent(question, summary, provider, model, ledger, today, std::move(stop));
  }
  // Every case above returns, so only a value that matches none of them gets here, and it still
  // receives an answer from the ledger.
  return offline(question, ledger, today);
}

AskVellamor::Answer AskVellamor::onDevice(const std::string& question, const std::string& summary,
                                          AskTools& tools, const Ledger& ledger,
                                          const std::string& today) const {
  const auto records = modelTools(tools);
  std::vector<OnDeviceModel::Tool*> list;
  // The list holds plain pointers to tools that records owns, so records has to stay alive until
  // respond() returns.
  for (const auto& record : records) list.push_back(record.get());
  const std::string reply = model_.respond(systemPrompt + summary, list, question);
  // This has to follow respond(): finish() reads the found ids and the planned flag that tool
  // calls leave in tools while the model works.
  return finish(std::string(asktext::trimmedWhitespace(reply)), "Apple Intelligence", question,
                tools, ledger, today);
}

AskVellamor::Answer AskVellamor::offline(const std::string& question, const Ledger& ledger,
                                         const std::string& today) const {
  // The values follow the order in which Answer declares its fields. Text and links are worked out
  // separately from the same question, ledger and day, so the two helpers have to agree on what
  // the question asks for.
  return Answer{localAnswer(question, ledger, today), "Vellamor (offline)",
                localTransactionIDs(question, ledger, today), wantsBudgetPlan(question)};
}

std::string AskVellamor::agentPrompt(AskProvider provider, std::string_view summary,
                                     std::string_view question) {
  std::string prompt = systemPrompt;
  // The system prompt already ends with a blank line, so the tools paragraph follows directly. The
  // summary and the question need their separators added here, and the question comes last.
  prompt += usesTools(provider) ? agentToolsPrompt : agentNoToolsPrompt;
  prompt += "\n\n";
  prompt += summary;
  prompt += "\n\nQuestion: ";
  prompt += question;
  return prompt;
}

AskVellamor::Answer AskVellamor::localAgent(const std::string& question, const std::string& summary,
                                            AskProvider provider,
                                            const std::optional<std::string>& model,
                                            const Ledger& ledger, const std::string& today,
                                            std::stop_token stop) const {
  const AgentRunner& runner = agentRunnerHook();
  // Calling an empty std::function would throw std::bad_function_call, so the missing hook is
  // turned into a sentence the caller can show. The check comes before the prompt is built.
  if (!runner) throw VellamorError::missing(agentName(provider) + " runs only on the Mac.");
  const std::string reply =
      runner(agentPrompt(provider, summary, question), provider, model, std::move(stop));
  Answer answer;
  answer.text = std::string(asktext::trimmedWhitespace(reply));
  answer.provider = agentName(provider);
  // The runner returns only text, with no list of found ids, so the links come solely from the
  // transactions the reply names.
  answer.transactionIDs = linkedTransactions(answer.text, {}, ledger, today);
  // There is no planned flag from an agent run, so the reply's own wording stands in for it. The
  // reply is lowered first, so "Budget" and "budgeting" both count.
  answer.offersBudgetPlan = wantsBudgetPlan(question) ||
                            ledgertext::lowered(answer.text).find("budget") != std::string::npos;
  return answer;
}

AskVellamor::Answer AskVellamor::finish(std::string text, std::string provider,
                                        const std::string& question, const AskTools& tools,
                                        const Ledger& ledger, const std::string& today) {
  Answer answer;
  // The links are read from text before it is moved into the answer below; in the other order the
  // search would run on a moved-from string.
  answer.transactionIDs = linkedTransactions(text, tools.foundIDs(), ledger, today);
  answer.offersBudgetPlan = tools.planned() || wantsBudgetPlan(question);
  answer.text = std::move(text);
  answer.provider = std::move(provider);
  return answer;
}

void AskVellamor::setAgentRunner(AgentRunner runner) { agentRunnerHook() = std::move(runner); }

void AskVellamor::setInstalledAgents(InstalledAgents agents) {
  installedAgentsHook() = std::move(agents);
}

// The hook is called anew each time and nothing is cached here. An unset hook gives an empty list
// instead of the exception an empty std::function would throw.
std::vector<AskProvider> AskVellamor::installedAgents() {
  const InstalledAgents& hook = installedAgentsHook();
  return hook ? hook() : std::vector<AskProvider>{};
}

AskProvider AskVellamor::activeAskProvider(const Settings& settings) {
  const AskProvider chosen = settings.askProvider;
  // Only agents are checked. Claude and OpenAI are returned even without a stored key, so a
  // missing key is not replaced by another provider here.
  if (!isAgent(chosen)) return chosen;
  const auto agents = installedAgents();
  // With codex chosen and only gemini installed, the result is apple, not the other agent. From
  // there answer() may still go offline if the on-device model is unavailable.
  return std::find(agents.begin(), agents.end(), chosen) != agents.end() ? chosen
                                                                         : AskProvider::apple;
}

bool AskVellamor::appleAvailable(const OnDeviceModel& model) {
  return model.availability() == OnDeviceModel::Availability::available;
}

std::string AskVellamor::appleStatus(const OnDeviceModel& model) {
  using Availability = OnDeviceModel::Availability;
  switch (model.availability()) {
    case Availability::unsupportedSystem:
      return "Needs macOS 26 or iOS 26";
    case Availability::available:
      return "Ready on this device";
    case Availability::deviceNotEligible:
      return "This device can't run Apple Intelligence";
    case Availability::notEnabled:
      return "Turn on Apple Intelligence in System Settings";
    case Availability::notReady:
      return "Apple Intelligence is still downloading";
    case Availability::unavailable:
      // This state shares the general sentence after the switch with any value that has no case of
      // its own.
      break;
  }
  return "Apple Intelligence isn't available";
}

bool AskVellamor::hasCredentials(AskProvider provider, Keychain& keychain) {
  const auto hasKey = [&](const Keychain::Item& item) {
    std::optional<std::string> key = keychain.read(item);
    // Presence is worked out before the wipe below, which acts on the same string. An empty stored
    // key counts as no key.
    const bool present = key && !key->empty();
    // Only the yes or no leaves this lambda, so the key's copy is wiped as soon as it has been
    // tested.
    if (key) wipeSecret(*key);
    return present;
  };
  switch (provider) {
    case AskProvider::apple:
      return false;
    case AskProvider::claude:
      return hasKey(Keychain::Item::claudeKey());
    case AskProvider::openai:
      return hasKey(Keychain::Item::openAIKey());
    case AskProvider::claudeCode:
    case AskProvider::codex:
    case AskProvider::gemini: {
      const auto agents = installedAgents();
      return std::find(agents.begin(), agents.end(), provider) != agents.end();
    }
  }
  return false;
}

std::string AskVellamor::askTitle(AskProvider provider) {
  switch (provider) {
    case AskProvider::apple:
      break;
    case AskProvider::claude:
    // Both ways of reaching Claude share one title, while codex has a title apart from openai.
    case AskProvider::claudeCode:
      return "Ask Claude";
    case AskProvider::openai:
      return "Ask OpenAI";
    case AskProvider::codex:
      return "Ask Codex";
    case AskProvider::gemini:
      return "Ask Gemini";
  }
  return "Ask Apple Intelligence";
}

std::string AskVellamor::askButtonTitle(AskProvider provider, Keychain& keychain) {
  // Only the title falls back here. With openai chosen and no key stored the button names Apple
  // Intelligence, yet answer() given openai would still take the OpenAI path.
  return askTitle(hasCredentials(provider, keychain) ? provider : AskProvider::apple);
}

}  // namespace vellamor
