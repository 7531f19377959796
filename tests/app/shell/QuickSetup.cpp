// The shell's Qt Quick tests run against an app model opened on the shell's test workspace
// (ShellWorkspace.h), with a bank sync that stands in for the network: it records the time
// of the sync and brings one new transaction. QML reads `shellFixture` to look at the
// workspace files and the stored preferences afterwards.
#include <QDir>
#include <QFile>
#include <QObject>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTemporaryDir>

#include <memory>

#include "app/shell/AppModel.h"
#include "kit/store/WorkspaceStore.h"
#include "tests/app/shell/ShellWorkspace.h"
#include "tests/support/qt/QuickFixture.h"
#include "ui/theme/VellamorPreferences.h"

namespace {

using namespace vellamor;

// A pull the fake sync brings: one new purchase on the checking account.
BankSync::Report fakeSync(WorkspaceStore& store, Timestamp now) {
  store.modifyTransactions({}, [now](std::vector<Transaction>& transactions) {
    Transaction t;
    t.id = "t-synced";
    t.accountID = "acc-chase";
    t.day = "2026-03-07";
    t.amount = *Decimal::parse("-42.00");
    t.description = "HARDWARE STORE";
    t.importedAt = now;
    transactions.push_back(t);
  });
  store.update([now](Workspace& workspace) { workspace.settings.lastSyncAt = now; });
  BankSync::Report report;
  report.synced = {"SimpleFIN Bridge"};
  report.added = 1;
  return report;
}

class ShellFixtureObject : public QObject {
  Q_OBJECT

 public:
  explicit ShellFixtureObject(QString folder) : folder_(std::move(folder)) {}

  // The text of a workspace file ("workspace.json"); empty when it is missing.
  Q_INVOKABLE QString workspaceFile(const QString& name) const {
    QFile file(QDir(folder_).filePath(name));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }
  // A stored preference as text, read back from the file.
  Q_INVOKABLE QString preference(const QString& key) const {
    QSettings& store = VellamorPreferences::store();
    store.sync();
    return store.value(key).toString();
  }
  Q_INVOKABLE void setPreference(const QString& key, const QString& value) const {
    VellamorPreferences::store().setValue(key, value);
    VellamorPreferences::store().sync();
  }

 private:
  QString folder_;
};

class ShellFixture : public vellamor::testing::QuickFixture {
 public:
  void applicationAvailable() override {
    // The Ask row asks the keychain whether a key is there; never the user's.
    qputenv("VELLAMOR_MEMORY_KEYCHAIN", "1");
    vellamor::testing::writeShellWorkspace(workspace_.path().toStdString());
    AppModel::Parts parts;
    parts.background.syncBanks = &fakeSync;
    // A day and a bit after the workspace's last sync.
    const auto now = vellamor::testing::shellLastSync() + std::chrono::hours(30);
    model_ = std::make_unique<AppModel>(
        workspace_.path().toStdString(), [](std::string_view) {},
        [now] { return AppModel::Clock::time_point(now); }, std::move(parts));
    object_ = std::make_unique<ShellFixtureObject>(workspace_.path());
  }

  void engineAvailable(QQmlEngine& engine) override {
    engine.rootContext()->setContextProperty(QStringLiteral("shellFixture"), object_.get());
  }

 private:
  QTemporaryDir workspace_;
  std::unique_ptr<AppModel> model_;
  std::unique_ptr<ShellFixtureObject> object_;
};

}  // namespace

VELLAMOR_QUICK_FIXTURE(ShellFixture);

#include "QuickSetup.moc"
