// WorkspaceGenerator: deterministic, realistic workspaces for benchmarks.
//
// Given a transaction count and a seed it makes a household's money history ending on a
// fixed day: 20 to 50 accounts of every kind across several connections, card purchases
// at merchants with bank-style descriptions and merchant codes, paychecks, recurring
// bills and subscriptions (with price changes), transfers between the household's own
// accounts (both sides, 0 to 4 days apart), refunds, pending charges near the end, edits
// for about half of the transactions, rules, budgets and a daily balance history for the
// last year. The same options always give byte-identical files on every platform: the
// generator draws from std::mt19937_64 through its own integer mappings (no standard
// distributions, no floating point).
//
// The generator's parts live in bench/generator/, one file per thing it makes. The result
// is written, through the store's own writers, as the four workspace files ("workspace.json",
// "transactions.json", "edits.json", "balances.json") in their stored JSON form and in the
// store's order: transactions newest first, balance points oldest first, then by account.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "kit/base/Json.h"

namespace vellamor::bench {

struct GeneratorOptions {
  std::size_t transactions = 10'000;
  std::uint64_t seed = 0x5EED'2026'1215ULL;
  std::string today = "2026-12-15";  // the last day of the history
  int years = 0;                     // length of the history; 0 picks it from the count
};

// The generated data, kept lean (amounts in cents, days as day numbers since 1970-01-01,
// moments as seconds since the epoch) so that a million transactions fit comfortably.
struct GeneratedTransaction {
  std::string id;
  std::string accountID;
  std::int64_t day = 0;
  std::int64_t cents = 0;
  std::string description;
  std::optional<std::string> payee;
  std::optional<std::string> bankCategory;
  bool pending = false;
  std::int64_t importedAt = 0;
};

struct GeneratedSplit {
  std::string id;
  std::int64_t cents = 0;  // without sign
  std::string categoryID;
  std::optional<std::string> note;
};

struct GeneratedEdit {
  std::string transactionID;
  std::optional<std::string> name;
  std::optional<std::string> categoryID;
  std::optional<std::string> note;
  std::optional<std::vector<std::string>> tags;
  std::optional<bool> reviewed;
  std::optional<std::vector<GeneratedSplit>> splits;
  std::optional<bool> excluded;
  std::optional<std::string> refundOf;
  std::int64_t updatedAt = 0;
  std::string device;
};

struct GeneratedBalance {
  std::string accountID;
  std::int64_t day = 0;
  std::int64_t cents = 0;
};

struct GeneratedWorkspace {
  Json workspace;                                  // the whole workspace document
  std::vector<GeneratedTransaction> transactions;  // newest first
  std::vector<GeneratedEdit> edits;                // sorted by transaction id
  std::vector<GeneratedBalance> balances;          // oldest first, then by account id
};

// Builds the workspace for the options. Throws std::invalid_argument for a `today` that is
// not a day key.
GeneratedWorkspace generateWorkspace(const GeneratorOptions& options);

// The JSON text of each file, exactly as written.
std::string workspaceFileText(const GeneratedWorkspace& generated);
std::string transactionsFileText(const GeneratedWorkspace& generated);
std::string editsFileText(const GeneratedWorkspace& generated);
std::string balancesFileText(const GeneratedWorkspace& generated);

// Writes the four files into `folder` (created when missing), each through a temporary
// file and a rename. Throws std::runtime_error when a file cannot be written.
void writeWorkspace(const GeneratedWorkspace& generated, const std::filesystem::path& folder);

// Helpers shared with the tests and the benchmarks. Days are DayKey day numbers.
std::string centsText(std::int64_t cents);  // -1234 → "-12.34"

}  // namespace vellamor::bench
