// vellamor_gen: writes a generated workspace folder for benchmarks and manual testing.
//
//   vellamor_gen [--transactions N] [--seed S] [--today yyyy-MM-dd] [--years Y]
//                [--journal FILE] FOLDER
//
// N accepts a k or M suffix (100k, 1M). The same options always write the same bytes.
// --journal also writes the workspace's ledger as a plain-text accounting journal (the
// format ledger-cli and hledger read), so that other tools can be asked the same questions
// of the same data: each entry not excluded is one transaction dated its day, its parts
// posted to "Expenses:<category id>" ("Income:" or "Transfers:" for those kinds) against
// "Accounts:<account id>", oldest first.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <ranges>
#include <string>
#include <string_view>

#include "bench/WorkspaceGenerator.h"
#include "kit/ledger/Ledger.h"
#include "kit/store/WorkspaceStore.h"

namespace {

bool parseCount(std::string_view text, std::size_t& out) {
  std::size_t multiplier = 1;
  if (!text.empty() && (text.back() == 'k' || text.back() == 'K')) multiplier = 1'000;
  if (!text.empty() && (text.back() == 'm' || text.back() == 'M')) multiplier = 1'000'000;
  if (multiplier != 1) text.remove_suffix(1);
  if (text.empty() || text.size() > 12) return false;
  std::size_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<std::size_t>(c - '0');
  }
  out = value * multiplier;
  return true;
}

int usage() {
  std::fprintf(stderr,
               "usage: vellamor_gen [--transactions N] [--seed S] [--today yyyy-MM-dd] [--years Y] "
               "[--journal FILE] FOLDER\n");
  return 2;
}

// A name as a journal payee: one line, no ';' (a comment would start there) and no leading
// '*', '!' or '(' (read as a state or a code).
std::string payee(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (const char c : name) {
    if (out.empty() && (c == '*' || c == '!' || c == '(' || c == ' ')) continue;
    out += (c == ';' || c == '\n' || c == '\r' || c == '\t') ? ' ' : c;
  }
  return out.empty() ? std::string("Unnamed") : out;
}

// An id as part of an account name: no spaces (two would end the name).
std::string accountPart(std::string_view id) {
  std::string out(id);
  for (char& c : out) {
    if (c == ' ' || c == '\t') c = '_';
  }
  return out;
}

void writeJournal(const vellamor::Ledger& ledger, const std::string& path) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  const auto top = [&](const std::string& categoryID) {
    switch (ledger.categoryKind(categoryID)) {
      case vellamor::CategoryKind::income:
        return "Income:";
      case vellamor::CategoryKind::transfer:
        return "Transfers:";
      default:
        return "Expenses:";
    }
  };
  for (const vellamor::LedgerEntry& entry : std::views::reverse(ledger.entries())) {
    if (entry.excluded) continue;
    out << entry.transaction.day << ' ' << payee(entry.name) << '\n';
    for (const vellamor::LedgerEntry::Part& part : entry.parts()) {
      // The category side carries the opposite sign: money out is an expense.
      out << "    " << top(part.categoryID) << accountPart(part.categoryID) << "  $"
          << (-part.amount).toString() << '\n';
    }
    out << "    Accounts:" << accountPart(entry.transaction.accountID) << '\n' << '\n';
  }
  out.flush();
  if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace

int main(int argc, char** argv) {
  vellamor::bench::GeneratorOptions options;
  std::string folder;
  std::string journal;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const bool hasValue = i + 1 < argc;
    std::size_t number = 0;
    if (arg == "--transactions" && hasValue) {
      if (!parseCount(argv[++i], options.transactions)) return usage();
    } else if (arg == "--seed" && hasValue) {
      if (!parseCount(argv[++i], number)) return usage();
      options.seed = number;
    } else if (arg == "--today" && hasValue) {
      options.today = argv[++i];
    } else if (arg == "--years" && hasValue) {
      if (!parseCount(argv[++i], number) || number > 100) return usage();
      options.years = static_cast<int>(number);
    } else if (arg == "--journal" && hasValue) {
      journal = argv[++i];
    } else if (arg == "-h" || arg == "--help") {
      usage();
      return 0;
    } else if (!arg.empty() && arg[0] != '-' && folder.empty()) {
      folder = arg;
    } else {
      return usage();
    }
  }
  if (folder.empty()) return usage();
  try {
    const auto started = std::chrono::steady_clock::now();
    const auto generated = vellamor::bench::generateWorkspace(options);
    vellamor::bench::writeWorkspace(generated, folder);
    if (!journal.empty()) writeJournal(vellamor::WorkspaceStore(folder).loadLedger(), journal);
    const auto seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("%s: %zu transactions, %zu edits, %zu balance points, %zu accounts (%.1f s)\n",
                folder.c_str(), generated.transactions.size(), generated.edits.size(),
                generated.balances.size(), generated.workspace.find("accounts")->size(), seconds);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "vellamor_gen: %s\n", error.what());
    return 1;
  }
  return 0;
}
