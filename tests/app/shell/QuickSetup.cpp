// The shell's Qt Quick tests run against an app model opened on the shell's test workspace
// (ShellWorkspace.h), with a bank sync that stands in for the network: it records the time
// of the sync and brings one new transaction. QML reads `shellFixture` to look at the
// workspace files and the stored preferences afterwards, and at the thread that ends frames.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QObject>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRect>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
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

  // Counts the frames `item`'s window ends from now on, and those ended off this thread.
  // Qt Quick Test's waitForRendering() spies on frameSwapped through a direct connection:
  // a frame ended on a render thread runs the spy there, even after the wait has returned.
  Q_INVOKABLE void watchFrames(QQuickItem* item) {
    disconnect(frames_);
    framesEnded_ = 0;
    framesOffThread_ = 0;
    if (!item || !item->window()) return;
    frames_ = connect(
        item->window(), &QQuickWindow::frameSwapped, this,
        [this] {
          ++framesEnded_;
          if (QThread::currentThread() != QCoreApplication::instance()->thread()) {
            ++framesOffThread_;
          }
        },
        Qt::DirectConnection);
  }
  // A window's place on the screen with its frame, and its screen's available area: QML
  // sees neither.
  Q_INVOKABLE QRect frameGeometry(QWindow* window) const {
    return window ? window->frameGeometry() : QRect();
  }
  Q_INVOKABLE QRect availableArea(QWindow* window) const {
    return window && window->screen() ? window->screen()->availableGeometry() : QRect();
  }
  Q_INVOKABLE int framesEnded() const { return framesEnded_; }
  Q_INVOKABLE int framesEndedOffThread() const { return framesOffThread_; }

 private:
  QString folder_;
  QMetaObject::Connection frames_;
  std::atomic<int> framesEnded_ = 0;
  std::atomic<int> framesOffThread_ = 0;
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
        workspace_.path().toStdString(), [](std::string_view) {}, Clock::fixed(now),
        std::move(parts));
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
