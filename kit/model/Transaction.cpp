/*
 * Carries transactions, splits and edits to and from JSON, lays one edit over another, divides an
 * entry's money among categories, and keeps the id texts of an edit list. Both JSON directions
 * depend on the StoredFields descriptions: toJson writes the stored text and parses it into a
 * tree, and fromJson hands the tree to stored::fromTree. In an EntryEditList each listed id is a
 * view into blocks the list owns, so copying, moving and adding must keep views and blocks
 * together.
 */
#include "kit/model/Transaction.h"

#include <cstring>
#include <memory>
#include <optional>
#include <utility>

#include "kit/base/Hashing.h"
#include "kit/model/StoredReading.h"

namespace vellamor {

// Covers every field the defaulted operator== compares, as do the other hash methods here, so
// equal values hash alike.
std::size_t Transaction::hash() const noexcept {
  return hashFields(id, accountID, day, amount, description, payee, bankCategory, pending,
                    importedAt);
}

Json Transaction::toJson() const { return Json::parse(storedText(*this)); }

Transaction Transaction::fromJson(const Json& json) { return stored::fromTree<Transaction>(json); }

Transaction Transaction::fromJson(const Json& json, SharedTextPool& texts) {
  return stored::fromTree<Transaction>(json, &texts);
}

std::size_t Split::hash() const noexcept { return hashFields(id, amount, categoryID, note); }

Json Split::toJson() const { return Json::parse(storedText(*this)); }

Split Split::fromJson(const Json& json) { return stored::fromTree<Split>(json); }

TransactionEdit::TransactionEdit(std::string transactionID, Timestamp updatedAt, std::string device)
    : transactionID(std::move(transactionID)), updatedAt(updatedAt), device(std::move(device)) {}

// Each test asks whether a field is present, not what it holds: reviewed = false here replaces
// true in base, and an empty splits list undoes base's splits.
TransactionEdit TransactionEdit::merged(const TransactionEdit& base) const {
  TransactionEdit result = base;
  if (name) result.name = name;
  if (categoryID) result.categoryID = categoryID;
  if (note) result.note = note;
  if (tags) result.tags = tags;
  if (reviewed) result.reviewed = reviewed;
  if (splits) result.splits = splits;
  if (excluded) result.excluded = excluded;
  if (refundOf) result.refundOf = refundOf;
  result.updatedAt = std::max(updatedAt, base.updatedAt);
  // Equal times go to this edit's device, the side whose fields also win.
  result.device = updatedAt >= base.updatedAt ? device : base.device;
  return result;
}

EntryEdit::EntryEdit(TransactionEdit edit)
    : name(std::move(edit.name)),
      categoryID(std::move(edit.categoryID)),
      note(std::move(edit.note)),
      refundOf(std::move(edit.refundOf)),
      tags(std::move(edit.tags)),
      splits(std::move(edit.splits)),
      reviewed(edit.reviewed),
      excluded(edit.excluded) {}

// The other list's ids point into its own blocks, so each is added anew to get a copy here that
// outlives that list.
EntryEditList::EntryEditList(const EntryEditList& other) {
  listed_.reserve(other.size());
  for (const Listed& listed : other) add(listed.id, listed.edit);
}

// Moving the block pointers leaves the character arrays where they are, so the moved ids stay
// valid. The other list's free_ and left_ are reset, or its next add would write into a block now
// owned here.
EntryEditList::EntryEditList(EntryEditList&& other) noexcept
    : listed_(std::move(other.listed_)),
      blocks_(std::move(other.blocks_)),
      free_(std::exchange(other.free_, nullptr)),
      left_(std::exchange(other.left_, 0)) {
  other.listed_.clear();
  other.blocks_.clear();
}

EntryEditList& EntryEditList::operator=(const EntryEditList& other) {
  // The copy is complete before anything here is replaced, so a failed allocation leaves this list
  // as it was.
  if (this != &other) *this = EntryEditList(other);
  return *this;
}

EntryEditList& EntryEditList::operator=(EntryEditList&& other) noexcept {
  if (this != &other) {
    listed_ = std::move(other.listed_);
    blocks_ = std::move(other.blocks_);
    free_ = std::exchange(other.free_, nullptr);
    left_ = std::exchange(other.left_, 0);
    other.listed_.clear();
    other.blocks_.clear();
  }
  return *this;
}

// The returned reference holds until a later add makes listed_ grow and move its elements.
EntryEdit& EntryEditList::add(std::string_view id) {
  const std::string_view kept = keep(id);
  Listed& listed = listed_.emplace_back();
  listed.id = kept;
  return listed.edit;
}

std::string_view EntryEditList::keep(std::string_view text) {
  // Blocks of the usual size hold about a thousand ids each; a longer text gets a block of
  // its own, leaving the usual block's room to the next ones.
  constexpr std::size_t blockBytes = std::size_t{32} << 10;
  if (text.empty()) return {};
  char* at = nullptr;
  // The limit is 8,192 bytes: a text of 8,193 gets its own block, while free_ and left_ go on
  // describing the shared one.
  if (text.size() > blockBytes / 4) {
    blocks_.push_back(std::make_unique_for_overwrite<char[]>(text.size()));
    at = blocks_.back().get();
  } else {
    // With 20 bytes left, a 37-byte id starts a new block and those 20 stay unused. A new list has
    // left_ at 0, so its first short id also comes here.
    if (text.size() > left_) {
      blocks_.push_back(std::make_unique_for_overwrite<char[]>(blockBytes));
      free_ = blocks_.back().get();
      left_ = blockBytes;
    }
    at = free_;
    free_ += text.size();
    left_ -= text.size();
  }
  std::memcpy(at, text.data(), text.size());
  return {at, text.size()};
}

std::size_t TransactionEdit::hash() const noexcept {
  return hashFields(transactionID, name, categoryID, note, tags, reviewed, splits, excluded,
                    refundOf, updatedAt, device);
}

Json TransactionEdit::toJson() const { return Json::parse(storedText(*this)); }

TransactionEdit TransactionEdit::fromJson(const Json& json) {
  return stored::fromTree<TransactionEdit>(json);
}

std::vector<LedgerEntry::Part> LedgerEntry::parts() const {
  // Split sizes are not checked against the total: −50 split 30/10 gives −30 and −10.
  if (splits.empty()) return {Part{categoryID, transaction.amount}};
  // Splits are stored as sizes; a split stored negative must not flip a purchase into
  // money in, so only its magnitude is used.
  const bool negative = transaction.amount.isNegative();
  std::vector<Part> result;
  result.reserve(splits.size());
  for (const Split& split : splits) {
    Decimal size = split.amount.magnitude();
    result.push_back(Part{split.categoryID, negative ? -size : size});
  }
  return result;
}

std::size_t LedgerEntry::hash() const noexcept {
  return hashFields(transaction, name, categoryID, note, tags, reviewed, splits, excluded, ruleID,
                    edited, categoryChosen, refundOf);
}

}  // namespace vellamor
