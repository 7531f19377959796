// The edits by transaction id in one flat table, for the ledger's build: a transaction
// without an edit (most of them) is turned away by the table alone, without walking the
// edits. Internal to kit/ledger.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "kit/ledger/Ledger.h"
#include "kit/ledger/TextHash.h"
#include "kit/model/Transaction.h"

namespace vellamor {

// Of TransactionEdits (borrowed from the caller) or of EntryEdits (read for the build).
template <class Edit>
class EditIndex {
 public:
  explicit EditIndex(const std::unordered_map<std::string, Edit>& edits) : table_(edits.size()) {
    filed_.reserve(edits.size());
    for (const auto& [id, edit] : edits) file(ledgerhash::text(id), id, edit);
  }
  // Lists in a file's order: of two edits under one id, the later is filed.
  explicit EditIndex(
      const std::vector<EntryEditList>& lists) requires std::same_as<Edit, EntryEdit> {
    std::size_t count = 0;
    for (const auto& list : lists) count += list.size();
    table_.reset(count);
    filed_.reserve(count);
    for (const auto& list : lists) {
      for (std::size_t i = 0; i < list.size(); ++i) {
        file(ledgerhash::text(list[i].id), list[i].id, list[i].edit);
      }
    }
  }

  // The edit filed under `id` (whose ledgerhash::text is `hash`), or null.
  const Edit* find(const std::string& id, std::uint64_t hash) const {
    if (filed_.empty()) return nullptr;
    const std::uint32_t found =
        table_.find(hash, [&](std::uint32_t position) { return filed_[position].id == id; });
    return found == ledgerhash::PositionTable::none ? nullptr : filed_[found].edit;
  }

 private:
  struct Filed {
    std::string_view id;
    const Edit* edit;
  };

  // Files `edit` under `id`, in place of one filed under it before.
  void file(std::uint64_t hash, std::string_view id, const Edit& edit) {
    const auto position = static_cast<std::uint32_t>(filed_.size());
    const std::uint32_t held =
        table_.insert(hash, position, [&](std::uint32_t other) { return filed_[other].id == id; });
    if (held == position) {
      filed_.push_back({id, &edit});
    } else {
      filed_[held] = {id, &edit};
    }
  }

  std::vector<Filed> filed_;
  ledgerhash::PositionTable table_;
};

// Edit lists with their index, which points into them.
struct Ledger::IndexedEdits::Held {
  explicit Held(std::vector<EntryEditList> edits) : lists(std::move(edits)), index(lists) {}
  std::vector<EntryEditList> lists;
  EditIndex<EntryEdit> index;
};

}  // namespace vellamor
