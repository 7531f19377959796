// The three large files as wholes: a file reads whole or not at all, and writes back
// in the store's form.
#include "kit/store/LargeFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "kit/base/Timestamp.h"
#include "kit/base/VellamorError.h"

namespace vellamor {
namespace {

TEST(LargeFilesTest, TransactionsFileReadsWholeOrNotAtAll) {
  // The keys stand out of the store's order and payee is an explicit null, so the encoder has to
  // reorder the keys and drop payee to give the expected text below.
  const std::string good =
      R"({"id":"t1","accountID":"a","day":"2026-03-01","amount":-1.50,"description":"x",
          "payee":null,"pending":false,"importedAt":"2026-03-01T00:00:00Z"})";
  // Both payee and importedAt are absent here. The error names only importedAt, because a
  // transaction may lack a payee.
  const std::string bad =
      R"({"id":"t2","accountID":"a","day":"2026-03-01","amount":2,"description":"y",
          "pending":false})";
  const std::vector<Transaction> read = decodeTransactions(Json::parse("[" + good + "]"));
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0].payee, std::nullopt);
  // An unset payee leaves no key behind, and -1.50 keeps its last zero: the amount goes back with
  // the digits it was read with.
  EXPECT_EQ(encodeTransactions(read).dump(),
            R"([{"accountID":"a","amount":-1.50,"day":"2026-03-01","description":"x",)"
            R"("id":"t1","importedAt":"2026-03-01T00:00:00Z","pending":false}])");

  // The good record comes first, so a reader that returned what it had read up to the error would
  // get past the decode call. The try block is there to check the message too, which EXPECT_THROW
  // alone can't do.
  try {
    decodeTransactions(Json::parse("[" + good + "," + bad + "]"));
    ADD_FAILURE() << "a file with a broken transaction was read";
  } catch (const VellamorError& error) {
    EXPECT_STREQ(error.what(), R"(The key "importedAt" is missing from a transaction.)");
  }
  // The outermost value has to be a list. An object is refused even when it is empty, while an
  // empty list is a valid file with no transactions.
  EXPECT_THROW(decodeTransactions(Json::parse("{}")), VellamorError);
  EXPECT_TRUE(decodeTransactions(Json::parse("[]")).empty());
}

TEST(LargeFilesTest, EditsFileIsKeyedByTransactionId) {
  const Json file = Json::parse(R"({
    "t1": {"transactionID":"t1","updatedAt":"2026-03-01T14:05:09Z","device":"Mac","note":""},
    "t2": {"transactionID":"t2","updatedAt":"2026-03-01T14:05:10Z","device":"CSV import",
           "splits":[{"id":"s","amount":0.123456789012345678,"categoryID":"dining"}]}
  })");
  const TransactionEdits edits = decodeEdits(file);
  ASSERT_EQ(edits.size(), 2u);
  // An empty note is a value, not a missing one: t1 must be written back with "note":"", while t2,
  // which has no note, must not gain the key.
  EXPECT_EQ(edits.at("t1").note, "");
  EXPECT_EQ(edits.at("t2").device, "CSV import");
  // The comparison is with the parsed tree's dump, so the literal's line breaks don't count. The
  // split amount has 18 decimal digits, more than a double can carry, so it survives only if no
  // step goes through floating point.
  EXPECT_EQ(encodeEdits(edits).dump(), file.dump());

  EXPECT_THROW(decodeEdits(Json::parse(R"({"t1":{"transactionID":"t1","device":"Mac"}})")),
               VellamorError);
  EXPECT_THROW(decodeEdits(Json::parse("[]")), VellamorError);
}

TEST(LargeFilesTest, BalancesFileRoundTrips) {
  const Json file = Json::parse(
      R"([{"accountID":"a","balance":10.00,"day":"2026-03-01"},
          {"accountID":"a","balance":-0.5,"day":"2026-03-02"}])");
  const std::vector<BalancePoint> points = decodeBalances(file);
  ASSERT_EQ(points.size(), 2u);
  // Decimals compare by value, so 10.00 equals 10. This check would miss a lost trailing zero; the
  // byte comparison that follows catches it.
  EXPECT_EQ(points[0].balance, Decimal(10));
  EXPECT_EQ(encodeBalances(points).dump(), file.dump());
  EXPECT_THROW(decodeBalances(Json::parse(R"([{"accountID":"a","day":"2026-03-01"}])")),
               VellamorError);
}

// The streaming writers give exactly the encoders' bytes, for no records and for several.
TEST(LargeFilesTest, WritersGiveTheEncodersBytes) {
  const auto at = [](long long seconds) { return Timestamp(std::chrono::seconds(seconds)); };
  // No record needs no separator and neither does one; three need two. With 0, add is never
  // called, so the constructor and finish alone must produce the empty file.
  for (const std::size_t count : {0, 1, 3}) {
    SCOPED_TRACE(count);
    std::vector<Transaction> transactions;
    std::vector<BalancePoint> points;
    TransactionEdits edits;
    for (std::size_t i = 0; i < count; ++i) {
      const std::string n = std::to_string(i);
      // The quote in the description forces an escape, pending alternates between true and false,
      // and payee and bankCategory stay unset so that their keys must be left out.
      transactions.push_back({.id = "t" + n,
                              .accountID = "a",
                              .day = "2026-03-0" + n,
                              .amount = *Decimal::parse("-1.50"),
                              .description = "x\"" + n,
                              .pending = i % 2 == 0,
                              .importedAt = at(1'700'000'000)});
      points.push_back({"a" + n, "2026-03-01", *Decimal::parse("10.00")});
      // Upper case, lower case and non-ASCII first bytes: the encoder sorts them by byte.
      for (const std::string& id : {"é" + n, "Z" + n, "a" + n}) {
        // Ids go in as é0, Z0, a0, then é1 and so on. In byte order Z (0x5A) comes before a
        // (0x61), and both come before é, whose first UTF-8 byte is 0xC3, so insertion order can't
        // pass for the right order.
        edits.emplace(id, TransactionEdit(id, at(1'700'000'000), "Mac"));
      }
    }
    std::ostringstream list;
    ListFileWriter<Transaction> transactionWriter(list);
    for (const Transaction& t : transactions) transactionWriter.add(t);
    transactionWriter.finish();
    EXPECT_EQ(list.str(), encodeTransactions(transactions).dump());
    // The same list by a third route, straight to a string, must match the tree's dump as well.
    EXPECT_EQ(encodeTransactionsText(transactions), encodeTransactions(transactions).dump());

    std::ostringstream balances;
    ListFileWriter<BalancePoint> pointWriter(balances);
    for (const BalancePoint& p : points) pointWriter.add(p);
    pointWriter.finish();
    EXPECT_EQ(balances.str(), encodeBalances(points).dump());

    // EditsFileWriter takes ids only in rising order, so the edits are sorted first. std::string
    // compares its chars as unsigned bytes, which puts é after the ASCII letters, as the encoder
    // does.
    std::map<std::string, TransactionEdit> sorted(edits.begin(), edits.end());
    std::ostringstream map;
    EditsFileWriter editWriter(map);
    for (const auto& [id, edit] : sorted) editWriter.add(id, edit);
    editWriter.finish();
    EXPECT_EQ(map.str(), encodeEdits(edits).dump());
  }
}

// The writer gives the bytes of the record's tree, built member by member, for every kind of
// field value.
TEST(LargeFilesTest, TransactionWriterWritesTheTreesBytes) {
  const auto decimal = [](const char* text) { return Decimal::parse(text).value(); };
  const auto moment = [](const char* text) { return parseISO8601(text).value(); };
  struct Case {
    const char* name;
    Transaction transaction;
  };
  // The cases cover unset optionals, optionals set to an empty text (written as "", not dropped),
  // a moment one second before the epoch, escapes, and amounts beyond a double's precision. The
  // day with a zero byte is built with an explicit length, since a plain literal would end at that
  // byte.
  const Case cases[] = {
      {"plain",
       {.id = "t1",
        .accountID = "a",
        .day = "2026-03-01",
        .amount = decimal("-4.50"),
        .description = "SQ *BLUE BOTTLE",
        .importedAt = moment("2026-03-01T10:00:00Z")}},
      {"optionals present and pending",
       {.id = "t2",
        .accountID = "a",
        .day = "2026-03-01",
        .amount = decimal("12"),
        .description = "",
        .payee = "",
        .bankCategory = "mcc:5814",
        .pending = true,
        .importedAt = moment("1969-12-31T23:59:59Z")}},
      {"texts that need escapes",
       {.id = "quote\"back\\slash/",
        .accountID = "tab\tnew\nline\r",
        .day = std::string("nul\0bell\x07\x1f", 9),
        .amount = decimal("0"),
        .description = "caf\u00e9 \u2014 \U0001F600",
        .payee = "\b\f",
        .bankCategory = "a\"b",
        .importedAt = moment("2026-03-01T00:00:00Z")}},
      {"exact digits",
       {.id = "t3",
        .accountID = "a",
        .day = "2026-03-01",
        .amount = decimal("-0.123456789012345678901234567890123456"),
        .description = "x",
        .importedAt = moment("2026-03-01T23:59:59Z")}},
      {"large and tiny amounts",
       {.id = "t4",
        .accountID = "a",
        .day = "2026-03-01",
        .amount = decimal("1E+30"),
        .description = "x",
        .payee = "p",
        .importedAt = moment("9999-12-31T23:59:59Z")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Transaction& t = c.transaction;
    Json::Object members{{"accountID", Json(t.accountID.str())},
                         {"amount", Json(t.amount)},
                         {"day", Json(t.day.str())},
                         {"description", Json(t.description.str())},
                         {"id", Json(t.id)},
                         {"importedAt", Json::timestamp(t.importedAt)},
                         {"pending", Json(t.pending)}};
    // An unset optional adds no member, not a null one. These two go in last, although
    // bankCategory is stored between amount and day, so the match with appendStored also relies on
    // Json putting the members in key order.
    if (t.payee) members.emplace_back("payee", Json(*t.payee));
    if (t.bankCategory) members.emplace_back("bankCategory", Json(*t.bankCategory));
    std::string text;
    appendStored(text, t);
    EXPECT_EQ(text, Json(std::move(members)).dump());
    // Equal bytes show that the two writers agree; reading the text back shows that it also loses
    // nothing. appendStored gives a bare record, so the brackets make a file of it.
    EXPECT_EQ(decodeTransactionsText("[" + text + "]"), std::vector<Transaction>{c.transaction});
  }
}

// A file read through a function, as the store reads its files.
ReadAt readerOf(const std::string& text) {
  // The lambda holds a reference, so the text must outlive the returned function. Passing a
  // temporary string would leave it dangling.
  return [&text](std::uint64_t offset, char* buffer, std::size_t size) -> std::size_t {
    // Without this check, an offset past the end would make the unsigned subtraction below wrap
    // round to a huge count.
    if (offset >= text.size()) return 0;
    // A read near the end comes back short: for a text of 5 bytes, offset 3 and size 10 give 2
    // bytes.
    const std::size_t count = std::min<std::size_t>(size, text.size() - offset);
    text.copy(buffer, count, offset);
    return count;
  };
}

// Filtered reads keep only what they are asked to, in the store's form and in any other
// Json::parse reads, and still refuse a file with a broken record among those left out.
TEST(LargeFilesTest, FilteredReadsKeepWhatIsAskedAndCheckTheRest) {
  const auto transaction = [](const char* id, const char* day, const char* extra = "") {
    return std::string(R"({"accountID":"a","amount":-1,"day":")") + day +
           R"(","description":"x","id":")" + id +
           R"(","importedAt":"2026-03-01T00:00:00Z","pending":false)" + extra + "}";
  };
  const auto edit = [](const char* id, const char* extra = "") {
    return std::string("\"") + id + R"(":{"device":"Mac","transactionID":")" + id +
           R"(","updatedAt":"2026-03-01T00:00:00Z")" + extra + "}";
  };
  // A key written with an escape reads as "device" or "description", as in Json::parse's
  // tree.
  const auto escapedKey = [](std::string text) {
    // The first match is "description" in a transaction ("day" comes earlier but begins with "da")
    // and "device" in an edit. Only the letter e is rewritten, as its JSON escape, so the key's
    // meaning stays the same.
    const std::size_t at = text.find("\"de");
    return text.replace(at, 3, "\"d\\u0065");
  };
  // Days are zero-padded, year first, so comparing them as texts is comparing them as dates:
  // "2026-02-27" sorts before "2026-03-01" and is left out.
  const KeepDay fromMarch = [](std::string_view day) { return day >= "2026-03-01"; };
  const KeepEdit onlyT2 = [](std::string_view id) { return id == "t2"; };
  struct Case {
    const char* name;
    std::string transactions;
    std::string edits;
    std::vector<std::string> keptIDs;  // empty with `error`
    bool error;
  };
  // Both filters keep t2 and leave out t1. In the second case the escaped key is in the kept
  // transaction but in the left-out edit. In the third, t1 has a number as payee and a text as
  // reviewed, so reading must fail on a record that the filter would have dropped.
  const Case cases[] = {
      {"plain",
       "[" + transaction("t1", "2026-02-27") + "," + transaction("t2", "2026-03-02") + "]",
       "{" + edit("t1") + "," + edit("t2") + "}",
       {"t2"},
       false},
      {"a key written with an escape, out of order and spaced",
       "[ " + escapedKey(transaction("t2", "2026-03-02")) + " ,\n " +
           transaction("t1", "2026-02-27") + " ]",
       "{ " + edit("t2") + " , " + escapedKey(edit("t1")) + " }",
       {"t2"},
       false},
      {"a broken record among those left out",
       "[" + transaction("t1", "2026-02-27", R"(,"payee":7)") + "," +
           transaction("t2", "2026-03-02") + "]",
       "{" + edit("t1", R"(,"reviewed":"yes")") + "," + edit("t2") + "}",
       {},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.error) {
      EXPECT_THROW(readTransactionsFile(readerOf(c.transactions), c.transactions.size(), fromMarch),
                   VellamorError);
      EXPECT_THROW(readEditsFile(readerOf(c.edits), c.edits.size(), onlyT2), VellamorError);
      continue;
    }
    std::vector<std::string> ids;
    for (const Transaction& t :
         readTransactionsFile(readerOf(c.transactions), c.transactions.size(), fromMarch)) {
      ids.push_back(t.id);
    }
    EXPECT_EQ(ids, c.keptIDs);
    const TransactionEdits edits = readEditsFile(readerOf(c.edits), c.edits.size(), onlyT2);
    ASSERT_EQ(edits.size(), 1u);
    // The unfiltered read of the same text is the reference, so filtering may not change the edit
    // that it keeps.
    EXPECT_EQ(edits.at("t2"), decodeEditsText(c.edits).at("t2"));
  }
}

// Texts that repeat across records are held once by the records a read gives, in every way
// a file is read; a file of more distinct texts than are shared reads back all the same.
TEST(LargeFilesTest, ReadsShareRepeatedTextsAndKeepDistinctOnes) {
  // The day repeats every three records, so records 0 and 3 have the same one. The keys are in the
  // store's order, which lets the records be compared byte for byte once they are written again.
  const auto record = [](int i, const std::string& description) {
    return R"({"accountID":"account-0123456789-0123456789","amount":-1,)"
           R"("bankCategory":"FOOD_AND_DRINK_RESTAURANT","day":"2026-03-0)" +
           std::to_string(1 + i % 3) + R"(","description":")" + description + R"(","id":"t)" +
           std::to_string(i) +
           R"(","importedAt":"2026-03-01T00:00:00Z","payee":"Joe's",)"
           R"("pending":false})";
  };
  const int count = 40'000;  // more than a read's pool keeps
  std::string plain = "[";
  for (int i = 0; i < count; ++i) {
    if (i > 0) plain += ",";
    plain += record(i, "distinct description " + std::to_string(i));
  }
  plain += "]";
  // One space after the bracket takes the text out of the store's form without changing a record,
  // so the result can still be checked against plain.
  std::string spaced = plain;
  spaced.replace(0, 1, "[ ");
  const std::string tree = "[" + record(0, "one") + "," +  // a key no record has
                           record(1, "one").insert(1, R"("extra":1,)") + "]";
  const KeepDay all;
  const struct {
    const char* name;
    std::vector<Transaction> records;
  } cases[] = {
      {"plain", readTransactionsFile(readerOf(plain), plain.size(), all)},
      {"plain, kept",
       readTransactionsFile(readerOf(plain), plain.size(), [](std::string_view) { return true; })},
      {"plain, in blocks",
       [&] {
         // The parts are joined in the order given, so the checks by index below also prove that
         // the blocks follow the file's order.
         std::vector<Transaction> joined;
         for (auto& part : readTransactionsFileBlocks(readerOf(plain), plain.size())) {
           for (Transaction& t : part) joined.push_back(std::move(t));
         }
         return joined;
       }()},
      {"spaced", decodeTransactionsText(spaced)},
      {"read whole", decodeTransactionsText(tree)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<Transaction>& records = c.records;
    ASSERT_GE(records.size(), 2u);
    EXPECT_TRUE(records[1].accountID.sharesWith(records[0].accountID));
    EXPECT_EQ(*records[1].bankCategory, "FOOD_AND_DRINK_RESTAURANT");
    // Equal addresses, not just equal texts, show that both records point at one held string.
    EXPECT_EQ(&*records[1].bankCategory, &*records[0].bankCategory);
    EXPECT_EQ(&*records[1].payee, &*records[0].payee);
    // The two-record file stops here, as what follows needs record 3 and the full run of
    // descriptions.
    if (records.size() < count) continue;
    EXPECT_TRUE(records[3].day.sharesWith(records[0].day));
    for (int i = 0; i < count; ++i) {
      // Descriptions past the pool's limit must still come back as their own text, not as another
      // record's. ASSERT stops at the first mismatch instead of reporting thousands.
      ASSERT_EQ(records[i].description, "distinct description " + std::to_string(i));
      ASSERT_EQ(records[i].id, "t" + std::to_string(i));
    }
    std::string written = "[";
    for (const Transaction& t : records) {
      if (written.size() > 1) written += ",";
      appendStored(written, t);
    }
    EXPECT_EQ(written + "]", plain);
  }
}

// Edits out of order (or twice) would give a file the encoder never writes.
TEST(LargeFilesTest, EditsWriterRefusesIdsOutOfOrder) {
  const TransactionEdit edit("t", Timestamp{}, "Mac");
  // "a" sorts before "b" and "b" repeats it, so ids must rise strictly. The edit's own
  // transactionID is "t" throughout: the order is judged by the id passed to add.
  for (const char* second : {"a", "b"}) {
    SCOPED_TRACE(second);
    std::ostringstream out;
    EditsFileWriter writer(out);
    writer.add("b", edit);
    const std::string before = out.str();
    EXPECT_THROW(writer.add(second, edit), VellamorError);
    // A refused add must leave the stream as it was, without even a separator.
    EXPECT_EQ(out.str(), before);
  }
}

}  // namespace
}  // namespace vellamor
