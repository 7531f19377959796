/*
 * Checks that findEditInStoreForm finds where one edit lies, or would go, in the text of an edits
 * map. storeForm makes that text with the real encoder, splice changes it at the returned spot,
 * and the result must equal, byte for byte, an encoding of the whole changed map. Maps of no edit
 * and of one are tried as well as a varied one from awkwardEdits. The last two tests pin which
 * texts get a spot at all: near misses of the store's form get none, and what the encoder writes
 * for a note of one ASCII character gets one.
 */
#include "kit/store/EditsFileScan.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "kit/base/Json.h"
#include "kit/model/Transaction.h"
#include "kit/store/LargeFiles.h"
#include "tests/kit/store/StoreTestSupport.h"

namespace vellamor {
namespace {

using testing::at;
using testing::dec;

std::string storeForm(const TransactionEdits& edits) { return encodeEdits(edits).dump(); }

// What the quick path writes: the text with the member of `edit` put in its spot.
std::string splice(const std::string& text, const EditSpot& spot, const TransactionEdit& edit,
                   const std::string& id) {
  std::string member = Json(id).dump() + ":" + edit.toJson().dump();
  std::string out = text.substr(0, spot.begin);
  // An edit already there is replaced from begin to end, and the commas around it stay. A new one
  // needs a comma on the side joint names: b before a lone c is written with the comma after it, b
  // after a lone a with the comma before it, and b in an empty map with none.
  if (!spot.found && spot.joint == EditSpot::Joint::commaBefore) out += ",";
  out += member;
  if (!spot.found && spot.joint == EditSpot::Joint::commaAfter) out += ",";
  out += text.substr(spot.end);
  return out;
}

// Edits with every field and the strings the writer has to escape.
TransactionEdits awkwardEdits() {
  const std::vector<std::string> texts = {
      "plain",
      "quote \" inside",
      "back\\slash",
      "slash / stays",
      "tab\tand\nnl",
      "bell \x07 and \x1f",
      "caf\xC3\xA9 \xE2\x98\x95",
      "",
      "\x7f delete",
      "nul \x00 byte",
  };
  TransactionEdits edits;
  // The fixed seed makes the same picks on each run, so a failure can be repeated.
  std::mt19937 random(7);
  for (int i = 0; i < 40; ++i) {
    const std::string id = "T" + std::to_string(1000 + i * 7);
    TransactionEdit e(id, at("2026-03-01T10:00:00Z") + std::chrono::seconds(i * 3607), "Mac");
    const auto text = [&] { return texts[random() % texts.size()]; };
    // The different divisors mix present and absent fields from edit to edit. Where two lines set
    // one field the later wins: at i = 0 and 30 the tags end as an empty list, and at i = 0 the
    // splits do, while 9, 18, 27 and 36 keep three splits.
    if (i % 2) e.name = text();
    if (i % 3) e.categoryID = "groceries";
    if (i % 4) e.note = text();
    if (i % 5 == 0) e.tags = std::vector<std::string>{text(), "b"};
    if (i % 6 == 0) e.tags = std::vector<std::string>{};
    if (i % 3 == 1) e.reviewed = i % 2 == 0;
    if (i % 7 == 0) e.excluded = true;
    if (i % 8 == 0) e.refundOf = "T1000";
    if (i % 9 == 0) {
      e.splits = std::vector<Split>{{"s1", dec("10.00"), "food", std::nullopt},
                                    {"s2", dec("-0.5"), "home", text()},
                                    {"s3", *Decimal::parse("12E+2"), "fun", std::nullopt}};
    }
    if (i % 10 == 0) e.splits = std::vector<Split>{};
    e.device = i % 2 ? "Sam's MacBook Pro" : text();
    edits.emplace(id, e);
  }
  return edits;
}

TEST(EditsFileScan, SplicingOneEditGivesWhatAFullRewriteGives) {
  const TransactionEdits base = awkwardEdits();
  const std::string text = storeForm(base);
  // The id "?" is a filler; the loop below sets the real one before the edit is used.
  TransactionEdit changed("?", at("2026-04-01T00:00:00Z"), "Mac \"Pro\"");
  changed.note = "new \\ note\n";
  changed.tags = std::vector<std::string>{"x", "y"};

  // "T1000 " with its trailing space sorts just after T1000, so a scan that matched only the start
  // of a key would take it for an existing edit.
  const std::vector<std::string> targets = {
      "T1000", "T1007", "T1273",  // existing: first, second, last
      "A",     "T1001", "T2",     // new: first, middle, last
      "T1000 "};
  for (const std::string& id : targets) {
    SCOPED_TRACE(id);
    const std::optional<EditSpot> spot = findEditInStoreForm(text, id);
    ASSERT_TRUE(spot.has_value());
    TransactionEdits expected = base;
    EXPECT_EQ(spot->found, expected.contains(id));
    if (spot->found) {
      // The spot carries the old edit twice, as raw text and decoded, and both must match the map.
      EXPECT_EQ(TransactionEdit::fromJson(Json::parse(spot->value)), base.at(id));
      EXPECT_EQ(spot->edit, base.at(id));
    }
    TransactionEdit edit = changed;
    edit.transactionID = id;
    expected.insert_or_assign(id, edit);
    EXPECT_EQ(splice(text, *spot, edit, id), storeForm(expected));
  }
}

TEST(EditsFileScan, EmptyAndSingleMaps) {
  TransactionEdit edit("b", at("2026-04-01T00:00:00Z"), "Mac");
  // One case for each way to join: no comma, comma after, comma before, and a replacement with no
  // comma to add.
  const struct {
    const char* scenario;
    TransactionEdits base;
    const char* id;
  } cases[] = {
      {"empty map", {}, "b"},
      {"before the only one", {{"c", TransactionEdit("c", at("2026-01-01T00:00:00Z"), "M")}}, "b"},
      {"after the only one", {{"a", TransactionEdit("a", at("2026-01-01T00:00:00Z"), "M")}}, "b"},
      {"the only one", {{"b", TransactionEdit("b", at("2026-01-01T00:00:00Z"), "M")}}, "b"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scenario);
    const std::string text = storeForm(c.base);
    const std::optional<EditSpot> spot = findEditInStoreForm(text, c.id);
    ASSERT_TRUE(spot.has_value());
    TransactionEdits expected = c.base;
    expected.insert_or_assign(c.id, edit);
    EXPECT_EQ(splice(text, *spot, edit, c.id), storeForm(expected));
  }
}

// Everything that is not exactly the store's own form is left to the full decode.
TEST(EditsFileScan, RefusesAnythingButTheStoreForm) {
  const std::string good =
      R"({"a":{"device":"Mac","transactionID":"a","updatedAt":"2026-03-01T10:00:00Z"}})";
  // Without this check the refusals below could all pass only because good itself is refused.
  ASSERT_TRUE(findEditInStoreForm(good, "a").has_value());
  // Changes the first place where from occurs. That text must be in good: for a miss, find gives
  // npos and replace throws std::out_of_range.
  const auto with = [&](const std::string& from, const std::string& to) {
    std::string text = good;
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  const struct {
    const char* scenario;
    std::string text;
  } cases[] = {
      {"empty text", ""},
      {"not an object", "[]"},
      {"white space", with(R"({"a":)", R"({ "a": )")},
      {"trailing line feed", good + "\n"},
      {"text after the value", good + "{}"},
      {"byte order mark", "\xEF\xBB\xBF" + good},
      {"keys out of order",
       with(R"("device":"Mac","transactionID":"a")", R"("transactionID":"a","device":"Mac")")},
      {"repeated key", with(R"("device":"Mac")", R"("device":"Mac","device":"Mac")")},
      {"unknown key", with(R"("device":"Mac")", R"("colour":"red","device":"Mac")")},
      {"null value", with(R"("device":"Mac")", R"("categoryID":null,"device":"Mac")")},
      {"missing required key", with(R"("device":"Mac",)", "")},
      {"wrongly typed value", with(R"("device":"Mac")", R"("device":"Mac","reviewed":"yes")")},
      {"escaped slash", with(R"("Mac")", R"("M\/ac")")},
      {"needless unicode escape", with(R"("Mac")", R"("M\u0061c")")},
      {"upper-case hex escape", with(R"("Mac")", R"("M\u001Fc")")},
      {"short form written as unicode", with(R"("Mac")", R"("M\u000ac")")},
      {"raw control character", with(R"("Mac")", "\"M\tc\"")},
      {"invalid UTF-8", with(R"("Mac")", "\"M\xC3\"")},
      {"date with an offset", with("10:00:00Z", "10:00:00+00:00")},
      {"date with a fraction", with("10:00:00Z", "10:00:00.5Z")},
      {"member keys unsorted",
       R"({"b":{"device":"M","transactionID":"b","updatedAt":"2026-03-01T10:00:00Z"},)"
       R"("a":{"device":"M","transactionID":"a","updatedAt":"2026-03-01T10:00:00Z"}})"},
      {"repeated member", good.substr(0, good.size() - 1) + "," + good.substr(1)},
      {"escaped member key", with(R"({"a":)", R"({"\u0061":)")},
      {"amount with exponent",
       with(R"("device":"Mac")",
            R"("device":"Mac","splits":[{"amount":1e2,"categoryID":"c","id":"s"}])")},
      {"amount negative zero",
       with(R"("device":"Mac")",
            R"("device":"Mac","splits":[{"amount":-0,"categoryID":"c","id":"s"}])")},
      {"amount not JSON",
       with(R"("device":"Mac")",
            R"("device":"Mac","splits":[{"amount":.5,"categoryID":"c","id":"s"}])")},
      {"split without its id",
       with(R"("device":"Mac")", R"("device":"Mac","splits":[{"amount":1,"categoryID":"c"}])")},
      {"tags holding a number", with(R"("device":"Mac")", R"("device":"Mac","tags":[1])")},
      {"unterminated", good.substr(0, good.size() - 1)},
  };
  // Several rows are wrong only after the edit for a, such as the trailing line feed, so the scan
  // must check the text to its end before it gives a spot.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scenario);
    EXPECT_FALSE(findEditInStoreForm(c.text, "a").has_value());
  }
}

TEST(EditsFileScan, AcceptsWhatTheWriterWritesForEveryByte) {
  // Each byte value as a one-character note (bytes of 0x80 and above as part of a valid
  // two-byte sequence): the writer's escaping is exactly what the scan accepts.
  for (int c = 0; c < 0x80; ++c) {
    TransactionEdits edits;
    TransactionEdit edit("a", at("2026-03-01T10:00:00Z"), "Mac");
    // The count constructor keeps a zero byte as a text of one character, where a C string would
    // be empty.
    edit.note = std::string(1, static_cast<char>(c));
    edits.emplace("a", edit);
    EXPECT_TRUE(findEditInStoreForm(storeForm(edits), "a").has_value()) << c;
  }
}

}  // namespace
}  // namespace vellamor
