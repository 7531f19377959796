#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/base/Json.h"
#include "kit/base/VellamorError.h"
#include "kit/store/EditsFileScan.h"
#include "kit/store/FastDecode.h"
#include "kit/store/LargeFiles.h"
#include "tests/fuzz/FuzzHarnesses.h"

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
  return {fastDecodePieceBytes, 1, 1 + std::hash<std::string_view>{}(input) % 97};
}

template <class Records, class Tree, class Text, class Fast, class Encode>
void checkFile(const char* file, std::string_view input, Tree tree, Text text, Fast fast,
               Encode encode) {
  const std::string where = std::string(file) + ": ";
  std::optional<Records> treeRecords;
  const Outcome treeOutcome = outcomeOf(
      [&] {
        treeRecords = tree(Json::parse(input));
        return *treeRecords;
      },
      encode);
  const Outcome textOutcome = outcomeOf([&] { return text(input); }, encode);
  require(textOutcome.read == treeOutcome.read && textOutcome.text == treeOutcome.text,
          where + "the text decoder gave \"" + textOutcome.text + "\" where the tree gave \"" +
              treeOutcome.text + "\"");
  for (const std::size_t pieces : pieceSizes(input)) {
    const std::optional<Records> direct = fast(input, pieces);
    if (!direct) continue;
    const std::string inPieces = " (in pieces of " + std::to_string(pieces) + " bytes)";
    require(treeOutcome.read, where + "the direct decoder read a text the tree refuses: " +
                                  treeOutcome.text + inPieces);
    require(*direct == *treeRecords && encode(*direct).dump() == treeOutcome.text,
            where + "the direct decoder read other records than the tree" + inPieces);
  }
}

// The quick path of the store's edit update: a spot only in text the tree reads, the edit
// found there being the tree's, and the spliced text what a full rewrite writes.
void checkEditSpots(std::string_view input) {
  std::optional<TransactionEdits> tree;
  try {
    tree = decodeEdits(Json::parse(input));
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
      require(TransactionEdit::fromJson(Json::parse(spot->value)) == tree->at(id),
              "edits scan: the edit at the spot of \"" + id + "\" is not the tree's");
    }
    std::string spliced(input.substr(0, spot->begin));
    if (!spot->found && spot->joint == EditSpot::Joint::commaBefore) spliced += ',';
    spliced += Json(id).dump() + ":" + replacement.toJson().dump();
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
        return fastDecodeTransactions(text, pieces);
      },
      [](const std::vector<Transaction>& records) { return encodeTransactions(records); });
  checkFile<TransactionEdits>(
      "edits", input, [](const Json& json) { return decodeEdits(json); },
      [](std::string_view text) { return decodeEditsText(text); },
      [](std::string_view text, std::size_t pieces) { return fastDecodeEdits(text, pieces); },
      [](const TransactionEdits& edits) { return encodeEdits(edits); });
  checkFile<std::vector<BalancePoint>>(
      "balances", input, [](const Json& json) { return decodeBalances(json); },
      [](std::string_view text) { return decodeBalancesText(text); },
      [](std::string_view text, std::size_t pieces) { return fastDecodeBalances(text, pieces); },
      [](const std::vector<BalancePoint>& points) { return encodeBalances(points); });
  checkEditSpots(input);
}

}  // namespace vellamor::fuzz
