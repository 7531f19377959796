// Public entry points of the generator (its parts are in bench/generator/) and the writing
// of its files, which goes through the store's own writers.
#include "bench/WorkspaceGenerator.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "bench/generator/Calendar.h"
#include "bench/generator/Generator.h"
#include "kit/base/DayKey.h"
#include "kit/base/Timestamp.h"
#include "kit/model/BalancePoint.h"
#include "kit/model/Transaction.h"
#include "kit/model/Workspace.h"
#include "kit/store/LargeFiles.h"

namespace vellamor::bench {

namespace {

using generator::Civil;
using generator::civilFromDays;
using generator::daysFromCivil;
using generator::daysInMonth;

Timestamp moment(std::int64_t seconds) { return Timestamp(std::chrono::seconds(seconds)); }

// One of three overloads picked by argument type, which is what lets writeList call record(g) for
// transactions and balances alike. Amounts go from whole cents to Decimal without passing through
// floating point.
Transaction record(const GeneratedTransaction& g) {
  Transaction t;
  t.id = g.id;
  t.accountID = g.accountID;
  t.day = DayKey::fromNumber(g.day);
  t.amount = Decimal::fromCents(g.cents);
  t.description = g.description;
  t.payee = g.payee;
  t.bankCategory = g.bankCategory;
  t.pending = g.pending;
  t.importedAt = moment(g.importedAt);
  return t;
}

TransactionEdit record(const GeneratedEdit& g) {
  TransactionEdit e(g.transactionID, moment(g.updatedAt), g.device);
  e.name = g.name;
  e.categoryID = g.categoryID;
  e.note = g.note;
  e.tags = g.tags;
  e.reviewed = g.reviewed;
  // A missing split list leaves e.splits unset, while a present but empty one is still assigned,
  // as an empty list. The cents of a split carry no sign, unlike those of a transaction.
  if (g.splits) {
    std::vector<Split> splits;
    for (const GeneratedSplit& s : *g.splits) {
      splits.push_back(Split{s.id, Decimal::fromCents(s.cents), s.categoryID, s.note});
    }
    e.splits = std::move(splits);
  }
  e.excluded = g.excluded;
  e.refundOf = g.refundOf;
  return e;
}

BalancePoint record(const GeneratedBalance& g) {
  return BalancePoint{g.accountID, DayKey::fromNumber(g.day), Decimal::fromCents(g.cents)};
}

// Record by record through the store's writers, so that a million transactions never sit in
// memory as model records or as one JSON tree, and the bytes are the store's.
template <class Record, class Generated>
void writeList(std::ostream& out, const std::vector<Generated>& generated) {
  // Record can't be deduced from the arguments, so callers name it. Records go out in the order
  // given; nothing is sorted here, so the list must already be in the store's order.
  ListFileWriter<Record> writer(out);
  for (const Generated& g : generated) writer.add(record(g));
  writer.finish();
}

void writeTransactions(std::ostream& out, const std::vector<GeneratedTransaction>& transactions) {
  writeList<Transaction>(out, transactions);
}

void writeBalances(std::ostream& out, const std::vector<GeneratedBalance>& balances) {
  writeList<BalancePoint>(out, balances);
}

void writeEdits(std::ostream& out, const std::vector<GeneratedEdit>& edits) {
  // Each edit is added under its transaction id, so this writer takes a key as well as the record
  // and writeList doesn't fit.
  EditsFileWriter writer(out);
  for (const GeneratedEdit& e : edits) writer.add(e.transactionID, record(e));
  writer.finish();
}

// Writes beside the target and renames at the end, so an exception from opening, from `body` or
// from the checks leaves an existing file at `path` as it was.
void writeFile(const std::filesystem::path& path, const std::function<void(std::ostream&)>& body) {
  const std::filesystem::path temporary = path.string() + ".tmp";
  {
    // Binary mode keeps line ends untranslated, so the bytes are the same on every platform; trunc
    // discards what an interrupted run left in the temporary file.
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("cannot write " + temporary.string());
    body(out);
    // Buffered bytes may fail only when they are flushed, and the stream's destructor would
    // swallow that error, so flush comes before the check.
    out.flush();
    if (!out) throw std::runtime_error("cannot write " + temporary.string());
  }
  // The inner block has closed the stream by now, so the rename moves a complete file.
  std::filesystem::rename(temporary, path);
}

}  // namespace

std::string centsText(std::int64_t cents) {
  const bool negative = cents < 0;
  // Negated as unsigned, because the smallest int64 has no positive counterpart: it gives
  // 9223372036854775808 here, where -cents would overflow.
  const std::uint64_t magnitude =
      negative ? 0 - static_cast<std::uint64_t>(cents) : static_cast<std::uint64_t>(cents);
  char text[32];
  // The sign is printed apart from the digits, since whole units of zero would lose it: -5 has
  // magnitude 5, so 0 and 05, giving "-0.05". The longest result needs 22 bytes with its
  // terminator.
  std::snprintf(text, sizeof text, "%s%llu.%02llu", negative ? "-" : "",
                static_cast<unsigned long long>(magnitude / 100),
                static_cast<unsigned long long>(magnitude % 100));
  return text;
}

GeneratedWorkspace generateWorkspace(const GeneratorOptions& options) {
  return generator::Generator(options).run();
}

// The document is read back through the model and written from it, so a key the model
// does not know is dropped and a missing required one fails here rather than in a
// benchmark.
std::string workspaceFileText(const GeneratedWorkspace& generated) {
  return Workspace::fromJson(generated.workspace).toJson().dump();
}

// Shares writeTransactions with writeWorkspace, so this text and the file's contents can't drift
// apart.
std::string transactionsFileText(const GeneratedWorkspace& generated) {
  std::ostringstream out;
  writeTransactions(out, generated.transactions);
  return out.str();
}

std::string editsFileText(const GeneratedWorkspace& generated) {
  std::ostringstream out;
  writeEdits(out, generated.edits);
  return out.str();
}

std::string balancesFileText(const GeneratedWorkspace& generated) {
  std::ostringstream out;
  writeBalances(out, generated.balances);
  return out.str();
}

// An existing folder is fine. The files are replaced one after another, so a failure partway
// leaves the earlier ones new and the later ones untouched.
void writeWorkspace(const GeneratedWorkspace& generated, const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  writeFile(folder / "workspace.json",
            [&](std::ostream& out) { out << workspaceFileText(generated); });
  writeFile(folder / "transactions.json",
            [&](std::ostream& out) { writeTransactions(out, generated.transactions); });
  writeFile(folder / "edits.json", [&](std::ostream& out) { writeEdits(out, generated.edits); });
  writeFile(folder / "balances.json",
            [&](std::ostream& out) { writeBalances(out, generated.balances); });
}

}  // namespace vellamor::bench
