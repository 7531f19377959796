// Writes of the transactions screens that the app model's own writes do not cover: several
// edits at once (accepting every suggestion), written in batches. The writes run on a
// worker thread; their progress and outcome come back on the main thread, where the ledger
// is reloaded, the iCloud push scheduled and any failure becomes the app's message.
//
// Main thread only (the work itself runs on the app model's writing thread).
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "kit/model/Transaction.h"
#include "kit/model/Workspace.h"

namespace vellamor {

class AppModel;
class WorkspaceStore;

// The most edits one write of setCategories() stores. Each write reads and rewrites the
// whole of edits.json, whatever the batch, so fewer writes are quicker; a long run still
// shows its progress between batches, and other writers wait for one batch at most.
inline constexpr std::size_t categoryBatch = 2000;

// One category per transaction id, in order, written in batches of `categoryBatch` (one
// WorkspaceStore::updateEdits each) on the calling thread; `progress` learns how many are
// written after each batch. The first failed batch stops it, and the batches before it stay
// written. How many were written, and the failure's sentence (empty when none).
struct CategoryWrites {
  std::size_t written = 0;
  std::string error;
};
CategoryWrites writeCategories(WorkspaceStore& store,
                               const std::vector<std::pair<std::string, std::string>>& categories,
                               const std::function<void(std::size_t written)>& progress = {});

// writeCategories() on the app model's writing thread, then `alsoWrite` (the rule that files
// them, say) in the same write, whatever became of the batches. Afterwards (also when
// nothing was written) a forced reload and a push; after a failure the message "N of M
// could not be saved: " and the error. `progress` runs on the main thread after each batch,
// `done` there once the reload after the write is in.
void setCategories(AppModel& model, std::vector<std::pair<std::string, std::string>> categories,
                   std::function<void()> done = {},
                   std::function<void(std::size_t written)> progress = {},
                   std::function<void(WorkspaceStore&)> alsoWrite = {});

// The edit of "Count it as a refund": the refund is linked to the purchase and takes the
// purchase's category.
void countAsRefundEdit(TransactionEdit& edit, const std::string& purchaseID,
                       const LedgerEntry& purchase);

// The message of a run in which `failed` of `attempted` edits could not be saved, the
// first for `firstError`.
std::string batchFailureMessage(std::size_t failed, std::size_t attempted,
                                const std::string& firstError);

}  // namespace vellamor
