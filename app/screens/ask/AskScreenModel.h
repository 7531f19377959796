// AskScreenModel: what the Ask page says about who answers: the title and mark of the
// source that will really answer, the caption about the chosen source, and the hint that
// offers an installed coding-agent tool while Apple Intelligence answers.
//
// The chosen source is the settings' active provider; it is shown only when it has what it
// needs (a key, an installed tool), else Apple Intelligence is shown. Finding that out may
// read the keychain, so it runs off the main thread and the properties follow when it
// comes back. Main thread only; properties notify only on change.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

#include "app/services/LatestOnlyJobs.h"
#include "app/shell/AppModel.h"
#include "app/shell/PageModel.h"
#include "kit/model/Enums.h"
#include "kit/model/Settings.h"

namespace vellamor {

class AskScreenModel : public vellamor::PageModel {
  Q_OBJECT
  QML_ELEMENT

  // "Ask Apple Intelligence", "Ask Claude" …
  Q_PROPERTY(QString title READ title NOTIFY sourceChanged FINAL)
  Q_PROPERTY(QString caption READ caption NOTIFY sourceChanged FINAL)
  // The shown source as an AskProvider value of the interface kit.
  Q_PROPERTY(int shownProvider READ shownProviderValue NOTIFY sourceChanged FINAL)
  Q_PROPERTY(bool showHint READ showHint NOTIFY sourceChanged FINAL)
  // The hinted agent as an AskProvider value, its lines and its button.
  Q_PROPERTY(int hintAgent READ hintAgentValue NOTIFY sourceChanged FINAL)
  Q_PROPERTY(QString hintTitle READ hintTitle NOTIFY sourceChanged FINAL)
  Q_PROPERTY(QString hintText READ hintText NOTIFY sourceChanged FINAL)
  Q_PROPERTY(QString hintButton READ hintButton NOTIFY sourceChanged FINAL)
  // The questions offered while the conversation is empty, in order.
  Q_PROPERTY(QStringList starterQuestions READ starterQuestions CONSTANT FINAL)

 public:
  // What the page needs to know beyond the settings; slow parts run off the main thread.
  struct Lookup {
    std::function<std::vector<AskProvider>()> installedAgents;
    std::function<bool(AskProvider)> configured;
    std::function<std::string()> appleStatus;
  };

  // The live app model and the assistant's own answers.
  explicit AskScreenModel(QObject* parent = nullptr);
  AskScreenModel(AppModel* appModel, Lookup lookup, QObject* parent = nullptr);
  ~AskScreenModel() override;

  QString title() const;
  QString caption() const { return caption_; }
  AskProvider shownProvider() const { return shown_; }
  int shownProviderValue() const;
  bool showHint() const { return hint_.has_value(); }
  int hintAgentValue() const;
  QString hintTitle() const;
  QString hintText() const;
  QString hintButton() const;
  static QStringList starterQuestions();

  // Looks again (also on every ledger change and when the keys change).
  void refresh() override;

  // ---- The rules, pure ----

  // The title for the shown source.
  static QString title(AskProvider shown);
  // The caption for the chosen source (configured or not).
  static QString caption(AskProvider chosen, const Settings& settings,
                         const std::string& appleStatus);
  // The agent's title and the name its hint uses ("Claude Code" and "Claude").
  static QString agentTitle(AskProvider agent);
  static QString agentName(AskProvider agent);

 signals:
  void sourceChanged();

 protected:
  void follow(AppModel& model) override;

 private:
  struct Result {
    AskProvider shown = AskProvider::apple;
    QString caption;
    std::optional<AskProvider> hint;
  };
  void apply(const Result& result);

  Lookup lookup_;
  AskProvider shown_ = AskProvider::apple;
  QString caption_;
  std::optional<AskProvider> hint_;
  // An older answer never replaces a newer one.
  LatestOnlyJobs<Result> lookups_{this};
};

}  // namespace vellamor
