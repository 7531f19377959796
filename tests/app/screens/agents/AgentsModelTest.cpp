// The Agents screen's model without drawing: its fresh start, the feedback line, the
// connection check's sentences, the project and extension saves, the access switch through
// the store, the Ask note and the activity list, over the Agents test workspace.
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>

#include "app/screens/agents/AgentsModel.h"
#include "app/shell/AppModel.h"
#include "kit/agents/AgentSetup.h"
#include "kit/ask/AskVellamor.h"
#include "kit/store/WorkspaceStore.h"
#include "tests/app/screens/agents/AgentsWorkspace.h"
#include "tests/support/qt/UnitTestMain.h"

using namespace vellamor;

namespace {

// Never started here, since the bench replaces the check. Only its text matters, in the fields and
// in saved configurations.
const std::string program = "/opt/vellamor/bin/vellamor";

// A model on its own copy of the test workspace with a stand-in check and reveal.
struct Bench {
  // Holds the workspace, while `files` holds the projects, saved extensions and the model's
  // temporary folder. Both come before the models, so they are removed after them.
  QTemporaryDir folder;
  QTemporaryDir files;
  std::unique_ptr<AppModel> app;
  // Declared after `app` because it is built on a reference to it and so has to be destroyed
  // first.
  std::unique_ptr<AgentsModel> agents;
  // Looked up each time a check runs, so a test can swap it after the bench is built. The default
  // answers with 22 tools.
  std::function<std::size_t(const std::string&)> check = [](const std::string&) {
    return std::size_t{22};
  };
  // Atomic because the check writes it from another thread while the test reads it on the main
  // one.
  std::atomic<bool> checkedOnMainThread{false};
  QStringList revealed;
  QImage icon{16, 16, QImage::Format_ARGB32};

  // `change` edits the stored workspace before any model sees it, so a test can choose the
  // settings and the log the screen starts with.
  explicit Bench(const std::function<void(Workspace&)>& change = {}) {
    testing::writeAgentsWorkspace(folder.path().toStdString());
    // Has to come before AppModel is made, so that the first load already includes the change.
    if (change) WorkspaceStore(folder.path().toStdString()).update(change);
    app = std::make_unique<AppModel>(folder.path().toStdString(), [](std::string_view) {});
    // A new QImage has undefined pixels until it is filled.
    icon.fill(Qt::darkGreen);
    AgentsModel::Parts parts;
    parts.executable = [] { return program; };
    parts.check = [this](const std::string& executable) {
      // Noted before the check is called, so the thread is recorded even when the check throws.
      checkedOnMainThread = QThread::currentThread() == qApp->thread();
      return check(executable);
    };
    // Returns the member as it is at the time of the call, so a test can later take the icon away.
    parts.icon = [this] { return icon; };
    parts.reveal = [this](const QString& path) { revealed << path; };
    // A folder of its own, so a test can see whether a save left anything behind in it.
    parts.temporaryFolder = files.filePath(QStringLiteral("tmp")).toStdString();
    QDir().mkpath(files.filePath(QStringLiteral("tmp")));
    agents = std::make_unique<AgentsModel>(*app, parts);
  }

  // Waits for the model's message to become something other than `before`.
  bool messageChanges(const QString& before = {}) {
    return QTest::qWaitFor([&] { return agents->message() != before; }, testing::asyncTimeout);
  }
  // Makes an empty project folder. Its name matters, because the model's messages repeat it, as in
  // "Saved to budget/.mcp.json."
  std::filesystem::path project(const QString& name) {
    QDir(files.path()).mkpath(name);
    return files.filePath(name).toStdString();
  }
};

// A missing file reads as empty text, so a search in it fails the check in the normal way.
QString readText(const std::filesystem::path& path) {
  QFile file(QString::fromStdString(path.string()));
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

}  // namespace

class AgentsModelTest : public QObject {
  Q_OBJECT

 private slots:
  void startsOnClaudeCodeWithNothingSaid() {
    Bench bench;
    QCOMPARE(bench.agents->client(), AgentsModel::ClaudeCode);
    QCOMPARE(bench.agents->message(), QString());
    QVERIFY(!bench.agents->testing());
    QCOMPARE(bench.agents->executablePath(), QString::fromStdString(program));
    // Four clients are offered, and Claude chat is the last, at index 3.
    QCOMPARE(bench.agents->clientOptions().size(), 4);
    QCOMPARE(bench.agents->clientOptions().at(3).toMap().value("title").toString(),
             QString("Claude chat"));
  }

  void copyingSaysSoAndAClientChangeClearsIt() {
    Bench bench;
    bench.agents->setClient(AgentsModel::Codex);
    // The instructions follow the client, so this text appears only after the switch to Codex.
    QCOMPARE(bench.agents->instructions(),
             QString("In Codex Settings \u2192 MCP servers, add a STDIO server named vellamor. "
                     "Paste both fields, save, then type /mcp in a new chat."));
    // The first argument only names the value in the message. The second is what goes on the
    // clipboard.
    bench.agents->copy("Command", bench.agents->executablePath());
    QCOMPARE(bench.agents->message(), QString("Command copied."));
    QCOMPARE(QGuiApplication::clipboard()->text(), QString::fromStdString(program));
    // Made after the copy, so the copy's own message change is not counted.
    QSignalSpy cleared(bench.agents.get(), &AgentsModel::messageChanged);
    bench.agents->setClient(AgentsModel::Codex);  // the same client: nothing changes
    QCOMPARE(cleared.count(), 0);
    bench.agents->setClient(AgentsModel::Gemini);
    QCOMPARE(bench.agents->message(), QString());
  }

  void checkSentences_data() {
    QTest::addColumn<bool>("canWrite");
    QTest::addColumn<int>("outcome");  // tools listed, or -1 no answer, -2 launch failure
    QTest::addColumn<QString>("message");
    QTest::newRow("reading") << false << 22
                             << "Connection check passed. Vellamor offers 22 tools, allowed for "
                                "reading.";
    // Same count as the row above, but another ending: the number comes from the check, and the
    // words about access from the workspace setting.
    QTest::newRow("changes") << true << 22
                             << "Connection check passed. Vellamor offers 22 tools, allowed for "
                                "reading and making changes.";
    // No tools still passes. An answer decides success, not how many tools it lists.
    QTest::newRow("none") << false << 0
                          << "Connection check passed. Vellamor offers 0 tools, allowed for "
                             "reading.";
    QTest::newRow("noAnswer") << false << -1
                              << "Connection check failed. Vellamor didn\u2019t answer. Quit and "
                                 "reopen it, then try again.";
    // The error's own text follows "Connection check failed. " unchanged. A missing answer, in the
    // row above, gets a sentence from the model instead.
    QTest::newRow("launch") << true << -2
                            << "Connection check failed. Couldn't start \"/gone\": No such file "
                               "or directory.";
  }

  void checkSentences() {
    QFETCH(bool, canWrite);
    QFETCH(int, outcome);
    QFETCH(QString, message);
    // The permission is stored in the workspace, as the check itself reports only a number.
    Bench bench([canWrite](Workspace& w) { w.settings.agentsCanWrite = canWrite; });
    // Swapped before testConnection() starts the other thread, so that thread never sees it
    // change. The codes -1 and -2 become the two kinds of exception, and other values are returned
    // as the tool count.
    bench.check = [outcome](const std::string&) -> std::size_t {
      if (outcome == -1) throw AgentSetup::SetupError(AgentSetup::SetupError::Case::noAnswer);
      if (outcome == -2) {
        throw VellamorError::missing("Couldn't start \"/gone\": No such file or directory.");
      }
      return static_cast<std::size_t>(outcome);
    };
    // Leaves "Argument copied." on the feedback line, so there is something for the start of the
    // test to clear.
    bench.agents->copy("Argument", "--mcp");
    bench.agents->testConnection();
    // Testing starts with no message and the button off.
    QVERIFY(bench.agents->testing());
    QCOMPARE(bench.agents->message(), QString());
    bench.agents->testConnection();  // pressed again meanwhile: ignored
    QTRY_VERIFY(!bench.agents->testing());
    QCOMPARE(bench.agents->message(), message);
    // Read once testing has ended. The flag starts as false, so it is the message above that
    // proves the check ran.
    QVERIFY(!bench.checkedOnMainThread);
  }

  void projectSaveWritesAndSays() {
    Bench bench;
    const auto folder = bench.project("budget");
    // The first argument picks the client: false writes .mcp.json for Claude Code, true writes
    // .gemini/settings.json for Gemini CLI. The save is done when the call returns, so the message
    // is read without waiting.
    bench.agents->saveProjectConnection(
        false, QUrl::fromLocalFile(QString::fromStdString(folder.string())));
    QCOMPARE(bench.agents->message(),
             QString("Saved to budget/.mcp.json. Start a new Claude Code session in that folder."));
    QVERIFY(readText(folder / ".mcp.json").contains("\"command\": \"/opt/vellamor/bin/vellamor\""));

    // The project has no .gemini folder yet, so the save has to create it.
    bench.agents->saveProjectConnection(
        true, QUrl::fromLocalFile(QString::fromStdString(folder.string())));
    QCOMPARE(bench.agents->message(), QString("Saved to budget/.gemini/settings.json. Start a new "
                                              "Gemini CLI session in that folder."));
  }

  void aDifferentEntryWaitsForTheAnswer() {
    Bench bench;
    const auto folder = bench.project("shared");
    // Same server name and arguments as ours, but the command is /usr/bin/vellamor instead of
    // /opt/vellamor/bin/vellamor. That one difference is enough to ask.
    const QString other =
        R"({"mcpServers":{"vellamor":{"type":"stdio","command":"/usr/bin/vellamor","args":["--mcp"]}}})";
    QFile file(QString::fromStdString((folder / ".mcp.json").string()));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(other.toUtf8());
    // Closed first, so the whole text is on disk before the model reads it.
    file.close();
    const QUrl url = QUrl::fromLocalFile(QString::fromStdString(folder.string()));

    // Puts a message on the line, so the cancel below can be seen to leave it alone.
    bench.agents->copy("Command", "x");
    QSignalSpy asked(bench.agents.get(), &AgentsModel::replaceConfirmationRequested);
    // The save stops here with the question, and the file stays untouched until answerReplace() is
    // called.
    bench.agents->saveProjectConnection(false, url);
    QCOMPARE(asked.count(), 1);
    bench.agents->answerReplace(false);
    // Cancelling is silent and writes nothing.
    QCOMPARE(bench.agents->message(), QString("Command copied."));
    QCOMPARE(readText(folder / ".mcp.json"), other);

    // The refusal was not remembered as an answer: saving again asks again, which makes the count
    // 2.
    bench.agents->saveProjectConnection(false, url);
    QCOMPARE(asked.count(), 2);
    // Carries out the waiting save with the client and folder it was asked for, before the call
    // returns.
    bench.agents->answerReplace(true);
    QVERIFY(bench.agents->message().startsWith("Saved to shared/.mcp.json."));
    QVERIFY(readText(folder / ".mcp.json").contains("/opt/vellamor/bin/vellamor"));
  }

  void projectSaveFailuresBecomeTheMessage() {
    Bench bench;
    const auto folder = bench.project("broken");
    QFile file(QString::fromStdString((folder / ".mcp.json").string()));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // JSON has no comments, so this cannot be parsed and there is nothing to merge an entry into.
    // The save ends with a sentence and not with the Replace question.
    file.write("{ // mine\n}");
    file.close();
    bench.agents->saveProjectConnection(
        false, QUrl::fromLocalFile(QString::fromStdString(folder.string())));
    QCOMPARE(bench.agents->message(),
             QString("The existing configuration isn\u2019t a valid MCP configuration, so "
                     "Vellamor left it unchanged."));
  }

  void extensionSave() {
    Bench bench;
    const QString destination = bench.files.filePath("Mine.mcpb");
    bench.agents->saveClaudeExtension(QUrl::fromLocalFile(destination));
    // Unlike a project save, this one is still running when the call returns, so its result has to
    // be waited for.
    QVERIFY(bench.agents->saving());
    QVERIFY(bench.messageChanges());
    QCOMPARE(bench.agents->message(),
             QString("Mine.mcpb saved. In the Claude app, open Settings \u2192 Extensions and "
                     "install it, then start a new chat."));
    // After a good save the file is shown to the user at the place they chose.
    QCOMPARE(bench.revealed, QStringList{destination});
    QFile file(destination);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // These four bytes open a ZIP archive, which is what an .mcpb extension is.
    QCOMPARE(file.read(4), QByteArray("PK\x03\x04"));
    QVERIFY(!bench.agents->saving());
    // Whatever was built in the temporary folder is gone once the save is done.
    QVERIFY(QDir(bench.files.filePath("tmp")).isEmpty());

    // With a null image there is no icon to pack, which makes the next save fail although its
    // destination is fine.
    bench.icon = QImage();
    bench.agents->saveClaudeExtension(QUrl::fromLocalFile(bench.files.filePath("b.mcpb")));
    // The old message is read after the save has begun, so the wait works whether or not starting
    // a save clears the line.
    QVERIFY(bench.messageChanges(bench.agents->message()));
    QCOMPARE(bench.agents->message(), QString("Vellamor couldn\u2019t save the Claude extension. "
                                              "Choose another location and try again."));
    // Still the one from the first save, because a failed save shows nothing.
    QCOMPARE(bench.revealed.size(), 1);
  }

  // What a panel hands back that names no place here is said, never taken for a cancel.
  void aPlaceNotOnThisComputerIsSaid() {
    Bench bench;
    const QString said = QString::fromUtf8(
        "\u201cbudget\u201d is not a place on this computer. Choose a folder on this computer "
        "and try again.");
    // A URL without the file scheme is not a local file, so there is no path to write to.
    bench.agents->saveProjectConnection(false, QUrl("budget"));
    QCOMPARE(bench.agents->message(), said);
    bench.agents->saveClaudeExtension(QUrl("budget"));
    // The place is refused before any work starts, so there is nothing to wait for.
    QVERIFY(!bench.agents->saving());
    QCOMPARE(bench.agents->message(), said);
  }

  void theSwitchWritesTheSettingAndFollowsTheReload() {
    Bench bench;
    QVERIFY(!bench.agents->agentsCanWrite());
    QSignalSpy changed(bench.agents.get(), &AgentsModel::agentsCanWriteChanged);
    bench.agents->setAgentsCanWrite(true);
    // The property turns true only when the stored change comes back through a reload, not when
    // the setter is called.
    QTRY_VERIFY(bench.agents->agentsCanWrite());
    // Read from disk by a separate store, which proves the setting was saved and not just held in
    // the model.
    QVERIFY(
        WorkspaceStore(bench.folder.path().toStdString()).loadWorkspace().settings.agentsCanWrite);
    // One switch gives one signal, although the change passes through both the store and a reload.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(bench.app->message(), QString());
  }

  void aFailedSwitchAlertsAndKeepsTheStoredValue() {
    Bench bench;
    // A folder where the workspace file should be: the store cannot read it.
    const QString file = QDir(bench.folder.path()).filePath("workspace.json");
    QFile::remove(file);
    QDir().mkdir(file);
    bench.agents->setAgentsCanWrite(true);
    // A failed write is reported on the app's message, not on the screen's own feedback line.
    QTRY_VERIFY(!bench.app->message().isEmpty());
    QVERIFY(!bench.agents->agentsCanWrite());
  }

  void askNoteFollowsTheActiveProvider_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("agentInstalled");
    QTest::addColumn<QString>("note");
    // Also the expected note when the stored agent is not installed, so it is shared by two rows.
    const QString apple =
        "Ask uses Apple Intelligence, which keeps everything on this Mac. Choosing an agent "
        "shows what it would read before anything is sent.";
    QTest::newRow("apple") << "apple" << false << apple;
    // Providers used with an API key need no installed agent, so they are named even though the
    // list is empty.
    QTest::newRow("claude") << "claude" << false
                            << "Ask uses Claude API key. Change the model in Settings \u2192 Ask.";
    QTest::newRow("openai") << "openai" << false
                            << "Ask uses OpenAI API key. Change the model in Settings \u2192 Ask.";
    QTest::newRow("codexInstalled")
        << "codex" << true << "Ask uses Codex. Change the model in Settings \u2192 Ask.";
    // Codex is stored but not installed, so Ask falls back and the note names the provider really
    // in use.
    QTest::newRow("codexMissing") << "codex" << false << apple;
    QTest::newRow("claudeCode") << "claude-code" << true
                                << "Ask uses Claude Code. Change the model in Settings \u2192 Ask.";
    QTest::newRow("gemini") << "gemini" << true
                            << "Ask uses Gemini. Change the model in Settings \u2192 Ask.";
  }

  void askNoteFollowsTheActiveProvider() {
    QFETCH(QString, stored);
    QFETCH(bool, agentInstalled);
    QFETCH(QString, note);
    // The column must hold a raw value that fromRaw knows, since the result is dereferenced at
    // once.
    const AskProvider provider = *fromRaw<AskProvider>(stored.toStdString());
    // Set before the bench is built, so the model finds this list from its first look.
    AskVellamor::setInstalledAgents([=] {
      return agentInstalled ? std::vector<AskProvider>{provider} : std::vector<AskProvider>{};
    });
    Bench bench([provider](Workspace& w) { w.settings.askProvider = provider; });
    QCOMPARE(bench.agents->askNote(), note);
    // The list is static and outlives the bench, so it is taken off again before the next row or
    // test.
    AskVellamor::setInstalledAgents({});
  }

  void activityShowsTheNewestHundred() {
    Bench bench([](Workspace& w) { w.agentLog = testing::agentLog(500); });
    const AgentActivityModel* rows = bench.agents->activity();
    // The list stops at 100 rows, while the count next to it gives the whole log, here 500.
    QCOMPARE(rows->rowCount(), 100);
    QCOMPARE(bench.agents->activityCount(), QString("500"));
    QVERIFY(!bench.agents->activityEmpty());
    const QModelIndex first = rows->index(0);
    QCOMPARE(first.data(AgentActivityModel::ClientRole).toString(), QString("Claude Code"));
    QCOMPARE(first.data(AgentActivityModel::ToolRole).toString(), QString("set_category"));
    QCOMPARE(first.data(AgentActivityModel::SummaryRole).toString(),
             QString("Corner Cafe \u2192 Dining"));
    // The log is kept newest first, so action-0 is the newest entry and row 99 holds action-99.
    QCOMPARE(first.data(AgentActivityModel::IdRole).toString(), QString("action-0"));
    // Medium date and short time in the user's locale and zone (New York).
    const QString time = first.data(AgentActivityModel::TimeRole).toString();
    // Checked in pieces, because the characters between the date, the time and PM depend on the
    // locale data.
    QVERIFY2(time.startsWith("Mar 7, 2026") && time.contains("2:05") && time.contains("PM"),
             qPrintable(time));
    QCOMPARE(rows->index(99).data(AgentActivityModel::IdRole).toString(), QString("action-99"));
  }

  void anEmptyLogSaysSo() {
    Bench bench([](Workspace& w) { w.agentLog.clear(); });
    QVERIFY(bench.agents->activityEmpty());
    QCOMPARE(bench.agents->activityCount(), QString("0"));
    QCOMPARE(bench.agents->activity()->rowCount(), 0);

    // A reload that brings changes fills the list.
    QSignalSpy counted(bench.agents.get(), &AgentsModel::activityCountChanged);
    // Writes through a separate store, as another program would, so the open model knows nothing
    // until the reload.
    WorkspaceStore(bench.folder.path().toStdString()).update([](Workspace& w) {
      w.agentLog = testing::agentLog(2);
    });
    bench.app->reload(true);
    // The reload's result arrives later through the event loop, so the test waits for the signal
    // before it reads the count.
    QTRY_VERIFY(counted.count() > 0);
    QCOMPARE(bench.agents->activityCount(), QString("2"));
    QVERIFY(!bench.agents->activityEmpty());
  }

  // A change an agent makes while the screen is open adds its row; the rows shown stay
  // (a reset rebuilds all hundred, and the page's height with them).
  void aNewChangeKeepsTheRowsShown() {
    // More than the list can show, so a new entry has to push an old one out.
    Bench bench([](Workspace& w) { w.agentLog = testing::agentLog(150); });
    const AgentActivityModel* rows = bench.agents->activity();
    QSignalSpy reset(rows, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(rows, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(rows, &QAbstractItemModel::rowsRemoved);
    WorkspaceStore(bench.folder.path().toStdString()).update([](Workspace& w) {
      // Put at the front, because the log keeps its newest entry first.
      w.agentLog.insert(w.agentLog.begin(),
                        AgentAction::make("Codex", "set_note", "A note", now()));
    });
    bench.app->reload(true);
    // The count is 150 + 1, although the list stays at 100 rows.
    QTRY_COMPARE_WITH_TIMEOUT(bench.agents->activityCount(), QString("151"), testing::asyncTimeout);
    QCOMPARE(reset.count(), 0);
    QCOMPARE(inserted.count(), 1);
    // Argument 1 of the signal is the first row inserted, so the new entry went in at the top.
    QCOMPARE(inserted.first().at(1).toInt(), 0);
    QCOMPARE(removed.count(), 1);  // the hundredth row falls off the end
    // Row 99 shows that the removal comes first: the 100 rows lose their last, then the new one
    // goes in at 0. Inserting first would make the last row 100.
    QCOMPARE(removed.first().at(1).toInt(), 99);
    QCOMPARE(rows->rowCount(), 100);
    QCOMPARE(rows->index(0).data(AgentActivityModel::ClientRole).toString(), QString("Codex"));
    // The former first row moved down by one and kept its entry.
    QCOMPARE(rows->index(1).data(AgentActivityModel::IdRole).toString(), QString("action-0"));
  }
};

VELLAMOR_REGISTER_TEST(AgentsModelTest);

#include "AgentsModelTest.moc"
