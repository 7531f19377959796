// The quick path of WorkspaceStore::updateEdit: finding one edit in the text of
// edits.json without decoding the other tens of thousands.
//
// It only accepts text that is exactly what the store writes for a valid edit map:
// compact, keys sorted and unique at every level, only the keys of TransactionEdit and
// Split with values of their types, strings escaped the way the JSON writer escapes them,
// dates and amounts written as the writer writes them, valid UTF-8. For such text,
// replacing one member's bytes gives exactly the bytes that decoding the whole map,
// changing that edit and encoding it again would give. Anything else (hand-edited files,
// older forms, damage) is refused, and the caller takes the full decode path, which also
// reports damage. Pure; any thread.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace vellamor {

// Where the member of one transaction ID is, or would go, in the text of edits.json.
struct EditSpot {
  // The byte range to replace: the whole member ("<id>":{...}) when found, else an empty
  // range at the insertion point.
  std::size_t begin = 0;
  std::size_t end = 0;
  bool found = false;
  std::string_view value;  // the member's edit object when found
  // How a new member joins its neighbours (unused when found).
  enum class Joint { alone, commaAfter, commaBefore } joint = Joint::alone;
};

// The spot of `transactionID` in `text`; nothing when `text` is not in the store's exact
// form for a valid edit map.
std::optional<EditSpot> findEditInStoreForm(std::string_view text, std::string_view transactionID);

}  // namespace vellamor
