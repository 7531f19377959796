// Writes of the transactions screens that the app model's own writes do not cover: several
// edits at once (accepting every suggestion), which go on past a failed one. The writes run
// on a worker thread; their outcome comes back on the main thread, where the ledger is
// reloaded, the iCloud push scheduled and any failure becomes the app's message.
//
// Main thread only (the work itself runs on Qt's thread pool).
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "kit/model/Transaction.h"
#include "kit/model/Workspace.h"

namespace vellamor {

class AppModel;

// One category per transaction id, each its own edit write, in order; a failed write does
// not stop the rest. Afterwards (also when nothing was written) a forced reload and a
// push; when some failed, the message "N of M could not be saved: " and the first error.
void setCategories(AppModel& model, std::vector<std::pair<std::string, std::string>> categories,
                   std::function<void()> done = {});

// The edit of "Count it as a refund": the refund is linked to the purchase and takes the
// purchase's category.
void countAsRefundEdit(TransactionEdit& edit, const std::string& purchaseID,
                       const LedgerEntry& purchase);

// The message of a batch in which `failed` of `attempted` writes failed, the first with
// `firstError`.
std::string batchFailureMessage(std::size_t failed, std::size_t attempted,
                                const std::string& firstError);

}  // namespace vellamor
