// One transaction into a ledger entry: the layering of transaction, rule and edit, and the
// memo of its text-only parts that the ledger's build keeps per thread. Internal to
// kit/ledger.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kit/ledger/CategoryGuess.h"
#include "kit/ledger/RuleMatcher.h"
#include "kit/ledger/TextHash.h"
#include "kit/model/Rule.h"
#include "kit/model/Transaction.h"

namespace vellamor {

// Fills a default-constructed entry from one transaction, its first matching rule (or
// none) and its edit (or none; a TransactionEdit or an EntryEdit). The built-in name
// (`cleanName(raw)`) and guess (`guess(transaction)`) are computed only when no later layer
// replaces them; the edit's and rule's names and categories become the entry's through
// `share(text)`, so that a build can hold equal ones once.
template <class Edit, class CleanName, class Guess, class Share>
void resolveInto(LedgerEntry& entry, Transaction&& transaction, const Rule* rule, const Edit* edit,
                 CleanName&& cleanName, Guess&& guess, Share&& share) {
  if (edit && edit->name && !edit->name->empty()) {
    entry.name = share(*edit->name);
  } else if (rule && rule->rename && !rule->rename->empty()) {
    entry.name = share(*rule->rename);  // taken as written, not cleaned
  } else {
    const bool hasPayee = transaction.payee && !transaction.payee->empty();
    entry.name = cleanName(hasPayee ? *transaction.payee : transaction.description.str());
  }

  if (edit && edit->categoryID) {
    entry.categoryID = share(*edit->categoryID);
    entry.categoryChosen = true;
  } else if (rule && rule->setCategoryID) {
    entry.categoryID = share(*rule->setCategoryID);
  } else {
    entry.categoryID = guess(transaction);
  }

  if (rule) {
    entry.ruleID = rule->id;
    entry.tags = rule->addTags;
    entry.reviewed = rule->markReviewed;
  }

  if (edit) {
    entry.edited = true;
    if (edit->note && !edit->note->empty()) entry.note = *edit->note;
    if (edit->tags) entry.tags = *edit->tags;
    if (edit->reviewed) entry.reviewed = *edit->reviewed;
    if (edit->splits) entry.splits = *edit->splits;
    if (edit->excluded) entry.excluded = *edit->excluded;
    if (edit->refundOf && !edit->refundOf->empty()) entry.refundOf = *edit->refundOf;
  }

  entry.transaction = std::move(transaction);
}

// The resolve's pure, text-only parts, worked out once per distinct input of a build: a
// workspace has tens of thousands of transactions but only thousands of distinct
// descriptions, and the name cleanup, the category guess and the rules' text scan are most
// of the resolve's cost. One record per distinct (amount sign, description, payee, bank
// category): the rules' candidates read "description payee", the name the payee or the
// description, the guess all three texts (an absent one as empty, the bank category's
// presence too) and the sign. Found through one hash of the fields, without a key built.
class ResolveMemo {
 public:
  struct Resolved {
    std::vector<std::uint32_t> candidates;
    bool named = false;
    SharedText name;
    bool guessed = false;
    SharedText guess;
  };

  explicit ResolveMemo(const RuleMatcher& rules) : rules_(rules), table_(1024) {}

  // The record of `transaction`'s inputs, made on first sight. Valid until the next call.
  Resolved& of(const Transaction& transaction) {
    const int sign = transaction.amount.signum();
    const std::string_view description = transaction.description;
    const std::string_view payee =
        transaction.payee ? std::string_view(*transaction.payee) : std::string_view();
    const bool hasBankCategory = transaction.bankCategory.has_value();
    const std::string_view bankCategory =
        hasBankCategory ? std::string_view(*transaction.bankCategory) : std::string_view();
    const auto flags = static_cast<std::uint32_t>((sign + 1) * 2 + (hasBankCategory ? 1 : 0));
    std::uint64_t hash = ledgerhash::text(description, flags);
    hash = ledgerhash::text(payee, hash);
    hash = ledgerhash::text(bankCategory, hash);
    // The three texts of a record lie side by side in keys_, so a hit reads one stretch.
    const auto same = [&](std::uint32_t position) {
      const Key& held = keys_[position];
      if (held.hash != hash || held.flags != flags || held.description != description.size() ||
          held.payee != payee.size() || held.bankCategory != bankCategory.size()) {
        return false;
      }
      // string_view comparisons, not memcmp: an empty view's data() may be null.
      const std::string_view text(texts_.data() + held.offset,
                                  description.size() + payee.size() + bankCategory.size());
      return text.substr(0, description.size()) == description &&
             text.substr(description.size(), payee.size()) == payee &&
             text.substr(description.size() + payee.size()) == bankCategory;
    };
    const std::uint32_t found = table_.find(hash, same);
    if (found != ledgerhash::PositionTable::none) return records_[found];

    if (!table_.hasRoom()) grow();
    keys_.push_back({hash, texts_.size(), flags, static_cast<std::uint32_t>(description.size()),
                     static_cast<std::uint32_t>(payee.size()),
                     static_cast<std::uint32_t>(bankCategory.size())});
    texts_.append(description);
    texts_.append(payee);
    texts_.append(bankCategory);
    Resolved& made = records_.emplace_back();
    ruleSearchText(transaction, text_);
    rules_.candidates(text_, made.candidates);
    table_.insert(hash, static_cast<std::uint32_t>(records_.size() - 1),
                  [](std::uint32_t) { return false; });
    return made;
  }

  const SharedText& guess(Resolved& resolved, const Transaction& transaction) {
    if (!resolved.guessed) {
      resolved.guess = share(Defaults::guessCategory(transaction));
      resolved.guessed = true;
    }
    return resolved.guess;
  }

  // One text for equal names and categories of this memo's entries (the pool is bounded:
  // past its room, texts are held apart).
  SharedText share(std::string_view text) { return shared_.text(text); }

 private:
  struct Key {
    std::uint64_t hash;
    std::size_t offset;  // into texts_
    std::uint32_t flags;
    std::uint32_t description;  // lengths of the three texts
    std::uint32_t payee;
    std::uint32_t bankCategory;
  };

  void grow() {
    table_.reset(records_.size() * 2);
    for (std::uint32_t position = 0; position < records_.size(); ++position) {
      table_.insert(keys_[position].hash, position, [](std::uint32_t) { return false; });
    }
  }

  const RuleMatcher& rules_;
  SharedTextPool shared_;
  std::string text_;
  std::vector<Key> keys_;
  std::string texts_;
  // A deque: records stay where they are while later ones are added.
  std::deque<Resolved> records_;
  ledgerhash::PositionTable table_;
};

}  // namespace vellamor
