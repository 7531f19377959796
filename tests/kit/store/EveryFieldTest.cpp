// One file per large file's record type, each record with every field set (data/every-field):
// read whole, in pieces and from Json::parse's tree, it reads the same, every field present,
// and the writers give the file's bytes back. A field added to a record but not to its
// description shows up here as a difference.
//
// Each fixture's fields are bound by name below, so adding a field to a record stops this
// file from compiling until the fixture (and with it the codecs) covers the new field.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "kit/base/Json.h"
#include "kit/store/LargeFiles.h"

namespace vellamor {
namespace {

std::string fixture(const char* name) {
  const std::filesystem::path path =
      std::filesystem::path(VELLAMOR_SOURCE_DIR) / "tests/kit/store/data/every-field" / name;
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  if (!in) ADD_FAILURE() << "cannot read " << path;
  return text.str();
}

// Small enough to cut the text between every two records.
constexpr std::size_t tinyPieces = 1;

template <class Record, class Write>
std::string written(const std::vector<Record>& records, Write write) {
  std::ostringstream out;
  write(out, records);
  return out.str();
}

TEST(EveryFieldTest, TransactionReadsTheSameEveryWayAndWritesBackItsBytes) {
  const std::string text = fixture("transactions.json");
  const std::vector<Transaction> tree = decodeTransactions(Json::parse(text));
  ASSERT_EQ(tree.size(), 1u);
  const auto& [id, accountID, day, amount, description, payee, bankCategory, pending, importedAt] =
      tree[0];
  EXPECT_TRUE(payee && bankCategory && pending);
  EXPECT_FALSE(id.empty() || accountID.empty() || day.empty() || description.empty());
  EXPECT_EQ(amount.toString(), "-0.123456789012345678");
  EXPECT_NE(importedAt, Timestamp{});

  for (const std::size_t pieces : {FileCuts::defaultPieceBytes, tinyPieces}) {
    EXPECT_EQ(decodeTransactionsText(text, FileCuts{pieces}), tree) << "in pieces of " << pieces;
  }
  EXPECT_EQ(decodeTransactionsText(text), tree);
  EXPECT_EQ(encodeTransactions(tree).dump(), text);
  EXPECT_EQ(encodeTransactionsText(tree), text);
  EXPECT_EQ(written(tree,
                    [](std::ostream& out, const std::vector<Transaction>& records) {
                      ListFileWriter<Transaction> writer(out);
                      for (const Transaction& t : records) writer.add(t);
                      writer.finish();
                    }),
            text);
}

TEST(EveryFieldTest, EditAndSplitReadTheSameEveryWayAndWriteBackTheirBytes) {
  const std::string text = fixture("edits.json");
  const TransactionEdits tree = decodeEdits(Json::parse(text));
  ASSERT_EQ(tree.size(), 1u);
  const auto& [key, edit] = *tree.begin();
  const auto& [transactionID, name, categoryID, note, tags, reviewed, splits, excluded, refundOf,
               updatedAt, device] = edit;
  EXPECT_TRUE(name && categoryID && note && tags && reviewed && splits && excluded && refundOf);
  EXPECT_FALSE(transactionID.empty() || device.empty());
  EXPECT_NE(updatedAt, Timestamp{});
  ASSERT_EQ(splits->size(), 1u);
  const auto& [splitID, splitAmount, splitCategoryID, splitNote] = splits->front();
  EXPECT_TRUE(splitNote.has_value());
  EXPECT_FALSE(splitID.empty() || splitCategoryID.empty());
  EXPECT_EQ(splitAmount.toString(), "10.00");

  for (const std::size_t pieces : {FileCuts::defaultPieceBytes, tinyPieces}) {
    EXPECT_EQ(decodeEditsText(text, FileCuts{pieces}), tree) << "in pieces of " << pieces;
  }
  EXPECT_EQ(decodeEditsText(text), tree);
  EXPECT_EQ(encodeEdits(tree).dump(), text);
  EXPECT_EQ(encodeEditsText(tree), text);
  std::ostringstream out;
  EditsFileWriter writer(out);
  writer.add(key, edit);
  writer.finish();
  EXPECT_EQ(out.str(), text);
}

TEST(EveryFieldTest, BalancePointReadsTheSameEveryWayAndWritesBackItsBytes) {
  const std::string text = fixture("balances.json");
  const std::vector<BalancePoint> tree = decodeBalances(Json::parse(text));
  ASSERT_EQ(tree.size(), 1u);
  const auto& [accountID, day, balance] = tree[0];
  EXPECT_FALSE(accountID.empty() || day.empty());
  EXPECT_EQ(balance.toString(), "-1200.50");

  for (const std::size_t pieces : {FileCuts::defaultPieceBytes, tinyPieces}) {
    EXPECT_EQ(decodeBalancesText(text, FileCuts{pieces}), tree) << "in pieces of " << pieces;
  }
  EXPECT_EQ(decodeBalancesText(text), tree);
  EXPECT_EQ(encodeBalances(tree).dump(), text);
  EXPECT_EQ(encodeBalancesText(tree), text);
  EXPECT_EQ(written(tree,
                    [](std::ostream& out, const std::vector<BalancePoint>& records) {
                      ListFileWriter<BalancePoint> writer(out);
                      for (const BalancePoint& p : records) writer.add(p);
                      writer.finish();
                    }),
            text);
}

}  // namespace
}  // namespace vellamor
