// AgentSkillSectionModel: the "Agent skill" section of the Agents screen, one row per
// agent (Claude Code, Codex, Gemini CLI) with where the app's skill is or would go, its
// state and the one action that fits: install, update, replace after a question, or
// nothing when it is in place.
//
// The rows are read from disk when the section is shown and whenever the application
// becomes active again, so changes made outside show up. An install runs on Qt's thread
// pool, one at a time for all rows; its outcome and a fresh reading arrive on the main
// thread. Main thread only.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "app/services/LatestOnlyJobs.h"
#include "kit/agents/AgentSkillInstaller.h"
#include "ui/models/RowListModel.h"

namespace vellamor {

// One agent's row as the section shows it.
struct AgentSkillRow {
  QString agent;  // the agent's raw value, the key
  QString name;
  QString subtitle;
  QString location;
  QString failure;  // the last install's error; empty when it went well
  bool dimmed = false;
  int control = 0;  // an AgentSkillSectionModel::Control
  QString installLabel;

  bool operator==(const AgentSkillRow&) const = default;
};

class AgentSkillSectionModel : public RowListModel<AgentSkillRow> {
  Q_OBJECT
  QML_ELEMENT

  // False when this build has no skill file.
  Q_PROPERTY(bool available READ available CONSTANT FINAL)
  Q_PROPERTY(bool busy READ busy NOTIFY busyChanged FINAL)
  Q_PROPERTY(
      bool installedThisSession READ installedThisSession NOTIFY installedThisSessionChanged FINAL)
  // Some agent has a skill folder to show.
  Q_PROPERTY(bool canShowInFolder READ canShowInFolder NOTIFY rowsRead FINAL)

 public:
  enum Control { Progress, Install, Update, Installed, DifferentSkill, Plugin };
  Q_ENUM(Control)

  // In the order of the roles.
  enum Role {
    AgentRole = Qt::UserRole + 1,
    NameRole,
    SubtitleRole,
    LocationRole,
    FailureRole,
    DimmedRole,
    ControlRole,
    InstallLabelRole,
  };

  struct Parts {
    // The installer; none when the build has no skill file.
    std::function<std::optional<AgentSkillInstaller>()> installer;
    // The home folder, shown as "~".
    std::filesystem::path home;
    // Shows a file in the file manager.
    std::function<void(const QString& path)> reveal;
  };

  // The section with the app's own skill, for this user.
  explicit AgentSkillSectionModel(QObject* parent = nullptr);
  explicit AgentSkillSectionModel(Parts parts, QObject* parent = nullptr);

  // The parts of every section QML creates from now on; nothing restores the real ones.
  static void setDefaultParts(Parts parts);
  // The app's skill file and licence from its resources.
  static std::optional<AgentSkillInstaller> bundledInstaller();

  static QString agentName(AgentSkillInstaller::Agent agent);

  bool available() const { return installer_.has_value(); }
  bool busy() const { return busy_.has_value(); }
  bool installedThisSession() const { return installedThisSession_; }
  bool canShowInFolder() const;

  // Reads every agent's status again.
  Q_INVOKABLE void refresh();
  // Installs (or updates) the skill for the row's agent; `replacing` allows replacing a
  // different skill and is only passed after the user agreed.
  Q_INVOKABLE void install(int row, bool replacing = false);
  // The row's "Replace…": asks through replaceRequested() first.
  Q_INVOKABLE void requestReplace(int row);
  Q_INVOKABLE void answerReplace(bool replace);
  // Shows the first skill folder's SKILL.md in the file manager.
  Q_INVOKABLE void showInFolder();

 signals:
  void busyChanged();
  void installedThisSessionChanged();
  void rowsRead();
  void replaceRequested();

 private:
  struct Outcome {
    AgentSkillInstaller::Agent agent;
    std::optional<QString> failure;
  };

  // Shows the rows of the statuses read last, announcing what changed.
  void showRows();
  QString displayPath(const std::filesystem::path& path) const;
  QString subtitle(const AgentSkillInstaller::Status& status) const;
  Control control(const AgentSkillInstaller::Status& status) const;

  std::optional<AgentSkillInstaller> installer_;
  Parts parts_;
  std::vector<AgentSkillInstaller::Status> statuses_;
  std::optional<AgentSkillInstaller::Agent> busy_;
  std::map<AgentSkillInstaller::Agent, QString> failures_;
  bool installedThisSession_ = false;
  std::optional<AgentSkillInstaller::Status> replacing_;
  LatestOnlyJobs<Outcome> installs_;
};

}  // namespace vellamor
