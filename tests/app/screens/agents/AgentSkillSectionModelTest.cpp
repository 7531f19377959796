// The agent skill section's rows without drawing: subtitles, dimming and controls per
// state, installs off the main thread one at a time, the Replace question, and the file to
// show, over a private home folder.
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "app/screens/agents/AgentSkillSectionModel.h"
#include "tests/support/qt/UnitTestMain.h"

using namespace vellamor;
using Control = AgentSkillSectionModel::Control;

namespace {

// The skill text the bench installs. Files put in the home are judged against it: the same text
// reads as Installed, the same name with version 0.9 as Update, and another name as
// DifferentSkill.
const std::string skill =
    "---\nname: vellamor-mcp\nmetadata:\n  version: 1.0.0\n---\nUse Vellamor's tools.\n";

// Keeps home, trash and model inside one temporary folder. The section is declared after the
// folder, so it is destroyed before the folder is removed. A bench must stay where it was built,
// because the reveal callback holds its address.
struct Bench {
  QTemporaryDir folder;
  std::unique_ptr<AgentSkillSectionModel> section;
  QStringList revealed;

  // Passing false leaves the installer function empty, which is how the model sees a build that
  // carries no skill.
  explicit Bench(bool withSkill = true) {
    QDir(folder.path()).mkpath("home");
    AgentSkillSectionModel::Parts parts;
    const std::filesystem::path home = this->home();
    const std::filesystem::path trash = folder.filePath("Trash").toStdString();
    if (withSkill) {
      // Home and trash are captured by value, so the installer function owns its paths and does
      // not reach back into the bench.
      parts.installer = [home, trash]() -> std::optional<AgentSkillInstaller> {
        return AgentSkillInstaller(skill, std::nullopt, home, trash);
      };
    }
    // This is the folder the installer was given too, so rows and installs mean the same home.
    parts.home = home;
    parts.reveal = [this](const QString& path) { revealed << path; };
    section = std::make_unique<AgentSkillSectionModel>(parts);
  }

  std::filesystem::path home() const { return folder.filePath("home").toStdString(); }
  // Writes a file behind the model's back, creating its parent folders first because QFile does
  // not. The rows show it only after refresh().
  void put(const QString& relative, const std::string& text) const {
    const QString path = QDir(folder.filePath("home")).filePath(relative);
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(QByteArray::fromStdString(text));
  }
  QVariant at(int row, int role) const { return section->index(row).data(role); }
  Control control(int row) const {
    return static_cast<Control>(at(row, AgentSkillSectionModel::ControlRole).toInt());
  }
  QString subtitle(int row) const {
    return at(row, AgentSkillSectionModel::SubtitleRole).toString();
  }
  // Keeps the event loop running until the install ends, so its result can reach the model. It
  // returns false on a timeout, which is why callers wrap it in QVERIFY.
  bool settle() const {
    return QTest::qWaitFor([this] { return !section->busy(); }, testing::asyncTimeout);
  }
};

}  // namespace

class AgentSkillSectionModelTest : public QObject {
  Q_OBJECT

 private slots:
  void nothingInstalledAndNoAgents() {
    Bench bench;
    QVERIFY(bench.section->available());
    QCOMPARE(bench.section->rowCount(), 3);
    const QStringList names = {"Claude Code", "Codex", "Gemini CLI"};
    // Codex and Gemini CLI have the same path, since both read skills from ~/.agents/skills. That
    // is why one install can change two rows.
    const QStringList subtitles = {"Not found on this Mac \u00b7 ~/.claude/skills/vellamor-mcp",
                                   "Not found on this Mac \u00b7 ~/.agents/skills/vellamor-mcp",
                                   "Not found on this Mac \u00b7 ~/.agents/skills/vellamor-mcp"};
    for (int row = 0; row < 3; ++row) {
      QCOMPARE(bench.at(row, AgentSkillSectionModel::NameRole).toString(), names[row]);
      QCOMPARE(bench.subtitle(row), subtitles[row]);
      // A missing agent only dims its row. The Install control stays, so the skill can be put in
      // place before the agent is there.
      QVERIFY(bench.at(row, AgentSkillSectionModel::DimmedRole).toBool());
      QCOMPARE(bench.control(row), Control::Install);
      QCOMPARE(bench.at(row, AgentSkillSectionModel::InstallLabelRole).toString(),
               "Install the Vellamor skill for " + names[row]);
    }
    // The location is the full path, while the subtitle shortens the home folder to ~.
    QCOMPARE(bench.at(0, AgentSkillSectionModel::LocationRole).toString(),
             QString::fromStdString((bench.home() / ".claude/skills/vellamor-mcp").string()));
    QVERIFY(!bench.section->canShowInFolder());
    // Called although canShowInFolder() is false: the method must do nothing by itself rather than
    // rely on a disabled button.
    bench.section->showInFolder();
    QVERIFY(bench.revealed.isEmpty());
  }

  void installingForGeminiServesCodexToo() {
    Bench bench;
    // An empty file below .codex is enough for Codex to count as found, so row 1 is no longer
    // dimmed.
    bench.put(".codex/config.toml", "");
    bench.section->refresh();
    QVERIFY(!bench.at(1, AgentSkillSectionModel::DimmedRole).toBool());
    QCOMPARE(bench.subtitle(1),
             QString("~/.agents/skills/vellamor-mcp \u00b7 shared with Gemini CLI"));

    bench.section->install(2);
    // Busy and Progress are set before install() returns, so they can be checked without waiting.
    QVERIFY(bench.section->busy());
    QCOMPARE(bench.control(2), Control::Progress);
    // One install at a time, for every row.
    bench.section->install(0);
    QVERIFY(bench.settle());
    QVERIFY(bench.section->installedThisSession());
    // Row 1 was never asked to install. It turns Installed because it shares row 2's folder.
    QCOMPARE(bench.control(1), Control::Installed);
    QCOMPARE(bench.control(2), Control::Installed);
    // The call for row 0 was dropped, not queued: its control is unchanged and its folder was
    // never made.
    QCOMPARE(bench.control(0), Control::Install);
    QCOMPARE(bench.subtitle(1),
             QString("~/.agents/skills/vellamor-mcp \u00b7 shared with Gemini CLI"));
    QCOMPARE(bench.subtitle(2), QString("~/.agents/skills/vellamor-mcp \u00b7 shared with Codex"));
    QVERIFY(!QFile::exists(
        QString::fromStdString((bench.home() / ".claude/skills/vellamor-mcp").string())));

    QVERIFY(bench.section->canShowInFolder());
    bench.section->showInFolder();
    // What is shown is the SKILL.md file itself, here in the shared folder because the Claude one
    // does not exist.
    QCOMPARE(bench.revealed,
             QStringList{QString::fromStdString(
                 (bench.home() / ".agents/skills/vellamor-mcp/SKILL.md").string())});
  }

  void aDifferentSkillAsksBeforeItIsReplaced() {
    Bench bench;
    // The folder name matches ours but the name in the front matter does not, and the front matter
    // decides whose skill it is.
    bench.put(".claude/skills/vellamor-mcp/SKILL.md", "---\nname: someone-else\n---\n");
    bench.section->refresh();
    QCOMPARE(bench.control(0), Control::DifferentSkill);
    QVERIFY(!bench.at(0, AgentSkillSectionModel::DimmedRole).toBool());

    // Installing anyway is refused with the installer's sentence under the name.
    bench.section->install(0);
    QVERIFY(bench.settle());
    QVERIFY(bench.at(0, AgentSkillSectionModel::FailureRole)
                .toString()
                .startsWith("A different skill is already in "));
    QCOMPARE(bench.control(0), Control::DifferentSkill);

    QSignalSpy asked(bench.section.get(), &AgentSkillSectionModel::replaceRequested);
    bench.section->requestReplace(0);
    QCOMPARE(asked.count(), 1);
    // Declining starts no work, so busy is false at once and the row keeps its control.
    bench.section->answerReplace(false);
    QVERIFY(!bench.section->busy());
    QCOMPARE(bench.control(0), Control::DifferentSkill);

    bench.section->requestReplace(0);
    bench.section->answerReplace(true);
    QVERIFY(bench.section->busy());
    // A new install clears the row's old failure.
    QCOMPARE(bench.at(0, AgentSkillSectionModel::FailureRole).toString(), QString());
    QVERIFY(bench.settle());
    QCOMPARE(bench.control(0), Control::Installed);
    QVERIFY(bench.section->installedThisSession());
    // The replaced skill is moved to the trash under its own folder name, not deleted, so its
    // owner can get it back.
    QVERIFY(QFile::exists(bench.folder.filePath("Trash/files/vellamor-mcp/SKILL.md")));
  }

  void anOlderSkillOffersAnUpdate() {
    Bench bench;
    // Same name, but 0.9 is lower than the bench's 1.0.0, so the rows offer Update instead of
    // DifferentSkill.
    bench.put(".agents/skills/vellamor-mcp/SKILL.md",
              "---\nname: vellamor-mcp\nmetadata:\n  version: 0.9\n---\n");
    bench.section->refresh();
    QCOMPARE(bench.control(1), Control::Update);
    QCOMPARE(bench.control(2), Control::Update);
    // An update goes straight through install() with no Replace question. It is started on row 1
    // and checked on row 2, which shares the folder.
    bench.section->install(1);
    QVERIFY(bench.settle());
    QCOMPARE(bench.control(2), Control::Installed);
  }

  void aClaudePluginProvidesIt() {
    Bench bench;
    // The part of the key before the @ is the plugin's name, and an empty list under it still
    // counts as installed.
    bench.put(".claude/plugins/installed_plugins.json",
              R"({"plugins":{"vellamor-mcp@harrowfen":[]}})");
    bench.section->refresh();
    QCOMPARE(bench.control(0), Control::Plugin);
    QCOMPARE(bench.subtitle(0), QString("Claude plugin vellamor-mcp"));
    QVERIFY(!bench.at(0, AgentSkillSectionModel::DimmedRole).toBool());
  }

  void changesOutsideShowOnRefresh() {
    Bench bench;
    QSignalSpy read(bench.section.get(), &AgentSkillSectionModel::rowsRead);
    bench.put(".claude/skills/vellamor-mcp/SKILL.md", skill);
    // The file is already there, but the row still shows what was read when the section was made.
    QCOMPARE(bench.control(0), Control::Install);
    bench.section->refresh();
    // The signal has arrived as soon as refresh() returns, so reading the rows needs no wait.
    QCOMPARE(read.count(), 1);
    QCOMPARE(bench.control(0), Control::Installed);
    QCOMPARE(bench.subtitle(0), QString("~/.claude/skills/vellamor-mcp"));
  }

  // Coming back to the app reads the rows again; rows that stayed the same keep their
  // delegates (and a focused Install button its focus), a changed one is announced alone.
  void aRefreshAnnouncesOnlyChangedRows() {
    Bench bench;
    QSignalSpy reset(bench.section.get(), &QAbstractItemModel::modelReset);
    QSignalSpy changed(bench.section.get(), &QAbstractItemModel::dataChanged);
    bench.section->refresh();
    QCOMPARE(reset.count(), 0);
    QCOMPARE(changed.count(), 0);

    bench.put(".claude/skills/vellamor-mcp/SKILL.md", skill);
    bench.section->refresh();
    QCOMPARE(reset.count(), 0);
    QCOMPARE(changed.count(), 1);
    // The first and last changed index are both row 0, so the announced range covers the Claude
    // Code row alone.
    QCOMPARE(changed.first().at(0).toModelIndex().row(), 0);
    QCOMPARE(changed.first().at(1).toModelIndex().row(), 0);
    QCOMPARE(bench.control(0), Control::Installed);
  }

  void aBuildWithoutTheSkill() {
    Bench bench(false);
    QVERIFY(!bench.section->available());
    QCOMPARE(bench.section->rowCount(), 0);
    // There is no row 0 here, and asking for it must not start anything.
    bench.section->install(0);
    QVERIFY(!bench.section->busy());
  }

  void theBundledSkillIsValid() {
    // Checks the skill the app itself carries, not the short text the benches use.
    const std::optional<AgentSkillInstaller> installer = AgentSkillSectionModel::bundledInstaller();
    QVERIFY(installer.has_value());
    const auto matter = AgentSkillInstaller::frontMatter(installer->instructions());
    QCOMPARE(matter.name, std::optional<std::string>("vellamor-mcp"));
    QVERIFY(matter.version.has_value());
    QVERIFY(AgentSkillInstaller::compareVersions(*matter.version, "1") >= 0);
    QVERIFY(!installer->license().has_value());
  }

  // The app's own section installs below $HOME, as every desktop program does, whatever
  // home folder the account database names.
  void theSkillGoesBelowHome() {
    QTemporaryDir home;
    const QByteArray homeBefore = qgetenv("HOME");
    const QByteArray dataBefore = qgetenv("XDG_DATA_HOME");
    qputenv("HOME", home.path().toLocal8Bit());
    // Without XDG_DATA_HOME, data paths fall back to .local/share below the temporary HOME.
    qunsetenv("XDG_DATA_HOME");
    // Also runs when a failed check returns early. It is declared before the section and after the
    // folder, so HOME is put back once the section is gone and before the folder is deleted.
    const auto restore = qScopeGuard([&] {
      qputenv("HOME", homeBefore);
      if (!dataBefore.isNull()) qputenv("XDG_DATA_HOME", dataBefore);
    });
    std::optional<AgentSkillInstaller> installer = AgentSkillSectionModel::bundledInstaller();
    QVERIFY(installer.has_value());
    QCOMPARE(QString::fromStdString(installer->home().string()), home.path());

    // Built without parts, so it uses the app's defaults. It must come after HOME is changed.
    AgentSkillSectionModel section;
    QCOMPARE(section.data(section.index(0), AgentSkillSectionModel::LocationRole).toString(),
             QDir(home.path()).filePath(".claude/skills/vellamor-mcp"));
    // Only a part is compared, because the subtitle of an agent that is not found starts with
    // other words.
    QVERIFY(section.data(section.index(0), AgentSkillSectionModel::SubtitleRole)
                .toString()
                .contains("~/.claude/skills/vellamor-mcp"));
    section.install(0);
    QTRY_VERIFY(!section.busy());
    QVERIFY(QFile::exists(QDir(home.path()).filePath(".claude/skills/vellamor-mcp/SKILL.md")));
  }
};

VELLAMOR_REGISTER_TEST(AgentSkillSectionModelTest);

#include "AgentSkillSectionModelTest.moc"
