/*
 * Backs the screen that connects outside agents to the workspace. Each action (saving a project
 * connection, saving the Claude extension, copying, testing) reports through the one message_, so
 * the latest outcome replaces the one before. The extension save and the connection check run as
 * background jobs that return an Outcome, and their completions change the model. What comes from
 * the workspace, such as the write permission, the Ask note and the activity list, is refreshed in
 * follow(), once at construction and again on each ledger change.
 */
#include "app/screens/agents/AgentsModel.h"

#include <QBuffer>
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QLocale>

#include <exception>
#include <stdexcept>

#include "app/screens/agents/Reveal.h"
#include "app/shell/AppModel.h"
#include "app/shell/FilePanel.h"
#include "kit/agents/ClaudeExtension.h"
#include "kit/ask/AskVellamor.h"

namespace vellamor {

namespace fs = std::filesystem;

namespace {

// Starts as a plain Parts; the constructor fills in whichever members it needs and finds empty, so
// a caller of setDefaultParts() can replace just one of them.
AgentsModel::Parts& defaultParts() {
  static AgentsModel::Parts parts;
  return parts;
}

QString sentenceOf(const std::exception& error) { return QString::fromUtf8(error.what()); }

// The application's icon as PNG bytes; empty when there is none.
std::string pngOf(const QImage& image) {
  // A null image or a failed encoding both end as an empty string, so the extension save goes on
  // with no icon bytes instead of stopping here.
  if (image.isNull()) return {};
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, "PNG")) return {};
  return bytes.toStdString();
}

QImage applicationIcon() {
  const QIcon icon = QGuiApplication::windowIcon();
  if (icon.isNull()) return {};
  return icon.pixmap(512, 512).toImage();
}

// Throws instead of returning null because the delegating constructor needs a reference.
AppModel& sharedApp() {
  AppModel* app = AppModel::shared();
  if (app == nullptr) throw std::logic_error("The Agents screen needs the app model.");
  return *app;
}

}  // namespace

AgentsModel::AgentsModel(QObject* parent) : AgentsModel(sharedApp(), defaultParts(), parent) {}

// Fills the gaps in the parts first, since executable() is called right below and an empty
// std::function would throw. The first follow() call loads the present ledger; the connection then
// covers later changes.
AgentsModel::AgentsModel(AppModel& app, Parts parts, QObject* parent)
    : QObject(parent), app_(&app), parts_(std::move(parts)), checks_(this), saves_(this) {
  if (!parts_.executable) parts_.executable = AgentSetup::executablePath;
  // A fresh Parts supplies the check, so its default is defined in one place.
  if (!parts_.check) parts_.check = Parts().check;
  if (!parts_.icon) parts_.icon = applicationIcon;
  if (!parts_.reveal) parts_.reveal = revealInFileManager;
  if (parts_.temporaryFolder.empty()) parts_.temporaryFolder = fs::temp_directory_path();
  executable_ = QString::fromStdString(parts_.executable());
  follow(app.ledger());
  connect(&app, &AppModel::ledgerChanged, this, [this] {
    if (app_) follow(app_->ledger());
  });
}

AgentsModel::~AgentsModel() = default;

void AgentsModel::setDefaultParts(Parts parts) { defaultParts() = std::move(parts); }

QString AgentsModel::clientTitle(Client client) {
  switch (client) {
    case ClaudeCode:
      return QStringLiteral("Claude Code");
    case Codex:
      return QStringLiteral("Codex");
    case Gemini:
      return QStringLiteral("Gemini CLI");
    case ClaudeChat:
      return QStringLiteral("Claude chat");
  }
  return {};
}

QString AgentsModel::instructionsFor(Client client) {
  switch (client) {
    case ClaudeCode:
      return QStringLiteral(
          "Save the connection in the folder you open in Claude Code, then start a new session "
          "there and approve Vellamor.");
    case Codex:
      return QStringLiteral(
          "In Codex Settings \u2192 MCP servers, add a STDIO server named vellamor. Paste both "
          "fields, save, then type /mcp in a new chat.");
    case Gemini:
      return QStringLiteral(
          "Choose the project folder you use with Gemini CLI. Vellamor adds itself to "
          ".gemini/settings.json and keeps your other settings.");
    case ClaudeChat:
      return QStringLiteral(
          "Save the extension, then in the Claude app open Settings \u2192 Extensions \u2192 "
          "Advanced settings \u2192 Install Extension\u2026 and choose Vellamor.mcpb.");
  }
  return {};
}

// The Apple provider gets its own text about data staying on the Mac; for the others the note
// names the provider and where to change it.
QString AgentsModel::askNoteFor(AskProvider active) {
  if (active == AskProvider::apple) {
    return QStringLiteral(
        "Ask uses Apple Intelligence, which keeps everything on this Mac. Choosing an agent shows "
        "what it would read before anything is sent.");
  }
  return QStringLiteral("Ask uses ") +
         QString::fromUtf8(title(active).data(), title(active).size()) +
         QStringLiteral(". Change the model in Settings \u2192 Ask.");
}

// With 12 tools and writing allowed this reads "Vellamor offers 12 tools, allowed for reading and
// making changes."
QString AgentsModel::checkPassedMessage(std::size_t tools, bool agentsCanWrite) {
  return QStringLiteral("Connection check passed. Vellamor offers %1 tools, allowed for %2.")
      .arg(tools)
      .arg(agentsCanWrite ? QStringLiteral("reading and making changes")
                          : QStringLiteral("reading"));
}

void AgentsModel::setClient(Client client) {
  if (client == client_) return;
  client_ = client;
  emit clientChanged();
  // The message belonged to the client shown before, so it goes when the choice changes.
  setMessage({});
}

// The values are the enum's integers, listed in the order the choices should appear.
QVariantList AgentsModel::clientOptions() const {
  QVariantList options;
  for (Client client : {ClaudeCode, Codex, Gemini, ClaudeChat}) {
    options.append(QVariantMap{{QStringLiteral("value"), static_cast<int>(client)},
                               {QStringLiteral("title"), clientTitle(client)}});
  }
  return options;
}

// Saves in two steps: prepareProjectSave() works out the merged settings, and finishProjectSave()
// completes the save. When the merge would replace a different entry, the prepared save waits in
// pendingSave_ for answerReplace(); otherwise it is finished at once.
void AgentsModel::saveProjectConnection(bool forGemini, const QUrl& folder) {
  // A new choice of folder drops a question still open, so a late answer can't finish the earlier
  // save.
  pendingSave_.reset();
  try {
    AgentSetup::ProjectSave save =
        AgentSetup::prepareProjectSave(chosenPath(folder), forGemini, parts_.executable());
    if (save.merged.replacesDifferentEntry) {
      pendingSave_ = std::move(save);
      emit replaceConfirmationRequested();
      return;
    }
    setMessage(QString::fromStdString(AgentSetup::finishProjectSave(save)));
  } catch (const std::exception& error) {
    setMessage(sentenceOf(error));
  }
}

void AgentsModel::answerReplace(bool replace) {
  if (!pendingSave_) return;
  // Moved out and cleared before finishing, so answering twice can't save twice, even when
  // finishing throws. A refusal leaves the message as it was.
  const AgentSetup::ProjectSave save = std::move(*pendingSave_);
  pendingSave_.reset();
  if (!replace) return;
  try {
    setMessage(QString::fromStdString(AgentSetup::finishProjectSave(save)));
  } catch (const std::exception& error) {
    setMessage(sentenceOf(error));
  }
}

// Resolves the destination and gathers all inputs on the main thread, then packs the extension in
// the background.
void AgentsModel::saveClaudeExtension(const QUrl& destination) {
  if (saving_) return;
  fs::path target;
  try {
    // Done before setSaving(true), so a bad destination returns without leaving the model marked
    // as saving.
    target = chosenPath(destination);
  } catch (const std::exception& error) {
    setMessage(sentenceOf(error));
    return;
  }
  setSaving(true);
  // Rendered here and not in the job, because Qt's icons and pixmaps belong to the GUI thread; the
  // job gets plain PNG bytes.
  const std::string icon = pngOf(parts_.icon());
  const std::string executable = parts_.executable();
  const fs::path temporary = parts_.temporaryFolder;
  saves_.start(
      [target, icon, executable, temporary] {
        try {
          AgentSetup::saveClaudeExtension(target, executable, icon,
                                          AgentSetup::ExtensionInfo::fromBuild(), temporary);
          return Outcome{true, QString::fromStdString(target.string())};
        } catch (const std::exception& error) {
          return Outcome{false, sentenceOf(error)};
        }
      },
      [this, target](Outcome outcome) {
        // Comes first because the failure branch returns early, and saving_ must be cleared on
        // both ways out.
        setSaving(false);
        if (!outcome.ok) {
          setMessage(outcome.text);
          return;
        }
        // On success the outcome's text is the saved file's path, on failure the error sentence,
        // so it may go to reveal only after the check above.
        parts_.reveal(outcome.text);
        setMessage(
            QString::fromStdString(AgentSetup::extensionSavedSentence(target.filename().string())));
      });
}

void AgentsModel::copy(const QString& title, const QString& value) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  clipboard->clear();
  clipboard->setText(value);
  setMessage(title + QStringLiteral(" copied."));
}

void AgentsModel::testConnection() {
  if (testing_) return;
  setTesting(true);
  // Clearing the old text also makes a repeated result visible: setMessage() ignores an unchanged
  // text, so a second identical "passed" would otherwise send no signal.
  setMessage({});
  // The wording follows the setting as it was when the check started.
  const bool canWrite = agentsCanWrite_;
  const std::string executable = parts_.executable();
  // Copied for the job, which then needs nothing from the model while it runs.
  const auto check = parts_.check;
  checks_.start(
      [check, executable] {
        try {
          // The check returns the number of tools and reports failure by throwing, so reaching
          // this line's end means it passed.
          return Outcome{true, {}, check(executable)};
        } catch (const std::exception& error) {
          return Outcome{false, sentenceOf(error)};
        }
      },
      [this, canWrite](Outcome outcome) {
        setMessage(outcome.ok ? checkPassedMessage(outcome.tools, canWrite)
                              : QStringLiteral("Connection check failed. ") + outcome.text);
        setTesting(false);
      });
}

// Leaves agentsCanWrite_ alone: it changes in follow() when the ledger carries the new setting.
// The callback holds a QPointer because the write may end after the screen's model is gone.
void AgentsModel::setAgentsCanWrite(bool allowed) {
  if (!app_) return;
  app_->updateWorkspace(
      [allowed](Workspace& workspace) { workspace.settings.agentsCanWrite = allowed; },
      [model = QPointer<AgentsModel>(this)](bool written) {
        // A failed write is the app's alert; the switch goes back to what is stored.
        if (!written && model) emit model->agentsCanWriteChanged();
      });
}

// Compares each value with the one held and signals just the differences, so a ledger change that
// touches none of them stays quiet.
void AgentsModel::follow(const Ledger& ledger) {
  const Workspace& workspace = ledger.workspace();
  if (workspace.settings.agentsCanWrite != agentsCanWrite_) {
    agentsCanWrite_ = workspace.settings.agentsCanWrite;
    emit agentsCanWriteChanged();
  }
  const QString note = askNoteFor(AskVellamor::activeAskProvider(workspace.settings));
  if (note != askNote_) {
    askNote_ = note;
    emit askNoteChanged();
  }
  // Taken before setLog(), which replaces the rows the comparison below needs.
  const bool wasEmpty = activity_.rowCount() == 0;
  activity_.setLog(workspace.agentLog);
  // Counts the whole log, not the rows shown: with 1,200 entries the text says 1,200 in US English
  // while the list holds 100.
  const QString count = QLocale().toString(static_cast<qlonglong>(workspace.agentLog.size()));
  // The signal also covers a list that went from empty to filled or back, not just a new count
  // text.
  if (count != activityCount_ || wasEmpty != (activity_.rowCount() == 0)) {
    activityCount_ = count;
    emit activityCountChanged();
  }
}

// Callers need not compare first; an unchanged text sends no signal.
void AgentsModel::setMessage(const QString& message) {
  if (message == message_) return;
  message_ = message;
  emit messageChanged();
}

void AgentsModel::setTesting(bool testing) {
  if (testing == testing_) return;
  testing_ = testing;
  emit testingChanged();
}

void AgentsModel::setSaving(bool saving) {
  if (saving == saving_) return;
  saving_ = saving;
  emit savingChanged();
}

}  // namespace vellamor
