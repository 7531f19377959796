// AskSourceModel: the answer-source picker's model and the one way screens switch who
// answers Ask questions. The list holds the sources that can be chosen right now
// (AskSourceChoice::options) with the current one marked; the current source is the
// settings' active provider, so a chosen agent whose tool went missing shows as Apple
// Intelligence.
//
// Switching (switchSource) to anything but Apple Intelligence first opens the consent
// question (consentOpen with its four texts); only acceptConsent() writes. Choosing the
// current source does nothing. The write goes through the app model (a store update off
// the main thread, then a reload that moves the mark); a failed write becomes the app
// model's message.
//
// Main thread only. The list and `current` follow the app model's ledger.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

#include "app/shell/AppModel.h"
#include "kit/model/Enums.h"
#include "ui/models/RowListModel.h"

namespace vellamor {

// One source the picker offers.
struct AskSourceRow {
  AskProvider provider = AskProvider::apple;
  bool current = false;

  bool operator==(const AskSourceRow&) const = default;
};

class AskSourceModel : public RowListModel<AskSourceRow> {
  Q_OBJECT
  QML_ELEMENT

  // The app model to follow; the live one unless set.
  Q_PROPERTY(
      vellamor::AppModel* appModel READ appModel WRITE setAppModel NOTIFY appModelChanged FINAL)
  // The current source as an AskProvider value of the interface kit.
  Q_PROPERTY(int current READ currentValue NOTIFY currentChanged FINAL)
  Q_PROPERTY(bool consentOpen READ consentOpen NOTIFY consentChanged FINAL)
  Q_PROPERTY(QString consentMessage READ consentMessage NOTIFY consentChanged FINAL)
  Q_PROPERTY(QString consentDetail READ consentDetail NOTIFY consentChanged FINAL)
  Q_PROPERTY(QString consentAccept READ consentAccept NOTIFY consentChanged FINAL)
  Q_PROPERTY(QString consentDecline READ consentDecline NOTIFY consentChanged FINAL)

 public:
  // In the order of the roles; Qt::DisplayRole is the title.
  enum Role {
    ProviderRole = Qt::UserRole + 1,  // AskProvider value of the interface kit
    TitleRole,                        // "Apple Intelligence", "Claude Code" …
    RawRole,                          // the stored raw value, "claude-code"
    CurrentRole,                      // the option is the current source
  };

  using InstalledAgents = std::function<std::vector<AskProvider>()>;

  // The live app model and the assistant's installed-agents hook.
  explicit AskSourceModel(QObject* parent = nullptr);
  AskSourceModel(AppModel* appModel, InstalledAgents installed, QObject* parent = nullptr);

  AppModel* appModel() const { return appModel_; }
  void setAppModel(AppModel* model);

  AskProvider current() const { return current_; }
  int currentValue() const;
  std::vector<AskProvider> options() const;
  bool consentOpen() const { return pending_.has_value(); }
  QString consentMessage() const;
  QString consentDetail() const;
  QString consentAccept() const;
  QString consentDecline() const;

  // An option's action: switches from the current source to `provider`.
  Q_INVOKABLE void choose(int provider);
  // Switches to `target` from `from` (both AskProvider values of the interface kit):
  // nothing when they are equal, at once for Apple Intelligence, else after consent.
  Q_INVOKABLE void switchSource(int target, int from);
  void switchSource(AskProvider target, AskProvider from);
  Q_INVOKABLE void acceptConsent();
  Q_INVOKABLE void declineConsent();
  // Rereads the settings and the installed agents (also on every ledger change).
  Q_INVOKABLE void refresh();

 signals:
  void appModelChanged();
  void currentChanged();
  void consentChanged();

 private:
  struct Pending {
    AskProvider target;
    AskProvider from;
  };

  void write(AskProvider target);

  QPointer<AppModel> appModel_;
  InstalledAgents installed_;
  QMetaObject::Connection ledgerConnection_;
  AskProvider current_ = AskProvider::apple;
  std::optional<Pending> pending_;
};

}  // namespace vellamor
