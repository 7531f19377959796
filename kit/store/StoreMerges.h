// The merges that fold data from outside (bank pulls, the iPhone's edits, CSV imports,
// received snapshots) into the values of the store files without duplicating
// transactions and without losing the user's edits.
//
// Pure functions over the in-memory value of one file; they cannot fail. Callers run
// them inside that file's read-modify-write (WorkspaceStore::modify*), so they always see
// the newest content and their result is written atomically. WorkspaceStore offers one-
// call versions of each.
//
// Stored orders: transactions newest first (Transaction::isNewer: later day first, then
// greater id; both compared as plain text), balance points oldest first (day, then
// account id). Each merge re-sorts the whole list, keeping equal items in their order.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "kit/model/Account.h"
#include "kit/model/BalancePoint.h"
#include "kit/model/Transaction.h"

namespace vellamor {

// A stored pending transaction that gave way to its posted form under a new id.
struct PostedReplacement {
  std::string pendingID;
  std::string postedID;

  bool operator==(const PostedReplacement&) const = default;
};

struct TransactionMerge {
  std::size_t added = 0;    // transactions appended
  std::size_t updated = 0;  // stored transactions replaced (by id, or pending by posted)
  // The pending-to-posted replacements among `updated`, in the order they happened; pass
  // them to carryEdits() so the user's edits follow the charge.
  std::vector<PostedReplacement> posted;
};

// Folds `incoming` into `stored`, in incoming order:
// 1. By id: a stored transaction with the same id (the first one, if the id is stored
//    twice) is replaced by the incoming one, keeping its stored importedAt; unless every
//    field but importedAt is already equal, which changes and counts nothing.
// 2. Pending to posted: a posted incoming transaction with a new id replaces the first
//    stored pending one (in stored order, including ones appended in this run) of the same
//    account and amount, at most 5 calendar days apart either way (a day that does not
//    parse counts as 0 apart), whose description starts with the same 8 characters
//    (case-sensitive; a shorter description must be equal).
// 3. Otherwise it is appended.
// Ends by sorting newest first.
TransactionMerge mergeTransactions(std::vector<Transaction>& stored,
                                   const std::vector<Transaction>& incoming);

// Moves the edit filed under each replacement's pending id to its posted id, unless the
// posted id already has an edit. The edit keeps its content, updatedAt and device; only
// its transactionID changes. Returns the number of edits moved.
std::size_t carryEdits(TransactionEdits& edits, const std::vector<PostedReplacement>& posted);

// Folds incoming edits into the map, in order: an edit for a transaction without one is
// stored as it is; one whose updatedAt is strictly later than the stored edit's is laid
// over it (TransactionEdit::merged: the fields it sets replace, the fields it leaves unset
// stay); an equal or earlier one is ignored. Returns the number taken.
std::size_t mergeEdits(TransactionEdits& stored, const std::vector<TransactionEdit>& incoming);

// Records each account's balance on `day`, replacing a point the account already has on
// that day. An account without any stored point also gets up to 365 days of history
// before `day`, rebuilt from its balance and its transactions among `transactions` (the
// whole stored list). Ends by sorting by day, then account id.
void mergeBalances(std::vector<BalancePoint>& stored, const std::vector<Account>& accounts,
                   std::string_view day, const std::vector<Transaction>& transactions);

// Whether two descriptions start with the same 8 characters (user-perceived characters,
// compared in canonical form and case-sensitively); a description shorter than that must
// equal the other whole. Exposed for tests.
bool sameDescriptionStart(std::string_view first, std::string_view second);

}  // namespace vellamor
