// The quick path of WorkspaceStore::updateEdit: finding one edit in the text of edits.json
// without building the map of all the others, sorting it and encoding it again.
//
// It accepts only text that is exactly what the store writes: each member is read by the
// edits' one reader (StoredReading.h) and written again by their one writer (appendStored),
// and the text must be those bytes, ids strictly rising. For such text, replacing one
// member's bytes gives exactly the bytes that decoding the whole map, changing that edit
// and encoding it again would give. Anything else (hand-edited files, older forms, damage)
// is refused, and the caller takes the full decode path, which also reports damage. Pure;
// any thread.
//
// What it saves (StoreUpdateEdit against StoreUpdateEdits, one edit written, load 6-12):
// 70-77 against 138-159 ms at 100k transactions (49k edits), 1.0-1.2 against 2.1-2.2 s at
// 1M (495k edits).
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "kit/model/Transaction.h"

namespace vellamor {

// Where the member of one transaction ID is, or would go, in the text of edits.json.
struct EditSpot {
  // The byte range to replace: the whole member ("<id>":{...}) when found, else an empty
  // range at the insertion point.
  std::size_t begin = 0;
  std::size_t end = 0;
  bool found = false;
  std::string_view value;  // the member's edit object when found
  TransactionEdit edit;    // and that object read
  // How a new member joins its neighbours (unused when found).
  enum class Joint { alone, commaAfter, commaBefore } joint = Joint::alone;
};

// The spot of `transactionID` in `text`; nothing when `text` is not in the store's exact
// form for a valid edit map.
std::optional<EditSpot> findEditInStoreForm(std::string_view text, std::string_view transactionID);

}  // namespace vellamor
