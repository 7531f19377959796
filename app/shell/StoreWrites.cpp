/*
 * Stores category edits in batches and builds the texts for what failed. setCategories() hands
 * writeCategories() to the app model's store writer, and both of its callbacks share one
 * CategoryWrites result. Progress is posted back through a guarded pointer, and the closing
 * callback compares the written count with the attempted one to decide whether a message is due.
 */
#include "app/shell/StoreWrites.h"

#include <QPointer>

#include <algorithm>
#include <memory>

#include "app/services/WorkerJob.h"
#include "app/shell/AppModel.h"

namespace vellamor {

namespace {

std::string sentence(const std::exception& error) {
  std::string text = error.what();
  return text.empty() ? std::string("The change could not be saved.") : text;
}

}  // namespace

void countAsRefundEdit(TransactionEdit& edit, const std::string& purchaseID,
                       const LedgerEntry& purchase) {
  edit.refundOf = purchaseID;
  edit.categoryID = purchase.categoryID;
}

std::string batchFailureMessage(std::size_t failed, std::size_t attempted,
                                const std::string& firstError) {
  return std::to_string(failed) + " of " + std::to_string(attempted) +
         " could not be saved: " + firstError;
}

CategoryWrites writeCategories(WorkspaceStore& store,
                               const std::vector<std::pair<std::string, std::string>>& categories,
                               const std::function<void(std::size_t)>& progress) {
  CategoryWrites writes;
  std::vector<std::string> ids;
  // With 4500 entries the ranges are 0 to 2000, 2000 to 4000 and 4000 to 4500; an empty list
  // writes nothing and reports no progress.
  for (std::size_t first = 0; first < categories.size(); first += categoryBatch) {
    const std::size_t end = std::min(categories.size(), first + categoryBatch);
    ids.clear();
    for (std::size_t i = first; i < end; ++i) ids.push_back(categories[i].first);
    try {
      store.updateEdits(ids, [&](std::size_t index, TransactionEdit& edit) {
        // The index counts within ids, which restarts at each batch, so index 5 of the second
        // batch is categories[2005].
        edit.categoryID = categories[first + index].second;
      });
    } catch (const std::exception& error) {
      // The file itself failed: the batches after this one would fail alike.
      writes.error = sentence(error);
      // Here written still holds the end of the last batch that succeeded.
      return writes;
    }
    writes.written = end;
    if (progress) progress(end);
  }
  return writes;
}

void setCategories(AppModel& model, std::vector<std::pair<std::string, std::string>> categories,
                   std::function<void()> done, std::function<void(std::size_t)> progress,
                   std::function<void(WorkspaceStore&)> alsoWrite) {
  // Set on the writing thread, read back on the main thread after the write.
  auto writes = std::make_shared<CategoryWrites>();
  // Counted now because the list is moved into the writing lambda below.
  const std::size_t attempted = categories.size();
  QPointer<AppModel> self(&model);
  QPointer<QObject> owner(&model);
  model.writeStore(
      [owner, categories = std::move(categories), writes, progress = std::move(progress),
       alsoWrite = std::move(alsoWrite)](WorkspaceStore& store) {
        *writes = writeCategories(store, categories, [&](std::size_t written) {
          if (progress) {
            postToMain(owner, [progress, written] { progress(written); });
          }
        });
        if (alsoWrite) alsoWrite(store);
      },
      [self, writes, attempted, done = std::move(done)](bool) {
        if (!self) return;
        // If the second batch of 4500 entries fails, written is 2000 and the message begins "2500
        // of 4500".
        if (writes->written < attempted) {
          self->setMessage(QString::fromStdString(
              batchFailureMessage(attempted - writes->written, attempted, writes->error)));
        }
        if (done) self->whenLoaded(done);
      });
}

}  // namespace vellamor
