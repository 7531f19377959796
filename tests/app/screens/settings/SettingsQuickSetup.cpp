// The settings' Qt Quick tests run against an app model on the settings' test workspace
// (SettingsBench.h) with the Claude API key as the answer source, the keychain in memory
// and the clock fixed. QML reads `settingsFixture` to look at the workspace files, the
// keychain and the stored preferences afterwards, and for a folder to save files in.
#include <QDir>
#include <QFile>
#include <QObject>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>

#include "app/shell/AppModel.h"
#include "kit/platform/Keychain.h"
#include "kit/store/WorkspaceStore.h"
#include "tests/app/screens/settings/SettingsBench.h"
#include "tests/support/qt/QuickFixture.h"
#include "ui/theme/VellamorPreferences.h"

namespace {

using namespace vellamor;

class SettingsFixtureObject : public QObject {
  Q_OBJECT

 public:
  SettingsFixtureObject(QString workspace, QString files)
      : workspace_(std::move(workspace)), files_(std::move(files)) {}

  // The text of a workspace file ("workspace.json"); empty when it is missing.
  Q_INVOKABLE QString workspaceFile(const QString& name) const {
    QFile file(QDir(workspace_).filePath(name));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }
  // The names in the workspace's Backups folder.
  Q_INVOKABLE QStringList backups() const {
    return QDir(QDir(workspace_).filePath(QStringLiteral("Backups"))).entryList(QDir::Files);
  }
  // A file address in a private folder for the test's own files.
  Q_INVOKABLE QUrl fileURL(const QString& name) const {
    return QUrl::fromLocalFile(QDir(files_).filePath(name));
  }
  Q_INVOKABLE bool fileExists(const QString& name) const {
    return QFile::exists(QDir(files_).filePath(name));
  }
  Q_INVOKABLE QString preference(const QString& key) const {
    QSettings& store = VellamorPreferences::store();
    store.sync();
    return store.value(key).toString();
  }
  Q_INVOKABLE void setPreference(const QString& key, const QString& value) const {
    VellamorPreferences::store().setValue(key, value);
  }
  // The keychain's value of an item of the Ask section ("ask.claude-key"); empty when none.
  Q_INVOKABLE QString keychainValue(const QString& account) const {
    for (const Keychain::Item& item :
         {Keychain::Item::claudeKey(), Keychain::Item::openAIKey(), Keychain::Item::plaidClientID(),
          Keychain::Item::plaidSecret()}) {
      if (QString::fromStdString(item.account()) == account) {
        return QString::fromStdString(Keychain::shared().read(item).value_or(""));
      }
    }
    return {};
  }

 private:
  QString workspace_;
  QString files_;
};

class SettingsFixture : public vellamor::testing::QuickFixture {
 public:
  void applicationAvailable() override {
    qputenv("VELLAMOR_MEMORY_KEYCHAIN", "1");
    vellamor::testing::writeSettingsWorkspace(workspace_.path().toStdString());
    WorkspaceStore(workspace_.path().toStdString()).update([](Workspace& w) {
      w.settings.askProvider = AskProvider::claude;
    });
    const auto now = vellamor::testing::settingsNow();
    model_ = std::make_unique<AppModel>(
        workspace_.path().toStdString(), [](std::string_view) {},
        [now] { return AppModel::Clock::time_point(now); });
    object_ = std::make_unique<SettingsFixtureObject>(workspace_.path(), files_.path());
  }

  void engineAvailable(QQmlEngine& engine) override {
    engine.rootContext()->setContextProperty(QStringLiteral("settingsFixture"), object_.get());
  }

 private:
  QTemporaryDir workspace_;
  QTemporaryDir files_;
  std::unique_ptr<AppModel> model_;
  std::unique_ptr<SettingsFixtureObject> object_;
};

}  // namespace

VELLAMOR_QUICK_FIXTURE(SettingsFixture);

#include "SettingsQuickSetup.moc"
