/*
 * Loads a workspace folder once, in the constructor, and afterwards answers lookups from what it
 * kept. The store and the ledger are locals, so lookups use only the workspace and the row values
 * built from the ledger's entries.
 */
#include "tests/ui/Fixture.h"

#include "kit/ledger/Ledger.h"
#include "kit/store/WorkspaceStore.h"

namespace vellamor::testing {

Fixture::Fixture(const QString& folder, QObject* parent) : QObject(parent) {
  const WorkspaceStore store(folder.toStdString());
  const Ledger ledger = store.loadLedger();
  workspace_ = ledger.workspace();
  for (const LedgerEntry& entry : ledger.entries()) {
    // emplace keeps the first row if two entries share an id.
    rows_.emplace(QString::fromStdString(entry.id()), TransactionRowData::make(entry, workspace_));
  }
}

QVariant Fixture::row(const QString& transactionID) const {
  const auto found = rows_.find(transactionID);
  return found == rows_.end() ? QVariant() : QVariant::fromValue(found->second);
}

QVariant Fixture::chip(const QString& categoryID) const {
  return QVariant::fromValue(CategoryChip::of(workspace_.category(categoryID.toStdString())));
}

}  // namespace vellamor::testing
