/*
 * Works out who answers and what the page says about it. refresh() hands copies of the lookups and
 * settings to a background job, which decides source, caption and hint together as one Result;
 * apply() stores it and sends one signal for all of them. The getters only turn that stored state
 * into text or interface values, so they never do a slow lookup themselves.
 */
#include "app/screens/ask/AskScreenModel.h"

#include "app/screens/asksource/AskSourceChoice.h"
#include "kit/ask/AskVellamor.h"
#include "kit/platform/Keychain.h"
#include "ui/marks/ProviderMarks.h"

namespace vellamor {

AskScreenModel::AskScreenModel(QObject* parent)
    : AskScreenModel(AppModel::shared(),
                     Lookup{&AskVellamor::installedAgents,
                            [](AskProvider provider) {
                              // Runs inside the job started by refresh(), which keeps the keychain
                              // access off the main thread.
                              return AskVellamor::isConfigured(provider, Keychain::shared());
                            },
                            [] { return AskVellamor::appleStatus(); }},
                     parent) {}

AskScreenModel::AskScreenModel(AppModel* appModel, Lookup lookup, QObject* parent)
    : PageModel(parent), lookup_(std::move(lookup)) {
  // Done in this body rather than the base constructor, where virtual calls would not yet reach
  // the overrides below and lookup_ would not be set.
  setAppModel(appModel);
}

AskScreenModel::~AskScreenModel() = default;

QStringList AskScreenModel::starterQuestions() {
  return {QStringLiteral("Help me set up budgets"),
          QStringLiteral("Where could I cut back next month?"),
          QStringLiteral("What are my subscriptions costing me?"),
          QStringLiteral("How much did I spend on dining this month?")};
}

void AskScreenModel::follow(AppModel& model) {
  PageModel::follow(model);
  // A key can be added or removed while the settings stay the same, and that alone can change
  // which source is shown.
  refreshOn(&model, &AppModel::keysVersionChanged);
}

QString AskScreenModel::title(AskProvider shown) {
  return QString::fromStdString(AskVellamor::askTitle(shown));
}

QString AskScreenModel::title() const { return title(shown_); }

QString AskScreenModel::caption(AskProvider chosen, const Settings& settings,
                                const std::string& appleStatus) {
  // Describes the chosen source even when another one is shown: with Claude chosen but no key, the
  // caption names Claude while the title is Apple Intelligence's. Only the Apple case uses
  // appleStatus.
  switch (chosen) {
    case AskProvider::apple:
      return QStringLiteral("Apple Intelligence on this Mac \u00B7 ") +
             QString::fromStdString(appleStatus);
    case AskProvider::claude:
      return QStringLiteral("Claude with your key (") +
             QString::fromStdString(settings.claudeModel) + QLatin1Char(')');
    case AskProvider::openai:
      return QStringLiteral("OpenAI with your key (") +
             QString::fromStdString(settings.openAIModel) + QLatin1Char(')');
    case AskProvider::claudeCode:
    case AskProvider::codex:
      return agentTitle(chosen) + QStringLiteral(" on this Mac (") +
             QString::fromStdString(AskSourceChoice::agentModelTitle(chosen, settings)) +
             QStringLiteral(") \u00B7 reads your numbers through Vellamor's tools");
    case AskProvider::gemini:
      return QStringLiteral("Gemini on this Mac (") +
             QString::fromStdString(AskSourceChoice::agentModelTitle(chosen, settings)) +
             QStringLiteral(") \u00B7 answers from a summary of your numbers");
  }
  return {};
}

QString AskScreenModel::agentTitle(AskProvider agent) {
  // The qualifier is needed: a plain title() would find this class's own member, which gives the
  // page title.
  return QString::fromUtf8(vellamor::title(agent).data());
}

QString AskScreenModel::agentName(AskProvider agent) {
  return agent == AskProvider::claudeCode ? QStringLiteral("Claude") : agentTitle(agent);
}

int AskScreenModel::shownProviderValue() const {
  // Converted through fromKit() because QML compares against the interface's enum, not the kit's.
  return static_cast<int>(AskProviders::fromKit(shown_));
}

int AskScreenModel::hintAgentValue() const {
  return hint_ ? static_cast<int>(AskProviders::fromKit(*hint_))
               : static_cast<int>(AskProviders::Value::None);
}

QString AskScreenModel::hintTitle() const {
  return hint_ ? agentTitle(*hint_) + QStringLiteral(" is on this Mac") : QString();
}

QString AskScreenModel::hintText() const {
  return hint_ ? QStringLiteral("Answer with ") + agentName(*hint_) +
                     QStringLiteral(
                         " for deeper answers. Vellamor shows what it would read "
                         "before anything leaves this Mac.")
               : QString();
}

QString AskScreenModel::hintButton() const {
  return hint_ ? QStringLiteral("Use ") + agentName(*hint_) : QString();
}

void AskScreenModel::refresh() {
  if (!appModel()) return;
  // Everything the job needs is captured by value, so it touches neither this object nor the
  // ledger while running on another thread.
  lookups_.start(
      [lookup = lookup_, settings = appModel()->ledger().workspace().settings] {
        Result result;
        const AskProvider chosen = AskVellamor::activeAskProvider(settings);
        // Apple Intelligence is the fallback and isn't itself checked. Claude with a key gives
        // Claude; Claude without one gives Apple Intelligence.
        result.shown =
            chosen != AskProvider::apple && lookup.configured(chosen) ? chosen : AskProvider::apple;
        // The status is asked for only when the caption will contain it.
        result.caption =
            caption(chosen, settings, chosen == AskProvider::apple ? lookup.appleStatus() : "");
        // Tests the shown source, not the chosen one, so a chosen source that isn't configured
        // also leads to a hint. The first installed agent in the lookup's order is offered.
        if (result.shown == AskProvider::apple) {
          const std::vector<AskProvider> agents = lookup.installedAgents();
          if (!agents.empty()) result.hint = agents.front();
        }
        return result;
      },
      [this](const Result& result) { apply(result); });
}

void AskScreenModel::apply(const Result& result) {
  // Ledger changes often lead to the same result, which must not signal. caption_ starts empty, so
  // the first result does signal, even when the shown source is still the default.
  if (result.shown == shown_ && result.caption == caption_ && result.hint == hint_) return;
  shown_ = result.shown;
  caption_ = result.caption;
  hint_ = result.hint;
  emit sourceChanged();
}

}  // namespace vellamor
