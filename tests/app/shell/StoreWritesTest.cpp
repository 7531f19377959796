// The batched category writes: a long run is written batch by batch with its progress, a
// failed batch stops it with the batches before it kept, and the sentence of a failure.
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "kit/store/WorkspaceStore.h"

#include "app/shell/StoreWrites.h"
#include "tests/support/qt/UnitTestMain.h"

using namespace vellamor;

class StoreWritesTest : public QObject {
  Q_OBJECT

 private slots:
  // A run longer than one batch writes batch by batch; a batch that fails stops the run and
  // the batches before it stay saved.
  void writeCategoriesKeepsTheBatchesBeforeAFailure_data() {
    QTest::addColumn<bool>("failsAfterFirst");
    QTest::newRow("every batch written") << false;
    QTest::newRow("the second batch fails") << true;
  }
  void writeCategoriesKeepsTheBatchesBeforeAFailure() {
    QFETCH(bool, failsAfterFirst);
    QTemporaryDir folder;
    WorkspaceStore store(folder.path().toStdString());
    store.updateEdit("kept", [](TransactionEdit& edit) { edit.note = "mine"; });
    const std::size_t count = 2 * categoryBatch + 400;
    std::vector<std::pair<std::string, std::string>> categories;
    for (std::size_t i = 0; i < count; ++i) {
      categories.emplace_back("t" + std::to_string(i), i % 2 ? "dining" : "travel");
    }
    std::vector<std::size_t> progress;
    const CategoryWrites writes = writeCategories(store, categories, [&](std::size_t written) {
      progress.push_back(written);
      if (failsAfterFirst && written == categoryBatch) {
        // The lock file turns into a folder: the next write cannot take its lock.
        const auto lock = store.folder() / WorkspaceStore::lockFileName;
        std::filesystem::remove(lock);
        std::filesystem::create_directory(lock);
      }
    });
    const std::size_t saved = failsAfterFirst ? categoryBatch : count;
    QCOMPARE(writes.written, saved);
    QCOMPARE(writes.error.empty(), !failsAfterFirst);
    const std::vector<std::size_t> batches =
        failsAfterFirst ? std::vector<std::size_t>{categoryBatch}
                        : std::vector<std::size_t>{categoryBatch, 2 * categoryBatch, count};
    QCOMPARE(progress, batches);
    const TransactionEdits edits = store.loadEdits();
    QCOMPARE(edits.size(), saved + 1);
    QCOMPARE(edits.at("kept").note, std::optional<std::string>("mine"));
    for (std::size_t i = 0; i < saved; ++i) {
      QCOMPARE(edits.at(categories[i].first).categoryID,
               std::optional<std::string>(categories[i].second));
    }
  }

  void batchFailureSentence() {
    QCOMPARE(batchFailureMessage(1, 3, "Could not write edits.json."),
             std::string("1 of 3 could not be saved: Could not write edits.json."));
  }
};

VELLAMOR_REGISTER_TEST(StoreWritesTest);

#include "StoreWritesTest.moc"
