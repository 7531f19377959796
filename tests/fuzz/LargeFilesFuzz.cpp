#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/base/Json.h"
#include "kit/base/VellamorError.h"
#include "kit/store/EditsFileScan.h"
#include "kit/store/LargeFiles.h"
#include "tests/fuzz/FuzzHarnesses.h"
#include "tests/support/EditLists.h"

namespace vellamor::fuzz {
namespace {

// A decode's result as comparable text: the records as the store writes them, or the error.
struct Outcome {
  bool read = false;
  std::string text;
};

template <class Decode, class Encode>
Outcome outcomeOf(Decode decode, Encode encode) {
  try {
    return {true, encode(decode()).dump()};
  } catch (const VellamorError& error) {
    return {false, error.what()};
  }
}

// Piece sizes: the real one, one that cuts between every two records, and one in between
// that moves with the input.
std::vector<std::size_t> pieceSizes(std::string_view input) {
  return {FileCuts::defaultPieceBytes, 1, 1 + std::hash<std::string_view>{}(input) % 97};
}

// Which records the filtered file reads keep: about half, by a text the record carries.
bool keepText(std::string_view text) { return std::hash<std::string_view>{}(text) % 2 == 0; }

// The input as a file the store reads through ReadAt: in reads as large as asked, or of a
// few bytes each, so that the reader's buffer refills at every possible place.
ReadAt readerOf(std::string_view input, std::size_t step) {
  return [input, step](std::uint64_t offset, char* buffer, std::size_t size) -> std::size_t {
    if (offset >= input.size()) return 0;
    const std::size_t count = std::min({size, step, input.size() - offset});
    input.copy(buffer, count, offset);
    return count;
  };
}

// `text(input)` and `fast(input, pieces)` read the text as the store's entry point does and
// in pieces of the given size; `file(read, sizeHint, filtered)` reads the file as the store
// does and `fastFile(read, sizeHint, filtered, pieces)` cut as given; `kept` is what a
// filter leaves of the tree's records.
template <class Records, class Tree, class Text, class Fast, class File, class FastFile, class Kept,
          class Encode>
void checkFile(const char* file, std::string_view input, Tree tree, Text text, Fast fast,
               File fileRead, FastFile fastFile, Kept kept, Encode encode) {
  const std::string where = std::string(file) + ": ";
  std::optional<Records> treeRecords;
  const Outcome treeOutcome = outcomeOf(
      [&] {
        treeRecords = tree(Json::parse(input, Json::DuplicateKeys::refuse));
        return *treeRecords;
      },
      encode);
  const Outcome textOutcome = outcomeOf([&] { return text(input); }, encode);
  require(textOutcome.read == treeOutcome.read && textOutcome.text == treeOutcome.text,
          where + "the text decoder gave \"" + textOutcome.text + "\" where the tree gave \"" +
              treeOutcome.text + "\"");
  for (const std::size_t pieces : pieceSizes(input)) {
    std::optional<Records> records;
    const Outcome inPieces = outcomeOf(
        [&] {
          records = fast(input, pieces);
          return *records;
        },
        encode);
    require(inPieces.read == treeOutcome.read && inPieces.text == treeOutcome.text &&
                (!records || *records == *treeRecords),
            where + "in pieces of " + std::to_string(pieces) + " bytes the text read as \"" +
                inPieces.text + "\" where the tree gave \"" + treeOutcome.text + "\"");
  }
  // Read as a file, with and without a filter: the tree's records less those left out, or
  // its error; a record left out is checked all the same.
  for (const bool filtered : {false, true}) {
    const std::string how = filtered ? " (filtered)" : "";
    const Outcome expected =
        treeRecords ? Outcome{true, encode(filtered ? kept(*treeRecords) : *treeRecords).dump()}
                    : treeOutcome;
    const Outcome whole = outcomeOf(
        [&] { return fileRead(readerOf(input, input.size()), input.size(), filtered); }, encode);
    require(whole.read == expected.read && whole.text == expected.text,
            where + "the file reader gave \"" + whole.text + "\" where the tree gave \"" +
                expected.text + "\"" + how);
    for (const std::size_t pieces : pieceSizes(input)) {
      const std::size_t step =
          pieces == FileCuts::defaultPieceBytes ? input.size() : 1 + pieces % 7;
      std::optional<Records> records;
      const Outcome cut = outcomeOf(
          [&] {
            records = fastFile(readerOf(input, step), input.size(), filtered, pieces);
            return *records;
          },
          encode);
      const std::string inPieces = " (a file in pieces of " + std::to_string(pieces) +
                                   " bytes, read " + std::to_string(step) + " at a time)" + how;
      require(cut.read == expected.read && cut.text == expected.text &&
                  (!records || *records == (filtered ? kept(*treeRecords) : *treeRecords)),
              where + "the file reader gave \"" + cut.text + "\" where the tree gave \"" +
                  expected.text + "\"" + inPieces);
    }
  }
}

// The quick path of the store's edit update: a spot only in text the tree reads, the edit
// found there being the tree's, and the spliced text what a full rewrite writes.
void checkEditSpots(std::string_view input) {
  std::optional<TransactionEdits> tree;
  try {
    tree = decodeEdits(Json::parse(input, Json::DuplicateKeys::refuse));
  } catch (const VellamorError&) {
  }
  std::vector<std::string> ids = {"", "t", "~"};
  if (tree) {
    for (const auto& [id, edit] : *tree) {
      if (ids.size() >= 6) break;
      ids.push_back(id);
    }
  }
  TransactionEdit replacement("replaced", Timestamp(std::chrono::seconds(1'700'000'000)), "Mac");
  replacement.note = "a \"new\" note\n";
  replacement.tags = std::vector<std::string>{"x"};
  for (const std::string& id : ids) {
    const std::optional<EditSpot> spot = findEditInStoreForm(input, id);
    if (!spot) continue;
    require(tree.has_value(),
            "edits scan: found a spot for \"" + id + "\" in text the tree refuses");
    require(spot->begin <= spot->end && spot->end <= input.size(), "edits scan: spot out of range");
    require(spot->found == (tree->count(id) == 1),
            "edits scan: found and the tree disagree on \"" + id + "\"");
    if (spot->found) {
      require(TransactionEdit::fromJson(Json::parse(spot->value, Json::DuplicateKeys::refuse)) ==
                  tree->at(id),
              "edits scan: the edit at the spot of \"" + id + "\" is not the tree's");
    }
    std::string spliced(input.substr(0, spot->begin));
    if (!spot->found && spot->joint == EditSpot::Joint::commaBefore) spliced += ',';
    spliced += Json(id).dump() + ":" + storedText(replacement);
    if (!spot->found && spot->joint == EditSpot::Joint::commaAfter) spliced += ',';
    spliced += input.substr(spot->end);
    TransactionEdits rewritten = *tree;
    rewritten.insert_or_assign(id, replacement);
    require(spliced == encodeEdits(rewritten).dump(),
            "edits scan: splicing at the spot of \"" + id + "\" differs from a full rewrite");
  }
}

}  // namespace

void fuzzLargeFiles(std::string_view input) {
  checkFile<std::vector<Transaction>>(
      "transactions", input, [](const Json& json) { return decodeTransactions(json); },
      [](std::string_view text) { return decodeTransactionsText(text); },
      [](std::string_view text, std::size_t pieces) {
        return decodeTransactionsText(text, FileCuts{pieces});
      },
      [](const ReadAt& read, std::size_t size, bool filtered) {
        return readTransactionsFile(read, size, filtered ? KeepDay(keepText) : KeepDay());
      },
      [](const ReadAt& read, std::size_t size, bool filtered, std::size_t pieces) {
        return readTransactionsFile(read, size, filtered ? KeepDay(keepText) : KeepDay(),
                                    FileCuts{pieces});
      },
      [](std::vector<Transaction> records) {
        std::erase_if(records, [](const Transaction& t) { return !keepText(t.day); });
        return records;
      },
      [](const std::vector<Transaction>& records) { return encodeTransactions(records); });
  checkFile<TransactionEdits>(
      "edits", input, [](const Json& json) { return decodeEdits(json); },
      [](std::string_view text) { return decodeEditsText(text); },
      [](std::string_view text, std::size_t pieces) {
        return decodeEditsText(text, FileCuts{pieces});
      },
      [](const ReadAt& read, std::size_t size, bool filtered) {
        return readEditsFile(read, size, filtered ? KeepEdit(keepText) : KeepEdit());
      },
      [](const ReadAt& read, std::size_t size, bool filtered, std::size_t pieces) {
        return readEditsFile(read, size, filtered ? KeepEdit(keepText) : KeepEdit(),
                             FileCuts{pieces});
      },
      [](TransactionEdits edits) {
        std::erase_if(edits, [](const auto& member) { return !keepText(member.first); });
        return edits;
      },
      [](const TransactionEdits& edits) { return encodeEdits(edits); });
  // Edits read as lists for the ledger, folded as its index reads them (the later of two
  // under one id), beside what entries take of the edits the other readings give; the lists
  // have no filter of their own, so the filter is applied after.
  const auto folded = [](const std::vector<EntryEditList>& lists, bool filtered) {
    return fixtures::folded(lists, filtered ? KeepEdit(keepText) : KeepEdit());
  };
  using fixtures::entryParts;
  checkFile<TransactionEdits>(
      "edit lists", input, [&](const Json& json) { return entryParts(decodeEdits(json)); },
      [&](std::string_view text) { return entryParts(decodeEditsText(text)); },
      [&](std::string_view text, std::size_t pieces) {
        return entryParts(decodeEditsText(text, FileCuts{pieces}));
      },
      [&](const ReadAt& read, std::size_t size, bool filtered) {
        return folded(readEditsFileLists(read, size), filtered);
      },
      [&](const ReadAt& read, std::size_t size, bool filtered, std::size_t pieces) {
        return folded(readEditsFileLists(read, size, FileCuts{pieces}), filtered);
      },
      [&](TransactionEdits edits) {
        std::erase_if(edits, [](const auto& member) { return !keepText(member.first); });
        return entryParts(std::move(edits));
      },
      [](const TransactionEdits& edits) { return encodeEdits(edits); });
  // Balance points have no filter: both readings read them all.
  checkFile<std::vector<BalancePoint>>(
      "balances", input, [](const Json& json) { return decodeBalances(json); },
      [](std::string_view text) { return decodeBalancesText(text); },
      [](std::string_view text, std::size_t pieces) {
        return decodeBalancesText(text, FileCuts{pieces});
      },
      [](const ReadAt& read, std::size_t size, bool) { return readBalancesFile(read, size); },
      [](const ReadAt& read, std::size_t size, bool, std::size_t pieces) {
        return readBalancesFile(read, size, FileCuts{pieces});
      },
      [](std::vector<BalancePoint> points) { return points; },
      [](const std::vector<BalancePoint>& points) { return encodeBalances(points); });
  checkEditSpots(input);
}

}  // namespace vellamor::fuzz
