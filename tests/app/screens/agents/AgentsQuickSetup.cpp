// The Agents screen's Qt Quick tests run the real root view against an app model on the
// Agents test workspace. The screen's connection entries and check start the built
// program, the skill section works in a private home folder, and saved files are "shown"
// into a list instead of a file manager. QML reads `agentsFixture` to look at the files
// afterwards.
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QObject>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>

#include "app/screens/agents/AgentSkillSectionModel.h"
#include "app/screens/agents/AgentsModel.h"
#include "app/shell/AppModel.h"
#include "tests/app/screens/agents/AgentsWorkspace.h"
#include "tests/support/qt/QuickFixture.h"

namespace {

using namespace vellamor;

class AgentsFixtureObject : public QObject {
  Q_OBJECT
  Q_PROPERTY(QUrl projectFolder READ projectFolder CONSTANT)
  Q_PROPERTY(QStringList revealed READ revealed NOTIFY revealedChanged)

 public:
  AgentsFixtureObject(QString workspace, QString files)
      : workspace_(std::move(workspace)), files_(std::move(files)) {
    QDir(files_).mkpath(QStringLiteral("budget/receipts"));
    QDir(files_).mkpath(QStringLiteral("notes"));
    QDir(files_).mkpath(QStringLiteral("home"));
  }

  QUrl projectFolder() const {
    return QUrl::fromLocalFile(QDir(files_).filePath(QStringLiteral("budget")));
  }
  QString home() const { return QDir(files_).filePath(QStringLiteral("home")); }
  QStringList revealed() const { return revealed_; }
  void reveal(const QString& path) {
    revealed_ << path;
    emit revealedChanged();
  }

  // The text of a workspace file ("workspace.json"); empty when it is missing.
  Q_INVOKABLE QString workspaceFile(const QString& name) const { return read(workspace_, name); }
  // The text of a file below the test's files ("budget/.mcp.json").
  Q_INVOKABLE QString file(const QString& name) const { return read(files_, name); }
  // Makes an empty file there.
  Q_INVOKABLE void touch(const QString& name) const {
    QFile file(QDir(files_).filePath(name));
    file.open(QIODevice::WriteOnly);
  }
  // The absolute path of a place below the test's files, as a user types it.
  Q_INVOKABLE QString filePath(const QString& name) const { return QDir(files_).filePath(name); }

 signals:
  void revealedChanged();

 private:
  static QString read(const QString& folder, const QString& name) {
    QFile file(QDir(folder).filePath(name));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }

  QString workspace_;
  QString files_;
  QStringList revealed_;
};

class AgentsFixture : public vellamor::testing::QuickFixture {
 public:
  void applicationAvailable() override {
    qputenv("VELLAMOR_MEMORY_KEYCHAIN", "1");
    // The program the check starts reads the same workspace.
    qputenv("VELLAMOR_WORKSPACE", workspace_.path().toLocal8Bit());
    qputenv("VELLAMOR_NO_ICLOUD", "1");
    vellamor::testing::writeAgentsWorkspace(workspace_.path().toStdString());
    model_ = std::make_unique<AppModel>(
        workspace_.path().toStdString(), [](std::string_view) {},
        Clock::fixed(vellamor::testing::newestAgentChange()));
    object_ = std::make_unique<AgentsFixtureObject>(workspace_.path(), files_.path());

    AgentsModel::Parts parts;
    parts.executable = [] { return std::string(VELLAMOR_EXECUTABLE); };
    parts.icon = [] {
      QImage icon(64, 64, QImage::Format_ARGB32);
      icon.fill(Qt::darkCyan);
      return icon;
    };
    parts.reveal = [object = object_.get()](const QString& path) { object->reveal(path); };
    parts.temporaryFolder = files_.path().toStdString();
    AgentsModel::setDefaultParts(parts);

    AgentSkillSectionModel::Parts skill;
    const std::filesystem::path home = object_->home().toStdString();
    const std::filesystem::path trash = QDir(files_.path()).filePath("Trash").toStdString();
    skill.installer = [home, trash]() -> std::optional<AgentSkillInstaller> {
      std::optional<AgentSkillInstaller> bundled = AgentSkillSectionModel::bundledInstaller();
      if (!bundled) return std::nullopt;
      return AgentSkillInstaller(bundled->instructions(), bundled->license(), home, trash);
    };
    skill.home = home;
    skill.reveal = parts.reveal;
    AgentSkillSectionModel::setDefaultParts(skill);
  }

  void engineAvailable(QQmlEngine& engine) override {
    engine.rootContext()->setContextProperty(QStringLiteral("agentsFixture"), object_.get());
  }

 private:
  QTemporaryDir workspace_;
  QTemporaryDir files_;
  std::unique_ptr<AppModel> model_;
  std::unique_ptr<AgentsFixtureObject> object_;
};

}  // namespace

VELLAMOR_QUICK_FIXTURE(AgentsFixture);

#include "AgentsQuickSetup.moc"
