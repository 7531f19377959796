// AskSettingsModel: the Ask section of the settings — the sentence that says what the
// current answer source sees and where a question goes, the model choice (pills for a
// local agent, a text field for the two key-based providers) and the API key of those
// two, which goes straight to the keychain and is never shown back: the section only
// knows whether one is stored. The source itself is switched only by the answer-source
// picker (AskSourceModel), and the agents' model choices are AskSourceChoice's.
//
// Main thread only; keychain reads and writes run off it. Follows the app model's ledger
// (the stored settings) and its keysVersion.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/services/LatestOnlyJobs.h"
#include "kit/model/Enums.h"
#include "kit/model/Settings.h"
#include "ui/models/RowListModel.h"

namespace vellamor {

class AppModel;
class Keychain;

// One model the current agent offers, as a pill.
struct AskModelPill {
  QString value;  // stored when chosen; "" is the agent's own default
  QString label;
  bool selected = false;

  bool operator==(const AskModelPill&) const = default;
};

class AskSettingsModel : public QObject {
  Q_OBJECT
  QML_ELEMENT

  // The source in effect (AskProvider's number; see ProviderMarks.h for QML's names).
  Q_PROPERTY(int source READ source NOTIFY sourceChanged FINAL)
  Q_PROPERTY(QString explainer READ explainer NOTIFY sourceChanged FINAL)
  Q_PROPERTY(bool showsModelPills READ showsModelPills NOTIFY sourceChanged FINAL)
  // "claude", "openai" or "" — which key row shows.
  Q_PROPERTY(QString keyProvider READ keyProvider NOTIFY sourceChanged FINAL)
  // Roles value, label, selected: a row per model of the current agent, in table order. A
  // choice announces only the rows whose mark moved, so the pills keep their focus.
  Q_PROPERTY(QAbstractListModel* modelPills READ modelPills CONSTANT FINAL)
  // The stored model of the key-based source, as typed.
  Q_PROPERTY(QString providerModel READ providerModel NOTIFY providerModelChanged FINAL)
  // A key for the key row's provider is in the keychain.
  Q_PROPERTY(bool keyStored READ keyStored NOTIFY keyStoredChanged FINAL)
  // The key field's placeholder: "Saved in Keychain", else "Claude API key" / "OpenAI API key".
  Q_PROPERTY(QString keyPlaceholder READ keyPlaceholder NOTIFY keyPlaceholderChanged FINAL)

 public:
  explicit AskSettingsModel(QObject* parent = nullptr);

  // A test's keychain; Keychain::shared() otherwise.
  void setKeychain(Keychain* keychain);

  int source() const { return static_cast<int>(source_); }
  QString explainer() const;
  bool showsModelPills() const { return isAgent(source_); }
  QString keyProvider() const;
  QAbstractListModel* modelPills() const { return pills_.get(); }
  const std::vector<AskModelPill>& pillRows() const { return pills_->rows(); }
  QString providerModel() const;
  bool keyStored() const { return keyStored_; }
  QString keyPlaceholder() const;

  // Stores the pill's value for the current agent ("" removes the entry).
  Q_INVOKABLE void chooseAgentModel(const QString& value);
  // Stores the model text of the key-based source as typed.
  Q_INVOKABLE void saveProviderModel(const QString& model);
  // Whether Save may run: the field holds more than blanks.
  Q_INVOKABLE bool canSaveKey(const QString& key) const;
  // Writes the trimmed key to the keychain; apiKeyStored() then clears the field.
  Q_INVOKABLE void saveAPIKey(const QString& key);

  // ---- Pure pieces ----
  static QString explainerText(AskProvider source, const std::vector<AskProvider>& installed,
                               const std::string& appleStatus);
  // The pills with the stored model marked; a stored model not in the table marks none.
  static std::vector<AskModelPill> pills(AskProvider agent, const Settings& settings);

 signals:
  void sourceChanged();
  void providerModelChanged();
  void keyStoredChanged();
  // The source or whether its key is stored moved.
  void keyPlaceholderChanged();
  void apiKeyStored();

 private:
  void readWorkspace();
  void checkKey();
  void setKeyStored(bool stored);
  Keychain& keychain() const;

  QPointer<AppModel> model_;
  Keychain* keychain_ = nullptr;
  AskProvider source_ = AskProvider::apple;
  std::vector<AskProvider> installed_;
  Settings settings_;
  std::unique_ptr<RowListModel<AskModelPill>> pills_;
  bool keyStored_ = false;
  // Whether the key row's provider has a key; only the latest question counts.
  LatestOnlyJobs<bool> keyChecks_{this};
};

}  // namespace vellamor
