/*
 * Keeps a list of agents' skill states in step with the disk and runs installs from it. refresh()
 * replaces statuses_ with the installer's reading, showRows() builds the rows from those statuses
 * together with busy_ and failures_, and rowsRead() follows. install() marks one agent busy and
 * works on a copy of the installer off the main thread; its completion clears the mark and reads
 * the disk again. The question before a replacement passes through requestReplace() and
 * answerReplace(), with replacing_ holding its subject in between.
 */
#include "app/screens/agents/AgentSkillSectionModel.h"

#include <QFile>
#include <QGuiApplication>

#include <exception>

#include "app/screens/agents/Reveal.h"
#include "kit/platform/Paths.h"
#include "ui/base/QtText.h"

namespace vellamor {

namespace fs = std::filesystem;
using Agent = AgentSkillInstaller::Agent;
using Kind = AgentSkillInstaller::State::Kind;

namespace {

// Empty until setDefaultParts() is called; the constructor then falls back to realParts().
std::optional<AgentSkillSectionModel::Parts>& defaultParts() {
  static std::optional<AgentSkillSectionModel::Parts> parts;
  return parts;
}

// An unknown home folder becomes "/", which displayPath() leaves unshortened.
AgentSkillSectionModel::Parts realParts() {
  return {AgentSkillSectionModel::bundledInstaller, homeFolder().value_or("/"),
          revealInFileManager};
}

// A resource that can't be opened gives nullopt, while an empty one gives an empty string, so
// callers can tell the two apart.
std::optional<std::string> resource(const QString& name) {
  QFile file(name);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  return file.readAll().toStdString();
}

}  // namespace

// Copies the defaults, so a later setDefaultParts() leaves a section that already exists as it is.
AgentSkillSectionModel::AgentSkillSectionModel(QObject* parent)
    : AgentSkillSectionModel(defaultParts().value_or(realParts()), parent) {}

// The members are listed in the order of the Role enum and must stay in step with it. The agent's
// raw value is the row key, so a row keeps its identity when its state changes.
AgentSkillSectionModel::AgentSkillSectionModel(Parts parts, QObject* parent)
    : RowListModel(
          {member("agent", &AgentSkillRow::agent), member("name", &AgentSkillRow::name),
           member("subtitle", &AgentSkillRow::subtitle),
           member("location", &AgentSkillRow::location), member("failure", &AgentSkillRow::failure),
           member("dimmed", &AgentSkillRow::dimmed), member("control", &AgentSkillRow::control),
           member("installLabel", &AgentSkillRow::installLabel)},
          [](const AgentSkillRow& row) { return row.agent.toStdString(); }, parent),
      parts_(std::move(parts)),
      installs_(this) {
  // Asked for once here and not changed afterwards, which is what lets `available` be a constant
  // property. It must come before refresh(), which reads through it.
  if (parts_.installer) installer_ = parts_.installer();
  // Calling an empty std::function throws, so a missing reveal is filled in before showInFolder()
  // can use it.
  if (!parts_.reveal) parts_.reveal = revealInFileManager;
  refresh();
  // Skills installed or removed outside the app show when the user comes back.
  connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
          [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive) refresh();
          });
}

void AgentSkillSectionModel::setDefaultParts(Parts parts) { defaultParts() = std::move(parts); }

// A missing skill file means no installer at all; a missing licence is passed on as nullopt and
// does not stop the installer from being made.
std::optional<AgentSkillInstaller> AgentSkillSectionModel::bundledInstaller() {
  std::optional<std::string> skill = resource(QStringLiteral(":/vellamor/agents/AgentSkill.md"));
  if (!skill) return std::nullopt;
  return AgentSkillInstaller::forUser(
      std::move(*skill), resource(QStringLiteral(":/vellamor/agents/AgentSkill-LICENSE.txt")));
}

QString AgentSkillSectionModel::agentName(Agent agent) {
  switch (agent) {
    case Agent::claudeCode:
      return QStringLiteral("Claude Code");
    case Agent::codex:
      return QStringLiteral("Codex");
    case Agent::gemini:
      return QStringLiteral("Gemini CLI");
  }
  return {};
}

// Tests the same three kinds as showInFolder(), so it is true exactly when that method finds a
// folder. The two lists must change together. A skill that comes from a plugin does not count.
bool AgentSkillSectionModel::canShowInFolder() const {
  for (const auto& status : statuses_) {
    if (status.state.kind == Kind::installed || status.state.kind == Kind::updateAvailable ||
        status.state.kind == Kind::differentVersion) {
      return true;
    }
  }
  return false;
}

// The signal goes out last, so a listener that reads canShowInFolder() sees the new statuses.
// Without an installer the list is simply empty.
void AgentSkillSectionModel::refresh() {
  statuses_ = installer_ ? installer_->statuses() : std::vector<AgentSkillInstaller::Status>{};
  showRows();
  emit rowsRead();
}

// Works from memory without touching the disk, so install() can use it to show progress at once.
// An agent's failure text stays through later readings until its next install starts.
void AgentSkillSectionModel::showRows() {
  std::vector<AgentSkillRow> rows;
  rows.reserve(statuses_.size());
  for (const auto& status : statuses_) {
    const auto failure = failures_.find(status.agent);
    rows.push_back({
        qText(rawValue(status.agent)),
        agentName(status.agent),
        subtitle(status),
        QString::fromStdString(status.location.string()),
        failure == failures_.end() ? QString() : failure->second,
        installer_.has_value() && !status.agentFound && status.state.kind == Kind::notInstalled,
        static_cast<int>(control(status)),
        QStringLiteral("Install the Vellamor skill for ") + agentName(status.agent),
    });
  }
  setRows(std::move(rows));
}

void AgentSkillSectionModel::install(int row, bool replacing) {
  // One install at a time for the whole section: a second request is dropped, not queued, and so
  // is a row outside the list.
  if (!installer_ || busy_ || row < 0 || row >= static_cast<int>(statuses_.size())) return;
  const Agent agent = statuses_[static_cast<std::size_t>(row)].agent;
  failures_.erase(agent);
  // Set before showRows(), so the row already carries the Progress control while the install runs.
  busy_ = agent;
  emit busyChanged();
  showRows();
  // The worker gets its own copies and no pointer to the model, so it shares no state with the
  // main thread.
  const AgentSkillInstaller installer = *installer_;
  installs_.start(
      [installer, agent, replacing] {
        try {
          installer.install(agent, replacing);
          return Outcome{agent, std::nullopt};
        } catch (const std::exception& error) {
          // The error travels back as text, since failures_ may only be changed on the main
          // thread.
          return Outcome{agent, QString::fromUtf8(error.what())};
        }
      },
      [this](Outcome outcome) {
        if (outcome.failure) {
          failures_[outcome.agent] = *outcome.failure;
        } else if (!installedThisSession_) {
          // Set by the first install that succeeds and not cleared again, so the signal is sent at
          // most once per section.
          installedThisSession_ = true;
          emit installedThisSessionChanged();
        }
        // Cleared before refresh(), because control() would otherwise still answer Progress for
        // this agent in the rows being built.
        busy_.reset();
        emit busyChanged();
        refresh();
      });
}

void AgentSkillSectionModel::requestReplace(int row) {
  if (busy_ || row < 0 || row >= static_cast<int>(statuses_.size())) return;
  // Keeps the status and not the row number, as a refresh may replace the list while the question
  // is open.
  replacing_ = statuses_[static_cast<std::size_t>(row)];
  emit replaceRequested();
}

void AgentSkillSectionModel::answerReplace(bool replace) {
  if (!replacing_) return;
  const Agent agent = replacing_->agent;
  // Cleared before anything else happens, so a second answer finds no question and does nothing.
  replacing_.reset();
  if (!replace) return;
  // Finds the agent's present row again; if it is no longer listed, nothing is installed.
  for (std::size_t row = 0; row < statuses_.size(); ++row) {
    if (statuses_[row].agent == agent) install(static_cast<int>(row), true);
  }
}

void AgentSkillSectionModel::showInFolder() {
  for (const auto& status : statuses_) {
    if (status.state.kind == Kind::installed || status.state.kind == Kind::updateAvailable ||
        status.state.kind == Kind::differentVersion) {
      parts_.reveal(QString::fromStdString((status.location / "SKILL.md").string()));
      return;
    }
  }
}

QString AgentSkillSectionModel::displayPath(const fs::path& path) const {
  QString text = QString::fromStdString(path.string());
  const QString home = QString::fromStdString(parts_.home.string());
  // With "/Users/sam" as home, "/Users/sam/.codex" reads "~/.codex". A home of "/" is left out
  // because each slash in the path would turn into "~".
  if (!home.isEmpty() && home != QStringLiteral("/")) text.replace(home, QStringLiteral("~"));
  return text;
}

// The first case that fits wins: a plugin is named without a path, a missing agent comes before a
// shared folder, and the bare path is what remains.
QString AgentSkillSectionModel::subtitle(const AgentSkillInstaller::Status& status) const {
  if (status.state.kind == Kind::plugin) {
    return QStringLiteral("Claude plugin ") + QString::fromStdString(status.state.plugin);
  }
  const QString path = displayPath(status.location);
  if (status.state.kind == Kind::notInstalled && installer_ && !status.agentFound) {
    return QStringLiteral("Not found on this Mac \u00b7 ") + path;
  }
  if (status.shared) {
    // Names the other agent of the pair: Codex's row mentions Gemini CLI, and the other way round.
    return path + QStringLiteral(" \u00b7 shared with ") +
           (status.agent == Agent::codex ? QStringLiteral("Gemini CLI") : QStringLiteral("Codex"));
  }
  return path;
}

AgentSkillSectionModel::Control AgentSkillSectionModel::control(
    const AgentSkillInstaller::Status& status) const {
  // Comes before the state, which may still say notInstalled while the install runs. An empty
  // busy_ equals no agent.
  if (busy_ == status.agent) return Progress;
  switch (status.state.kind) {
    case Kind::notInstalled:
      return Install;
    case Kind::installed:
      return Installed;
    case Kind::updateAvailable:
      return Update;
    case Kind::differentVersion:
      return DifferentSkill;
    case Kind::plugin:
      return Plugin;
  }
  return Install;
}

}  // namespace vellamor
