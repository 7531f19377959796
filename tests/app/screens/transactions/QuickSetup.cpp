// The transactions screen's Qt Quick tests run against an app model opened on the test
// workspace (TransactionsWorkspace.h), its clock stopped on 2026-03-10. QML reads
// `transactionsFixture` to look at the workspace files afterwards, and for a folder to
// save files in.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QObject>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "app/shell/TransactionsFilter.h"
#include "kit/platform/FileLock.h"
#include "kit/store/WorkspaceStore.h"
#include "tests/app/screens/transactions/TransactionsWorkspace.h"
#include "tests/support/qt/QuickFixture.h"

namespace {

using namespace vellamor;

class TransactionsFixtureObject : public QObject {
  Q_OBJECT

 public:
  explicit TransactionsFixtureObject(testing::TransactionsBench& bench) : bench_(bench) {}

  // The text of a workspace file ("edits.json"); empty when it is missing.
  Q_INVOKABLE QString workspaceFile(const QString& name) const {
    QFile file(QDir(bench_.folder.path()).filePath(name));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }
  // The stored edit of a transaction as JSON text; empty when there is none.
  Q_INVOKABLE QString storedEdit(const QString& id) const {
    const TransactionEdits edits = bench_.store().loadEdits();
    const auto found = edits.find(id.toStdString());
    return found == edits.end() ? QString() : QString::fromStdString(found->second.toJson().dump());
  }
  // The stored rules, each as JSON text.
  Q_INVOKABLE QStringList storedRules() const {
    QStringList rules;
    for (const Rule& rule : bench_.store().loadWorkspace().rules) {
      rules.append(QString::fromStdString(rule.toJson().dump()));
    }
    return rules;
  }
  // The absolute path of a place in a private folder for the test's own files, as a user
  // types it; a sub-folder made there; a file's text (empty when it is missing).
  Q_INVOKABLE QString filePath(const QString& name) const { return files_.filePath(name); }
  Q_INVOKABLE void makeFolder(const QString& name) const { QDir(files_.path()).mkpath(name); }
  Q_INVOKABLE QString fileText(const QString& name) const {
    QFile file(files_.filePath(name));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }
  // How many stored edits file their transaction under the category.
  Q_INVOKABLE int storedCategoryCount(const QString& categoryID) const {
    const TransactionEdits edits = bench_.store().loadEdits();
    return static_cast<int>(std::count_if(edits.begin(), edits.end(), [&](const auto& item) {
      return item.second.categoryID == categoryID.toStdString();
    }));
  }
  // The workspace again with `count` more Dining suggestions (withMoreSuggestions), loaded.
  Q_INVOKABLE void addSuggestions(int count) {
    bench_.model->waitForWrites();
    testing::writeTransactionsWorkspace(bench_.folder.path().toStdString(),
                                        testing::withMoreSuggestions(count));
    bench_.reload();
  }
  // Holds edits.json's lock as another writer would, so that the app's edit writes wait.
  Q_INVOKABLE void holdEdits() {
    editsLock_.emplace(
        std::filesystem::path(bench_.folder.path().toStdString()) / WorkspaceStore::lockFileName,
        static_cast<std::uint32_t>(WorkspaceStore::File::edits));
  }
  Q_INVOKABLE void releaseEdits() { editsLock_.reset(); }
  // Starts the next test from the workspace as written, with an empty filter and nothing
  // selected.
  Q_INVOKABLE void reset() {
    releaseEdits();
    // The last test's writes land, and the reloads they start are under way, before the
    // files are written afresh: the reload below is then the last.
    bench_.model->waitForWrites();
    QCoreApplication::sendPostedEvents();
    testing::writeTransactionsWorkspace(bench_.folder.path().toStdString());
    bench_.model->navigation().setSelectedTransactionID({});
    TransactionsFilter::shared().clearFilters();
    bench_.reload();
  }

 private:
  testing::TransactionsBench& bench_;
  QTemporaryDir files_;
  std::optional<FileLock> editsLock_;
};

class TransactionsFixture : public vellamor::testing::QuickFixture {
 public:
  void applicationAvailable() override {
    qputenv("VELLAMOR_MEMORY_KEYCHAIN", "1");
    bench_ = std::make_unique<testing::TransactionsBench>();
    bench_->open();
    object_ = std::make_unique<TransactionsFixtureObject>(*bench_);
  }

  void engineAvailable(QQmlEngine& engine) override {
    engine.rootContext()->setContextProperty(QStringLiteral("transactionsFixture"), object_.get());
  }

 private:
  std::unique_ptr<testing::TransactionsBench> bench_;
  std::unique_ptr<TransactionsFixtureObject> object_;
};

}  // namespace

VELLAMOR_QUICK_FIXTURE(TransactionsFixture);

#include "QuickSetup.moc"
