// The edit lists the ledger's read hands to the build, turned back into TransactionEdits so a
// test can compare them with what the other ways of reading the same file give.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kit/model/Transaction.h"

namespace vellamor::fixtures {

// What an entry takes of an edit, as a TransactionEdit with the rest left empty.
inline TransactionEdit asEdit(const EntryEdit& kept) {
  TransactionEdit edit;
  edit.name = kept.name;
  edit.categoryID = kept.categoryID;
  edit.note = kept.note;
  edit.refundOf = kept.refundOf;
  edit.tags = kept.tags;
  edit.splits = kept.splits;
  edit.reviewed = kept.reviewed;
  edit.excluded = kept.excluded;
  return edit;
}

// The same edits cut down to what an entry takes of each.
inline TransactionEdits entryParts(TransactionEdits edits) {
  for (auto& [id, edit] : edits) edit = asEdit(EntryEdit(std::move(edit)));
  return edits;
}

// Edit lists folded as the ledger's index reads them: the later of two edits under one id.
// With `keep`, only the ids it keeps.
inline TransactionEdits folded(const std::vector<EntryEditList>& lists,
                               const std::function<bool(std::string_view)>& keep = {}) {
  TransactionEdits edits;
  for (const EntryEditList& list : lists) {
    for (const auto& [id, edit] : list) {
      if (!keep || keep(id)) edits.insert_or_assign(std::string(id), asEdit(edit));
    }
  }
  return edits;
}

}  // namespace vellamor::fixtures
