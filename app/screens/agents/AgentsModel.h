// AgentsModel: the Agents screen's state and actions. The user picks an agent and gets its
// way of connecting (a project file for Claude Code and Gemini CLI, the command to paste
// into Codex, the extension package for the Claude app), checks the connection, lets agents
// make changes or not, sees who answers Ask, and reads what agents changed.
//
// A fresh model comes with every visit of the screen: Claude Code chosen, no message, no
// check running. It reads the app model's current ledger and follows its reloads. The
// connection check, the extension build and the access change run on Qt's thread pool; their
// outcome arrives on the main thread. Main thread only; properties notify only on change.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantList>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "app/screens/agents/AgentActivityModel.h"
#include "app/services/LatestOnlyJobs.h"
#include "kit/agents/AgentSetup.h"
#include "kit/agents/ConnectionCheck.h"
#include "kit/model/Enums.h"

namespace vellamor {

class AppModel;
class Ledger;

class AgentsModel : public QObject {
  Q_OBJECT
  QML_ELEMENT

  Q_PROPERTY(Client client READ client WRITE setClient NOTIFY clientChanged FINAL)
  Q_PROPERTY(QVariantList clientOptions READ clientOptions CONSTANT FINAL)
  Q_PROPERTY(QString instructions READ instructions NOTIFY clientChanged FINAL)
  // The one line of feedback under the connect controls; empty for none.
  Q_PROPERTY(QString message READ message NOTIFY messageChanged FINAL)
  Q_PROPERTY(bool testing READ testing NOTIFY testingChanged FINAL)
  Q_PROPERTY(bool saving READ saving NOTIFY savingChanged FINAL)
  // The program the agents start, as Codex's "Command" field wants it.
  Q_PROPERTY(QString executablePath READ executablePath CONSTANT FINAL)
  Q_PROPERTY(bool agentsCanWrite READ agentsCanWrite NOTIFY agentsCanWriteChanged FINAL)
  Q_PROPERTY(QString askNote READ askNote NOTIFY askNoteChanged FINAL)
  Q_PROPERTY(QString activityCount READ activityCount NOTIFY activityCountChanged FINAL)
  Q_PROPERTY(bool activityEmpty READ activityEmpty NOTIFY activityCountChanged FINAL)
  Q_PROPERTY(vellamor::AgentActivityModel* activity READ activity CONSTANT FINAL)

 public:
  enum Client { ClaudeCode, Codex, Gemini, ClaudeChat };
  Q_ENUM(Client)

  // What the model runs on besides the app model; tests give their own.
  struct Parts {
    // The program the connection entries and the check start.
    std::function<std::string()> executable = AgentSetup::executablePath;
    // The connection check (a pool thread).
    std::function<std::size_t(const std::string&)> check = [](const std::string& executable) {
      return AgentSetup::checkConnection(executable);
    };
    // The application's icon; a null image fails the extension save.
    std::function<QImage()> icon;
    // Shows a saved file in the file manager.
    std::function<void(const QString& path)> reveal;
    // Where the extension is staged; the system's temporary folder when empty.
    std::filesystem::path temporaryFolder;
  };

  // A model over the shared app model with the parts set by setDefaultParts().
  explicit AgentsModel(QObject* parent = nullptr);
  AgentsModel(AppModel& app, Parts parts, QObject* parent = nullptr);
  ~AgentsModel() override;

  // The parts of every model QML creates from now on.
  static void setDefaultParts(Parts parts);

  static QString clientTitle(Client client);
  static QString instructionsFor(Client client);
  // The sentence under the answer-source picker for the provider that really answers.
  static QString askNoteFor(AskProvider active);
  // The check's outcome as the screen says it.
  static QString checkPassedMessage(std::size_t tools, bool agentsCanWrite);

  Client client() const { return client_; }
  void setClient(Client client);
  QVariantList clientOptions() const;
  QString instructions() const { return instructionsFor(client_); }
  QString message() const { return message_; }
  bool testing() const { return testing_; }
  bool saving() const { return saving_; }
  QString executablePath() const { return executable_; }
  bool agentsCanWrite() const { return agentsCanWrite_; }
  QString askNote() const { return askNote_; }
  QString activityCount() const { return activityCount_; }
  bool activityEmpty() const { return activity_.rowCount() == 0; }
  AgentActivityModel* activity() { return &activity_; }

  // Writes the connection into the chosen project folder (Claude Code, or Gemini CLI). A
  // different existing entry is not replaced before replaceConfirmationRequested() is
  // answered through answerReplace().
  Q_INVOKABLE void saveProjectConnection(bool forGemini, const QUrl& folder);
  Q_INVOKABLE void answerReplace(bool replace);
  // Builds the Claude extension and saves it where the user chose.
  Q_INVOKABLE void saveClaudeExtension(const QUrl& destination);
  // Puts the value on the clipboard and says so.
  Q_INVOKABLE void copy(const QString& title, const QString& value);
  Q_INVOKABLE void testConnection();
  // Stores whether agents may make changes; the switch follows once the ledger reloads.
  Q_INVOKABLE void setAgentsCanWrite(bool allowed);

 signals:
  void clientChanged();
  void messageChanged();
  void testingChanged();
  void savingChanged();
  void agentsCanWriteChanged();
  void askNoteChanged();
  void activityCountChanged();
  // A project already has a different Vellamor entry: ask before replacing it.
  void replaceConfirmationRequested();

 private:
  struct Outcome {
    bool ok = false;
    QString text;
    std::size_t tools = 0;
  };

  void follow(const Ledger& ledger);
  void setMessage(const QString& message);
  void setTesting(bool testing);
  void setSaving(bool saving);

  QPointer<AppModel> app_;
  Parts parts_;
  Client client_ = ClaudeCode;
  QString message_;
  bool testing_ = false;
  bool saving_ = false;
  QString executable_;
  bool agentsCanWrite_ = false;
  QString askNote_;
  QString activityCount_;
  AgentActivityModel activity_;
  std::optional<AgentSetup::ProjectSave> pendingSave_;
  LatestOnlyJobs<Outcome> checks_;
  LatestOnlyJobs<Outcome> saves_;
};

}  // namespace vellamor
