/*
 * Applies a batch of category edits through the app model's store and reports the failures in one
 * message. setCategories hands the loop to writeStore and shares a failure record with the
 * completion callback, which turns it into the text from batchFailureMessage.
 */
#include "app/screens/transactions/StoreWrites.h"

#include <QPointer>

#include <memory>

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

void setCategories(AppModel& model, std::vector<std::pair<std::string, std::string>> categories,
                   std::function<void()> done) {
  // Counted on the writing thread, read back on the main thread after the write.
  auto failures = std::make_shared<std::pair<std::size_t, std::string>>();
  // Taken before the list is moved into the write.
  const std::size_t attempted = categories.size();
  QPointer<AppModel> self(&model);
  model.writeStore(
      [categories = std::move(categories), failures](WorkspaceStore& store) {
        for (const auto& [id, categoryID] : categories) {
          // Catching inside the loop confines a failure to its own transaction.
          try {
            store.updateEdit(
                id, [&categoryID](TransactionEdit& edit) { edit.categoryID = categoryID; });
          } catch (const std::exception& error) {
            // The first failure supplies the error text; later ones only raise the count.
            if (failures->first++ == 0) failures->second = sentence(error);
          }
        }
      },
      [self, failures, attempted, done](bool) {
        // The loop swallows its own exceptions, so the count, not the callback's flag, tells
        // whether an edit failed. The model may be gone by now, and done runs regardless.
        if (self && failures->first > 0) {
          self->setMessage(QString::fromStdString(
              batchFailureMessage(failures->first, attempted, failures->second)));
        }
        if (done) done();
      });
}

}  // namespace vellamor
