// Transaction: one transaction exactly as its source reported it; never changed by the
// user. Split: one part of a split transaction. TransactionEdit: everything the user
// changed about one transaction, kept apart so a fresh pull never overwrites it.
// LedgerEntry: a transaction with its edit, rules and transfer pairing applied (built by
// the ledger, never stored).
//
// Plain values. The files that hold them (transactions.json, edits.json) are read and
// written by kit/store/LargeFiles.h.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "kit/base/Decimal.h"
#include "kit/base/Json.h"
#include "kit/base/SharedText.h"
#include "kit/base/Timestamp.h"
#include "kit/model/BoxedList.h"
#include "kit/model/OptionalBox.h"
#include "kit/model/OptionalText.h"
#include "kit/model/StoredRecord.h"

namespace vellamor {

struct Transaction;
struct LedgerEntry;

// The ledger order, newest first: true when `first` has the later day, or the same day
// and the larger id (both compared as plain text). Usable directly as a sort comparator.
struct NewestFirst {
  bool operator()(const Transaction& first, const Transaction& second) const noexcept;
  bool operator()(const LedgerEntry& first, const LedgerEntry& second) const noexcept;
};

// Ids are the one text unique to each transaction; the others repeat across many (a few
// accounts, a few thousand days and descriptions), so a read shares them (SharedText.h).
struct Transaction {
  std::string id;
  SharedText accountID;
  SharedText day;  // "yyyy-MM-dd"
  Decimal amount;  // negative for money out
  SharedText description;
  OptionalSharedText payee;
  // The source's category; SimpleFIN merchant codes are stored as "mcc:<code>".
  OptionalSharedText bankCategory;
  bool pending = false;
  Timestamp importedAt{};

  // Transaction::isNewer(a, b) for transactions and ledger entries alike.
  static constexpr NewestFirst isNewer{};

  bool operator==(const Transaction&) const = default;
  std::size_t hash() const noexcept;

  Json toJson() const;
  // Throws VellamorError::invalid when a required key is missing or null or a value has
  // the wrong type.
  static Transaction fromJson(const Json& json);
  // The same, its repeated texts shared through `texts`.
  static Transaction fromJson(const Json& json, SharedTextPool& texts);
};

struct Split {
  std::string id;
  Decimal amount;  // size of the part; it takes the transaction's sign
  std::string categoryID;
  std::optional<std::string> note;

  bool operator==(const Split&) const = default;
  std::size_t hash() const noexcept;

  Json toJson() const;
  static Split fromJson(const Json& json);
};

// An absent field means "not edited"; a present one is an edit even when empty or false.
struct TransactionEdit {
  std::string transactionID;
  std::optional<std::string> name;
  std::optional<std::string> categoryID;
  std::optional<std::string> note;
  std::optional<std::vector<std::string>> tags;
  std::optional<bool> reviewed;              // false: set back to unreviewed
  std::optional<std::vector<Split>> splits;  // empty: not split
  std::optional<bool> excluded;              // false: included again
  std::optional<std::string> refundOf;       // id of the purchase this refunds
  Timestamp updatedAt{};
  std::string device;  // the device that last changed it ("CSV import" for imports)

  TransactionEdit() = default;
  // A new edit that changes nothing yet.
  TransactionEdit(std::string transactionID, Timestamp updatedAt, std::string device);

  // This edit (the receiver) laid over `base`: every field present here replaces base's;
  // updatedAt is the later of the two; device is this edit's unless base's updatedAt is
  // later. transactionID is base's; the two ids are not compared.
  TransactionEdit merged(const TransactionEdit& base) const;

  bool operator==(const TransactionEdit&) const = default;
  std::size_t hash() const noexcept;

  Json toJson() const;
  // Throws VellamorError::invalid when transactionID, updatedAt or device is missing or
  // null, or a value has the wrong type.
  static TransactionEdit fromJson(const Json& json);
};

template <>
struct StoredFields<Transaction> {
  static constexpr std::string_view record = "a transaction";
  static constexpr auto fields = std::tuple{storedField("accountID", &Transaction::accountID),
                                            storedField("amount", &Transaction::amount),
                                            storedField("bankCategory", &Transaction::bankCategory),
                                            storedField("day", &Transaction::day),
                                            storedField("description", &Transaction::description),
                                            storedField("id", &Transaction::id),
                                            storedField("importedAt", &Transaction::importedAt),
                                            storedField("payee", &Transaction::payee),
                                            storedField("pending", &Transaction::pending)};
};

template <>
struct StoredFields<Split> {
  static constexpr std::string_view record = "a split";
  static constexpr auto fields = std::tuple{
      storedField("amount", &Split::amount), storedField("categoryID", &Split::categoryID),
      storedField("id", &Split::id), storedField("note", &Split::note)};
};

template <>
struct StoredFields<TransactionEdit> {
  static constexpr std::string_view record = "a transaction edit";
  static constexpr auto fields =
      std::tuple{storedField("categoryID", &TransactionEdit::categoryID),
                 storedField("device", &TransactionEdit::device),
                 storedField("excluded", &TransactionEdit::excluded),
                 storedField("name", &TransactionEdit::name),
                 storedField("note", &TransactionEdit::note),
                 storedField("refundOf", &TransactionEdit::refundOf),
                 storedField("reviewed", &TransactionEdit::reviewed),
                 storedField("splits", &TransactionEdit::splits),
                 storedField("tags", &TransactionEdit::tags),
                 storedField("transactionID", &TransactionEdit::transactionID),
                 storedField("updatedAt", &TransactionEdit::updatedAt)};
};

// What a ledger entry takes of a TransactionEdit: every field but transactionID, updatedAt
// and device, which no entry shows, in a fifth of the room (a ledger's read holds one per
// edited transaction while it builds). The fields read as TransactionEdit's do.
struct EntryEdit {
  OptionalText name;
  OptionalText categoryID;
  OptionalText note;
  OptionalText refundOf;
  OptionalBox<std::vector<std::string>> tags;
  OptionalBox<std::vector<Split>> splits;
  std::optional<bool> reviewed;
  std::optional<bool> excluded;

  EntryEdit() = default;
  explicit EntryEdit(TransactionEdit edit);

  bool operator==(const EntryEdit&) const = default;
};

struct LedgerEntry {
  // How an entry's money divides among categories.
  struct Part {
    std::string categoryID;
    Decimal amount;  // signed like the transaction
    bool operator==(const Part&) const = default;
  };

  // The flags sit together at the end: a ledger holds one entry per transaction. Names and
  // categories repeat across entries, so the build shares them (SharedText.h); tags and
  // splits are mostly empty.
  Transaction transaction;
  SharedText name;
  SharedText categoryID;  // when not split
  OptionalText note;      // never empty
  BoxedList<std::string> tags;
  BoxedList<Split> splits;  // empty when not split
  OptionalText ruleID;
  OptionalText refundOf;  // never empty
  bool reviewed = false;
  bool excluded = false;        // counts in no total
  bool edited = false;          // a TransactionEdit exists, even an empty one
  bool categoryChosen = false;  // the edit sets categoryID

  const std::string& id() const noexcept { return transaction.id; }
  const Decimal& amount() const noexcept { return transaction.amount; }

  // Unsplit: the single part (categoryID, amount). Split: one part per split in stored
  // order, each split's magnitude carrying the transaction's sign (a −50 purchase split
  // 30/20 or −30/−20 gives −30 and −20; an amount of 0 counts as positive). `excluded`
  // is not consulted.
  std::vector<Part> parts() const;

  // Left in "other" with neither the user's choice nor a rule having placed it there.
  bool isUncategorised() const noexcept {
    return categoryID == "other" && !categoryChosen && !ruleID;
  }

  bool operator==(const LedgerEntry&) const = default;
  std::size_t hash() const noexcept;
};

inline bool NewestFirst::operator()(const Transaction& first,
                                    const Transaction& second) const noexcept {
  if (first.day != second.day) return first.day > second.day;
  return first.id > second.id;
}

inline bool NewestFirst::operator()(const LedgerEntry& first,
                                    const LedgerEntry& second) const noexcept {
  return (*this)(first.transaction, second.transaction);
}

// Edits by transaction id. A hash map: the ledger looks one up per transaction, and files
// hold one edit per edited transaction (100k and more).
using TransactionEdits = std::unordered_map<std::string, TransactionEdit>;

// Edits as a file lists them, by transaction id, in the file's order, as much of each as an
// entry takes: read so, they need no map. Of two under one id (in one list or in two lists
// of one file) the later one counts, as in the map the same file reads to.
//
// The ids' texts lie in blocks the list owns, each holding many: an id is typically some 37
// bytes, which a std::string would keep in a heap block of its own besides its 32. Moving
// the list keeps its ids where they are; a copy has its own.
class EntryEditList {
 public:
  struct Listed {
    std::string_view id;  // in the list's blocks
    EntryEdit edit;
  };

  EntryEditList() = default;
  EntryEditList(const EntryEditList& other);
  EntryEditList(EntryEditList&& other) noexcept;
  EntryEditList& operator=(const EntryEditList& other);
  EntryEditList& operator=(EntryEditList&& other) noexcept;
  ~EntryEditList() = default;

  // A new edit at the end, listed under a copy of `id`.
  EntryEdit& add(std::string_view id);
  EntryEdit& add(std::string_view id, EntryEdit edit) { return add(id) = std::move(edit); }

  std::size_t size() const noexcept { return listed_.size(); }
  bool empty() const noexcept { return listed_.empty(); }
  const Listed& operator[](std::size_t i) const noexcept { return listed_[i]; }
  std::vector<Listed>::const_iterator begin() const noexcept { return listed_.begin(); }
  std::vector<Listed>::const_iterator end() const noexcept { return listed_.end(); }
  // The listed edits' room, for a reader to size (and make present) ahead; edits are added
  // by add() alone.
  std::vector<Listed>& room() noexcept { return listed_; }

 private:
  // A copy of `text` in the blocks.
  std::string_view keep(std::string_view text);

  std::vector<Listed> listed_;
  std::vector<std::unique_ptr<char[]>> blocks_;
  char* free_ = nullptr;  // the room left in the last block of the usual size
  std::size_t left_ = 0;
};

}  // namespace vellamor

template <>
struct std::hash<vellamor::Transaction> {
  std::size_t operator()(const vellamor::Transaction& value) const noexcept { return value.hash(); }
};

template <>
struct std::hash<vellamor::Split> {
  std::size_t operator()(const vellamor::Split& value) const noexcept { return value.hash(); }
};

template <>
struct std::hash<vellamor::TransactionEdit> {
  std::size_t operator()(const vellamor::TransactionEdit& value) const noexcept {
    return value.hash();
  }
};

template <>
struct std::hash<vellamor::LedgerEntry> {
  std::size_t operator()(const vellamor::LedgerEntry& value) const noexcept { return value.hash(); }
};
