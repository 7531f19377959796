// Small builders for ledger tests: transactions, accounts, categories, rules, edits and
// balance points in one line each, and LedgerBuilder to assemble a Ledger from them.
//
//   Ledger ledger = LedgerBuilder()
//                       .account("chk")
//                       .account("card", AccountKind::credit)
//                       .add(tx("t1", "chk", "2025-03-03", "-500.00", "ONLINE PAYMENT"))
//                       .add(tx("t2", "card", "2025-03-05", "500"))
//                       .edit(edit("t1").category("groceries"))
//                       .build();
//
// Amounts are written as decimal text so they keep their digits ("10.00" stays so). A
// default workspace holds the built-in groups and categories; withCategories() replaces
// them.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kit/base/Decimal.h"
#include "kit/ledger/Ledger.h"
#include "kit/model/Workspace.h"

namespace vellamor::fixtures {

// A decimal from its text; aborts the test binary on text that is not a number, which is
// a mistake in the test itself.
inline Decimal dec(std::string_view text) {
  auto value = Decimal::parse(text);
  if (!value) std::abort();
  return *value;
}

// A posted transaction without payee or bank category.
inline Transaction tx(std::string id, std::string accountID, std::string day,
                      std::string_view amount, std::string description = "Purchase") {
  Transaction t;
  t.id = std::move(id);
  t.accountID = std::move(accountID);
  t.day = std::move(day);
  t.amount = dec(amount);
  t.description = std::move(description);
  t.importedAt = Timestamp(std::chrono::seconds(1'740'000'000));
  return t;
}

inline Transaction withPayee(Transaction t, std::string payee) {
  t.payee = std::move(payee);
  return t;
}

inline Transaction withBankCategory(Transaction t, std::string bankCategory) {
  t.bankCategory = std::move(bankCategory);
  return t;
}

inline Transaction pending(Transaction t) {
  t.pending = true;
  return t;
}

inline Account account(std::string id, AccountKind kind = AccountKind::checking,
                       std::string_view balance = "0") {
  Account a;
  a.id = std::move(id);
  a.connectionID = "conn";
  a.name = a.id;
  a.institution = "Bank";
  a.kind = kind;
  a.balance = dec(balance);
  a.currency = "USD";
  return a;
}

inline Account hidden(Account a) {
  a.hidden = true;
  return a;
}

inline Category category(std::string id, CategoryKind kind = CategoryKind::expense,
                         std::string name = "") {
  Category c;
  c.name = name.empty() ? id : std::move(name);
  c.id = std::move(id);
  c.symbol = "tag";
  c.groupID = "essentials";
  c.kind = kind;
  return c;
}

// An enabled rule with a match text and nothing else; set the other fields on the result.
inline Rule rule(std::string id, std::string matchText) {
  Rule r;
  r.id = std::move(id);
  r.matchText = std::move(matchText);
  r.enabled = true;
  return r;
}

inline Split split(std::string id, std::string_view amount, std::string categoryID) {
  return Split{std::move(id), dec(amount), std::move(categoryID), std::nullopt};
}

inline BalancePoint point(std::string accountID, std::string day, std::string_view balance) {
  return BalancePoint{std::move(accountID), std::move(day), dec(balance)};
}

// A transaction edit that sets nothing yet, with chainable setters.
struct EditBuilder {
  TransactionEdit value;

  EditBuilder& name(std::string v) {
    value.name = std::move(v);
    return *this;
  }
  EditBuilder& category(std::string v) {
    value.categoryID = std::move(v);
    return *this;
  }
  EditBuilder& note(std::string v) {
    value.note = std::move(v);
    return *this;
  }
  EditBuilder& tags(std::vector<std::string> v) {
    value.tags = std::move(v);
    return *this;
  }
  EditBuilder& reviewed(bool v) {
    value.reviewed = v;
    return *this;
  }
  EditBuilder& splits(std::vector<Split> v) {
    value.splits = std::move(v);
    return *this;
  }
  EditBuilder& excluded(bool v) {
    value.excluded = v;
    return *this;
  }
  EditBuilder& refundOf(std::string v) {
    value.refundOf = std::move(v);
    return *this;
  }

  operator TransactionEdit() const { return value; }  // NOLINT: builder converts implicitly
};

inline EditBuilder edit(std::string transactionID) {
  return EditBuilder{TransactionEdit(std::move(transactionID),
                                     Timestamp(std::chrono::seconds(1'740'000'000)), "Test")};
}

// Collects the four inputs of a Ledger.
struct LedgerBuilder {
  Workspace workspace;
  std::vector<Transaction> transactions;
  TransactionEdits edits;
  std::vector<BalancePoint> balances;

  LedgerBuilder& account(Account a) {
    workspace.accounts.push_back(std::move(a));
    return *this;
  }
  LedgerBuilder& account(std::string id, AccountKind kind = AccountKind::checking,
                         std::string_view balance = "0") {
    return account(fixtures::account(std::move(id), kind, balance));
  }
  LedgerBuilder& add(Transaction t) {
    transactions.push_back(std::move(t));
    return *this;
  }
  LedgerBuilder& add(std::vector<Transaction> ts) {
    for (Transaction& t : ts) transactions.push_back(std::move(t));
    return *this;
  }
  // Files the edit under its transaction id (replacing an earlier one).
  LedgerBuilder& edit(TransactionEdit e) {
    std::string key = e.transactionID;
    edits.insert_or_assign(std::move(key), std::move(e));
    return *this;
  }
  // Files the edit under any key, for tests of how keys are matched.
  LedgerBuilder& editUnder(std::string key, TransactionEdit e) {
    edits.insert_or_assign(std::move(key), std::move(e));
    return *this;
  }
  LedgerBuilder& rule(Rule r) {
    workspace.rules.push_back(std::move(r));
    return *this;
  }
  LedgerBuilder& category(Category c) {
    workspace.categories.push_back(std::move(c));
    return *this;
  }
  LedgerBuilder& withCategories(std::vector<Category> cs) {
    workspace.categories = std::move(cs);
    return *this;
  }
  LedgerBuilder& point(std::string accountID, std::string day, std::string_view balance) {
    balances.push_back(fixtures::point(std::move(accountID), std::move(day), balance));
    return *this;
  }

  Ledger build(const Ledger::BuildOptions& options = {}) const {
    return Ledger(workspace, transactions, edits, balances, options);
  }
};

// The ids of entries, in the order given.
inline std::vector<std::string> ids(const std::vector<LedgerEntry>& entries) {
  std::vector<std::string> out;
  for (const LedgerEntry& e : entries) out.push_back(e.transaction.id);
  return out;
}
inline std::vector<std::string> ids(const std::vector<const LedgerEntry*>& entries) {
  std::vector<std::string> out;
  for (const LedgerEntry* e : entries) out.push_back(e->transaction.id);
  return out;
}
inline std::vector<std::string> ids(std::span<const LedgerEntry> entries) {
  std::vector<std::string> out;
  for (const LedgerEntry& e : entries) out.push_back(e.transaction.id);
  return out;
}

// The category of the first entry with that id ("<none>" when there is none).
inline std::string categoryOf(const Ledger& ledger, std::string_view id) {
  const LedgerEntry* e = ledger.entry(id);
  return e ? e->categoryID : "<none>";
}

}  // namespace vellamor::fixtures
