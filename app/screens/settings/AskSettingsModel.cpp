/*
 * Backs the settings for where answers come from: the explaining text, the model choices of an
 * agent, the model name of a key-based provider, and that provider's API key. readWorkspace copies
 * the settings from the ledger into members and signals what moved; the setters write only to the
 * workspace and leave those members alone, so a change shows once the ledger is read again. The
 * key takes a separate path: it is written to and read from the keychain off the main thread, and
 * only a flag saying whether one is stored is kept here.
 */
#include "app/screens/settings/AskSettingsModel.h"

#include <utility>

#include "app/screens/asksource/AskSourceChoice.h"
#include "app/shell/AppModel.h"
#include "kit/ask/AskVellamor.h"
#include "kit/platform/Keychain.h"
#include "ui/base/QtText.h"

namespace vellamor {

namespace {

// Only the two providers used with an API key have a keychain item. For the others nullopt tells
// saveAPIKey to do nothing and checkKey to report no key.
std::optional<Keychain::Item> keyItem(AskProvider provider) {
  if (provider == AskProvider::claude) return Keychain::Item::claudeKey();
  if (provider == AskProvider::openai) return Keychain::Item::openAIKey();
  return std::nullopt;
}

}  // namespace

AskSettingsModel::AskSettingsModel(QObject* parent)
    : QObject(parent),
      model_(AppModel::shared()),
      pills_(std::make_unique<RowListModel<AskModelPill>>(
          std::vector<RowListModel<AskModelPill>::Role>{
              RowListModel<AskModelPill>::member("value", &AskModelPill::value),
              RowListModel<AskModelPill>::member("label", &AskModelPill::label),
              RowListModel<AskModelPill>::member("selected", &AskModelPill::selected),
          },
          [](const AskModelPill& pill) { return pill.value.toStdString(); })) {
  // Without an app model nothing is read or connected, which is why readWorkspace can use model_
  // unchecked while the public setters test it first.
  if (model_) {
    readWorkspace();
    connect(model_, &AppModel::ledgerChanged, this, &AskSettingsModel::readWorkspace);
    connect(model_, &AppModel::keysVersionChanged, this, &AskSettingsModel::checkKey);
  }
  // Once the creator has handed in its keychain.
  QMetaObject::invokeMethod(this, &AskSettingsModel::checkKey, Qt::QueuedConnection);
}

void AskSettingsModel::setKeychain(Keychain* keychain) { keychain_ = keychain; }

// The keychain handed in wins; the shared one is the fallback. It is not owned here, and jobs keep
// a bare pointer to it, so it must outlive them.
Keychain& AskSettingsModel::keychain() const { return keychain_ ? *keychain_ : Keychain::shared(); }

void AskSettingsModel::readWorkspace() {
  const Settings settings = model_->ledger().workspace().settings;
  const AskProvider source = AskVellamor::activeAskProvider(settings);
  std::vector<AskProvider> installed = AskVellamor::installedAgents();
  // The comparisons need the old members, so all three flags are worked out before the assignments
  // below. A change in the installed agents counts as a moved source because the explainer depends
  // on that list.
  const bool sourceMoved = source != source_ || installed != installed_;
  const bool pillsMoved = sourceMoved || settings.agentModels != settings_.agentModels;
  const bool modelMoved = sourceMoved || settings.claudeModel != settings_.claudeModel ||
                          settings.openAIModel != settings_.openAIModel;
  source_ = source;
  installed_ = std::move(installed);
  settings_ = settings;
  // Signals follow the assignments, so handlers read the new state. A new source may use another
  // keychain item or none, hence the fresh key check.
  if (sourceMoved) {
    emit sourceChanged();
    emit keyPlaceholderChanged();
    checkKey();
  }
  // A new source brings other options even when the stored models are the same, which is why
  // pillsMoved includes sourceMoved.
  if (pillsMoved) pills_->setRows(pills(source_, settings_));
  if (modelMoved) emit providerModelChanged();
}

QString AskSettingsModel::keyProvider() const {
  if (source_ == AskProvider::claude) return QStringLiteral("claude");
  if (source_ == AskProvider::openai) return QStringLiteral("openai");
  return {};
}

QString AskSettingsModel::explainer() const {
  return explainerText(source_, installed_, AskVellamor::appleStatus());
}

// Takes its inputs as arguments and reads no members, so each wording can be produced without a
// model. The switch has no default; the two key-based providers break out of it to the shared text
// at the end.
QString AskSettingsModel::explainerText(AskProvider source,
                                        const std::vector<AskProvider>& installed,
                                        const std::string& appleStatus) {
  switch (source) {
    case AskProvider::apple: {
      QString sentence = QStringLiteral("Apple Intelligence: ") +
                         QString::fromStdString(appleStatus) +
                         QStringLiteral(". Nothing leaves this Mac.");
      // The array's order is the preference: with Codex and Gemini both installed, only Codex is
      // named.
      for (AskProvider agent : {AskProvider::claudeCode, AskProvider::codex, AskProvider::gemini}) {
        if (std::find(installed.begin(), installed.end(), agent) != installed.end()) {
          return sentence + QStringLiteral(" To answer with ") + qText(title(agent)) +
                 QStringLiteral(", choose it above. Vellamor asks before sending anything.");
        }
      }
      return sentence + QStringLiteral(
                            " Install Claude Code or Codex and sign in to answer with a smarter "
                            "model.");
    }
    case AskProvider::claudeCode:
    case AskProvider::codex:
      return qText(title(source)) +
             QStringLiteral(
                 " answers with your own sign-in and the model you pick. It reads your "
                 "numbers through Vellamor's tools on this Mac and can't change "
                 "anything. Your question goes to ") +
             (source == AskProvider::claudeCode ? QStringLiteral("Anthropic")
                                                : QStringLiteral("OpenAI")) +
             QStringLiteral(" under your account.");
    case AskProvider::gemini:
      return QStringLiteral(
          "Gemini answers through Antigravity with your own Google sign-in and the model you "
          "pick. It gets a summary of your numbers, has no tools, and can't change anything. "
          "Your question goes to Google under your account.");
    case AskProvider::claude:
    case AskProvider::openai:
      break;
  }
  return QStringLiteral(
      "Your question and a short summary of your numbers go straight to the provider with your "
      "key. Vellamor has no server.");
}

std::vector<AskModelPill> AskSettingsModel::pills(AskProvider agent, const Settings& settings) {
  // Empty when no model was chosen for this agent. Optionals compare equal when both are empty, so
  // the option without a value is then the selected one.
  const std::optional<std::string> stored = settings.model(agent);
  std::vector<AskModelPill> list;
  for (const AskSourceChoice::ModelOption& option : AskSourceChoice::agentModelOptions(agent)) {
    // An option without a value becomes an empty string in the pill; chooseAgentModel reads that
    // empty string back as "no choice stored".
    list.push_back({QString::fromStdString(option.value.value_or("")),
                    QString::fromStdString(option.label), option.value == stored});
  }
  return list;
}

QString AskSettingsModel::providerModel() const {
  if (source_ == AskProvider::claude) return QString::fromStdString(settings_.claudeModel);
  if (source_ == AskProvider::openai) return QString::fromStdString(settings_.openAIModel);
  return {};
}

QString AskSettingsModel::keyPlaceholder() const {
  if (keyStored_) return QStringLiteral("Saved in Keychain");
  return source_ == AskProvider::openai ? QStringLiteral("OpenAI API key")
                                        : QStringLiteral("Claude API key");
}

void AskSettingsModel::chooseAgentModel(const QString& value) {
  if (!model_ || !isAgent(source_)) return;
  const std::string key(rawValue(source_));
  model_->updateWorkspace([key, value = value.toStdString()](Workspace& workspace) {
    // The map is itself optional, so a missing one starts out empty. Only this agent's key is
    // touched and the choices for other agents are kept.
    auto models = workspace.settings.agentModels.value_or(std::map<std::string, std::string>());
    // Erases the choice rather than storing an empty name, so the lookup in pills finds nothing
    // and selects the option without a value.
    if (value.empty()) {
      models.erase(key);
    } else {
      models.insert_or_assign(key, value);
    }
    workspace.settings.agentModels = std::move(models);
  });
}

void AskSettingsModel::saveProviderModel(const QString& model) {
  if (!model_) return;
  // Copied now and captured by value, so the write goes to the provider shown when the text was
  // typed, even if the source changes before it runs.
  const AskProvider source = source_;
  if (source != AskProvider::claude && source != AskProvider::openai) return;
  // Ordered writes: each keystroke lands after the one before it.
  model_->updateWorkspace([source, model = model.toStdString()](Workspace& workspace) {
    if (source == AskProvider::claude) {
      workspace.settings.claudeModel = model;
    } else {
      workspace.settings.openAIModel = model;
    }
  });
}

bool AskSettingsModel::canSaveKey(const QString& key) const { return !key.trimmed().isEmpty(); }

void AskSettingsModel::saveAPIKey(const QString& key) {
  const std::optional<Keychain::Item> item = keyItem(source_);
  // A blank save would store an empty key and still say "Saved in Keychain".
  if (!item || !canSaveKey(key)) return;
  Keychain* keys = &keychain();
  // A guarded pointer: it turns null if the app model is destroyed before the outcome arrives, and
  // the callback tests it each time.
  QPointer<AppModel> target(model_);
  runOffMain(
      this,
      [keys, item = *item, value = key.trimmed().toStdString()]() mutable {
        // Wipes the job's copy of the key when the scope ends, after the write and also if the
        // write throws. The lambda is mutable so that the captured string can be overwritten.
        struct Wipe {
          std::string& value;
          ~Wipe() { wipeSecret(value); }
        } wipe{value};
        keys->write(value, item);
      },
      [this, target](JobOutcome<Done> outcome) {
        // A failed write shows its message and stops here: no stored signal, no new version, and
        // the key flag stays as it was.
        if (!outcome.ok()) {
          if (target) target->setMessage(QString::fromStdString(outcome.failure()));
          return;
        }
        emit apiKeyStored();
        // The raised version tells whoever watches the app model's keys that one has changed.
        if (target) target->setKeysVersion(target->keysVersion() + 1);
        // Called directly too, so the flag is refreshed even when there is no app model to
        // announce the change.
        checkKey();
      });
}

void AskSettingsModel::checkKey() {
  const std::optional<Keychain::Item> item = keyItem(source_);
  if (!item) {
    // The source or the key moved: no answer still out counts.
    keyChecks_.discardRunning();
    setKeyStored(false);
    return;
  }
  keyChecks_.start(
      [keys = &keychain(), item = *item] { return keys->read(item).has_value(); },
      [this](JobOutcome<bool> outcome) { setKeyStored(outcome.ok() && outcome.result()); });
}

void AskSettingsModel::setKeyStored(bool stored) {
  if (stored == keyStored_) return;
  keyStored_ = stored;
  emit keyStoredChanged();
  // The placeholder's wording depends on the flag, so both properties change together.
  emit keyPlaceholderChanged();
}

}  // namespace vellamor
