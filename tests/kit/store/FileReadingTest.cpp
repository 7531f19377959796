// The readers of the three large files, in pieces of every size, against the
// records of Json::parse's tree: for generated files written in many ways and for a table of
// unusual and broken texts, every way of reading gives the same records (digit for digit) or
// the same error sentence as the tree written back in the store's form and read whole.
#include "kit/store/LargeFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kit/base/Json.h"
#include "kit/base/Timestamp.h"
#include "kit/base/VellamorError.h"
#include "kit/model/BalancePoint.h"
#include "kit/model/Transaction.h"
#include "kit/store/LargeFiles.h"
#include "tests/support/EditLists.h"

namespace vellamor {
namespace {

// What a decode gave: the records as the store writes them, or the error sentence.
template <class Decode, class Encode>
std::string outcome(Decode decode, Encode encode) {
  // Encoding happens inside the try too, so a VellamorError from either step becomes the outcome.
  // Any other exception passes through and fails the test. The leading word keeps records and
  // errors apart, so one string comparison covers both and callers can test for the side.
  try {
    return "records " + encode(decode()).dump();
  } catch (const VellamorError& error) {
    return std::string("error ") + error.what();
  }
}

// Which records a filtered read keeps: transactions by day, edits by id.
using Keep = std::function<bool(std::string_view)>;

// One way of reading a file, as a set of functions that each return an outcome string, so the same
// checks run over records of different types. tree is the reference; the others must return
// exactly what it returns. The three filter functions are set together or left empty, and
// expectSameAsTree looks only at keptTree to decide whether to call them.
struct FileKind {
  const char* name;
  std::function<std::string(std::string_view)> tree;  // Json::parse, then the Json decoder
  std::function<std::string(std::string_view)> text;  // the public text entry point
  // The text entry point, reading in pieces of the given size.
  std::function<std::string(std::string_view, std::size_t)> fast;
  // The entry point that reads a file, as it cuts it, and in pieces of the given size.
  std::function<std::string(const ReadAt&, std::size_t)> file;
  // The first size is the hint of the file's length, the second the piece size in bytes; both are
  // plain sizes, so swapping them compiles.
  std::function<std::string(const ReadAt&, std::size_t, std::size_t)> fastFile;
  // For the files read with a filter: the tree's outcome less the records left out, the
  // entry point with the filter, as it cuts the file and in pieces of the given size.
  std::function<std::string(std::string_view, const Keep&)> keptTree = {};
  // A kind read without a filter leaves this empty, and calling an empty function throws
  // std::bad_function_call.
  std::function<std::string(const ReadAt&, std::size_t, const Keep&)> keptFile = {};
  std::function<std::string(const ReadAt&, std::size_t, const Keep&, std::size_t)> keptFastFile =
      {};
};

// Small enough to cut the text between every two records.
constexpr std::size_t tinyPieces = 1;

// A file holding `text` that gives at most `chunk` bytes per read, as a pipe or a slow
// disk may.
ReadAt fileOf(std::string_view text, std::size_t chunk) {
  // The returned function holds only a view, so the text must outlive it. With 20 bytes and a
  // chunk of 7, a read of 100 bytes at offset 14 gives the 6 that are left, and one at offset 20
  // gives 0, which marks the end.
  return [text, chunk](std::uint64_t offset, char* buffer, std::size_t size) -> std::size_t {
    // Comes before the subtraction below, which would wrap round for an offset past the end.
    if (offset >= text.size()) return 0;
    const std::size_t count = std::min({size, chunk, text.size() - offset});
    std::copy_n(text.data() + offset, count, buffer);
    return count;
  };
}

const FileKind transactionsFile{
    "transactions",
    [](std::string_view text) {
      // Repeated keys are refused here, so that the reference gives an error for a key met twice
      // in one object, as the rows on repeated keys expect.
      return outcome(
          [&] { return decodeTransactions(Json::parse(text, Json::DuplicateKeys::refuse)); },
          encodeTransactions);
    },
    [](std::string_view text) {
      return outcome([&] { return decodeTransactionsText(text); }, encodeTransactions);
    },
    [](std::string_view text, std::size_t pieceBytes) {
      return outcome([&] { return decodeTransactionsText(text, FileCuts{pieceBytes}); },
                     encodeTransactions);
    },
    [](const ReadAt& read, std::size_t size) {
      return outcome([&] { return readTransactionsFile(read, size); }, encodeTransactions);
    },
    [](const ReadAt& read, std::size_t size, std::size_t pieceBytes) {
      // The empty braces take the place of the filter, so no record is left out.
      return outcome([&] { return readTransactionsFile(read, size, {}, FileCuts{pieceBytes}); },
                     encodeTransactions);
    },
    [](std::string_view text, const Keep& keep) {
      // The filter runs after the whole text is decoded, so a broken record is an error even when
      // its day would be left out. A reader with a filter must therefore still check the records
      // it drops.
      return outcome(
          [&] {
            std::vector<Transaction> records =
                decodeTransactions(Json::parse(text, Json::DuplicateKeys::refuse));
            std::erase_if(records, [&](const Transaction& t) { return !keep(t.day); });
            return records;
          },
          encodeTransactions);
    },
    [](const ReadAt& read, std::size_t size, const Keep& keep) {
      return outcome([&] { return readTransactionsFile(read, size, keep); }, encodeTransactions);
    },
    [](const ReadAt& read, std::size_t size, const Keep& keep, std::size_t pieceBytes) {
      return outcome([&] { return readTransactionsFile(read, size, keep, FileCuts{pieceBytes}); },
                     encodeTransactions);
    }};

// The blocks of a transactions file, joined in order, as one list.
std::vector<Transaction> joinedBlocks(TransactionBlocks blocks) {
  // The blocks come in by value so that their records can be moved out. Going block by block keeps
  // the file's order, which the comparison with the tree depends on.
  std::vector<Transaction> all;
  for (auto& block : blocks) std::move(block.begin(), block.end(), std::back_inserter(all));
  return all;
}

// transactions.json read in blocks that are kept apart.
const FileKind transactionBlocksFile{
    "transactions in blocks",
    transactionsFile.tree,
    transactionsFile.text,
    transactionsFile.fast,
    [](const ReadAt& read, std::size_t size) {
      // Only the two file readers differ from transactionsFile, whose other functions are copied
      // above; that works because it is defined earlier in the same source file and so is
      // initialised first. The filter functions stay empty.
      return outcome([&] { return joinedBlocks(readTransactionsFileBlocks(read, size)); },
                     encodeTransactions);
    },
    [](const ReadAt& read, std::size_t size, std::size_t pieceBytes) {
      return outcome(
          [&] {
            return joinedBlocks(readTransactionsFileBlocks(read, size, FileCuts{pieceBytes}));
          },
          encodeTransactions);
    }};

const FileKind editsFile{
    "edits",
    [](std::string_view text) {
      return outcome([&] { return decodeEdits(Json::parse(text, Json::DuplicateKeys::refuse)); },
                     encodeEdits);
    },
    [](std::string_view text) {
      return outcome([&] { return decodeEditsText(text); }, encodeEdits);
    },
    [](std::string_view text, std::size_t pieceBytes) {
      return outcome([&] { return decodeEditsText(text, FileCuts{pieceBytes}); }, encodeEdits);
    },
    [](const ReadAt& read, std::size_t size) {
      return outcome([&] { return readEditsFile(read, size); }, encodeEdits);
    },
    [](const ReadAt& read, std::size_t size, std::size_t pieceBytes) {
      return outcome([&] { return readEditsFile(read, size, {}, FileCuts{pieceBytes}); },
                     encodeEdits);
    },
    [](std::string_view text, const Keep& keep) {
      return outcome(
          [&] {
            TransactionEdits edits = decodeEdits(Json::parse(text, Json::DuplicateKeys::refuse));
            // The filter sees the key the edit is filed under, not the transactionID inside it.
            // The two can differ, as the row with the key "other" shows.
            std::erase_if(edits, [&](const auto& member) { return !keep(member.first); });
            return edits;
          },
          encodeEdits);
    },
    [](const ReadAt& read, std::size_t size, const Keep& keep) {
      return outcome([&] { return readEditsFile(read, size, keep); }, encodeEdits);
    },
    [](const ReadAt& read, std::size_t size, const Keep& keep, std::size_t pieceBytes) {
      return outcome([&] { return readEditsFile(read, size, keep, FileCuts{pieceBytes}); },
                     encodeEdits);
    }};

using fixtures::entryParts;
using fixtures::folded;

// edits.json read as a list in file order: what entries take of its edits.
const FileKind editListsFile{
    "edit lists",
    [](std::string_view text) {
      // The reference passes through entryParts because a list holds what entries take of an edit;
      // the file functions below go through folded instead. Both end in a form encodeEdits takes,
      // so the outcomes can be compared.
      return outcome(
          [&] { return entryParts(decodeEdits(Json::parse(text, Json::DuplicateKeys::refuse))); },
          encodeEdits);
    },
    [](std::string_view text) {
      return outcome([&] { return entryParts(decodeEditsText(text)); }, encodeEdits);
    },
    [](std::string_view text, std::size_t pieceBytes) {
      return outcome([&] { return entryParts(decodeEditsText(text, FileCuts{pieceBytes})); },
                     encodeEdits);
    },
    [](const ReadAt& read, std::size_t size) {
      // The lists are folded before they are encoded, so their number and order are checked by a
      // test of their own further down.
      return outcome([&] { return folded(readEditsFileLists(read, size)); }, encodeEdits);
    },
    [](const ReadAt& read, std::size_t size, std::size_t pieceBytes) {
      return outcome([&] { return folded(readEditsFileLists(read, size, FileCuts{pieceBytes})); },
                     encodeEdits);
    }};

// readBalancesFile is called without a filter, so the cuts are its third argument and the filter
// functions stay empty.
const FileKind balancesFile{
    "balances",
    [](std::string_view text) {
      return outcome([&] { return decodeBalances(Json::parse(text, Json::DuplicateKeys::refuse)); },
                     encodeBalances);
    },
    [](std::string_view text) {
      return outcome([&] { return decodeBalancesText(text); }, encodeBalances);
    },
    [](std::string_view text, std::size_t pieceBytes) {
      return outcome([&] { return decodeBalancesText(text, FileCuts{pieceBytes}); },
                     encodeBalances);
    },
    [](const ReadAt& read, std::size_t size) {
      return outcome([&] { return readBalancesFile(read, size); }, encodeBalances);
    },
    [](const ReadAt& read, std::size_t size, std::size_t pieceBytes) {
      return outcome([&] { return readBalancesFile(read, size, FileCuts{pieceBytes}); },
                     encodeBalances);
    }};

// Filters that keep every record, none, and about half (by a hash of the day or id), so
// that records kept and records only checked are met in every text.
const std::pair<const char*, Keep> keeps[] = {
    {"keep all", [](std::string_view) { return true; }},
    {"keep none", [](std::string_view) { return false; }},
    {"keep half", [](std::string_view text) { return std::hash<std::string_view>{}(text) % 2; }},
};

// With a filter: the tree's records less those left out (or its error), however the file
// is cut.
void expectFilteredSameAsTree(const FileKind& kind, std::string_view text) {
  for (const auto& [name, keep] : keeps) {
    SCOPED_TRACE(name);
    // The reference depends on the text and the filter alone, so it is worked out once and held
    // against the different ways to cut the file.
    const std::string tree = kind.keptTree(text, keep);
    // A chunk of 1 << 30 is larger than the texts used here, so a read gives all it asks for up to
    // the end, while 7 bytes breaks tokens and multi-byte characters across reads.
    for (const std::size_t chunk : {std::size_t{1} << 30, std::size_t{7}}) {
      EXPECT_EQ(kind.keptFile(fileOf(text, chunk), text.size(), keep), tree)
          << "read " << chunk << " bytes at a time";
      // The piece sizes are the default, one that cuts between every two records, and 300 bytes,
      // which can hold two short records and is less than some long ones take.
      for (const std::size_t pieceBytes :
           {FileCuts::defaultPieceBytes, tinyPieces, std::size_t{300}}) {
        EXPECT_EQ(kind.keptFastFile(fileOf(text, chunk), text.size(), keep, pieceBytes), tree)
            << "a file read " << chunk << " bytes at a time, in pieces of " << pieceBytes
            << " bytes";
      }
    }
  }
}

// The tree's outcome, after checking that the others agree with it: the text entry point,
// also in pieces of either size, and the file readers however they cut.
std::string expectSameAsTree(const FileKind& kind, std::string_view text) {
  if (kind.keptTree) expectFilteredSameAsTree(kind, text);
  const std::string tree = kind.tree(text);
  EXPECT_EQ(kind.text(text), tree);
  for (const std::size_t pieceBytes : {FileCuts::defaultPieceBytes, tinyPieces}) {
    EXPECT_EQ(kind.fast(text, pieceBytes), tree) << "in pieces of " << pieceBytes << " bytes";
  }
  // Read from a file: whole reads and reads of a few bytes at a time, with a size hint that
  // is right, too small or too large (the file may change between its size and its reading).
  for (const std::size_t chunk : {std::size_t{1} << 30, std::size_t{7}}) {
    // The 100 added keeps the last hint too large even for an empty text, where three times the
    // size would be 0 again.
    for (const std::size_t hint : {text.size(), std::size_t{0}, 3 * text.size() + 100}) {
      EXPECT_EQ(kind.file(fileOf(text, chunk), hint), tree)
          << "read " << chunk << " bytes at a time, size hint " << hint;
    }
    for (const std::size_t pieceBytes :
         {FileCuts::defaultPieceBytes, tinyPieces, std::size_t{300}}) {
      // The hint is exact here, since the loop above has already varied it. The piece size is what
      // changes.
      EXPECT_EQ(kind.fastFile(fileOf(text, chunk), text.size(), pieceBytes), tree)
          << "a file read " << chunk << " bytes at a time, in pieces of " << pieceBytes << " bytes";
    }
  }
  // Agreement alone would also hold if all the ways failed alike, so callers get the outcome to
  // check which side it is on.
  return tree;
}

// ---- Generated files ----------------------------------------------------------------------

// One record as JSON members: key and value text.
using Members = std::vector<std::pair<std::string, std::string>>;

// How a file is written. All of these read to the same records as the store's own form.
struct Style {
  const char* name;
  bool shuffled = false;     // members in any order
  bool spaced = false;       // spaces and line breaks around every token
  bool extraKeys = false;    // members no record has, holding every kind of value
  bool nulls = false;        // absent optional members written as null
  bool escapedText = false;  // every ASCII character of a text written as \u00XX
};

// The flags go by position: {"spaced", false, true} leaves shuffled off and turns spaced on. A new
// flag belongs at the end of Style, or the rows here change meaning, and needs a true in the last
// row. TransactionsComeInBlocks uses the first two rows by index.
const Style styles[] = {
    {"compact, sorted"},
    {"shuffled", true},
    {"spaced", false, true},
    {"extra keys", true, false, true},
    {"nulls for absent members", false, false, false, true},
    {"escaped texts", false, false, false, false, true},
    {"everything at once", true, true, true, true, true},
};

// Makes the random parts of a file from one stream of numbers, so each draw shifts all the later
// ones. The order in which function arguments are worked out is left to the compiler, so a seed
// need not give the same text everywhere. The tests compare readers on one text and do not rely on
// particular values.
class Generator {
 public:
  explicit Generator(std::uint64_t seed) : random_(seed) {}

  // Gives 0 to n - 1, so n must not be 0, which would divide by zero.
  std::size_t below(std::size_t n) { return static_cast<std::size_t>(random_() % n); }
  // below(100) gives 0 to 99, so chance(30) holds for 0 to 29; chance(0) never holds and
  // chance(100) always does. A negative percent would turn into a huge number in the cast.
  bool chance(int percent) { return below(100) < static_cast<std::size_t>(percent); }

  std::string text() {
    // The pieces mix characters of one to four UTF-8 bytes, characters JSON has to escape, text
    // that looks like the end of one record and the start of the next, and one of 69 bytes, longer
    // than a 64-byte block.
    static const char* const pieces[] = {
        "",
        "Joe's Pizza",
        "SQ *BLUE BOTTLE COFFEE #429 SAN JOSE CA",
        "AMZN Mktp US*2K4LZ81Q3",
        "Café crème",
        "日本語のテキスト",
        "emoji 😀 and 👩‍👩‍👧",
        "a \"quoted\" word",
        "back\\slash",
        "tab\tand\nnew line",
        "control \x01 and \x1f",
        "slash / and },{\"id\":\"x\"} inside",
        "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef-long",
    };
    std::string result = pieces[below(std::size(pieces))];
    // The number makes some repeated pieces differ, and turns the empty text into one such as "
    // #42".
    if (chance(30)) result += " #" + std::to_string(below(10000));
    return result;
  }

  std::string id() {
    static constexpr char alphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-";
    std::string result;
    // From 1 to 40 characters, so an id is never empty.
    const std::size_t length = 1 + below(40);
    // sizeof counts the closing zero byte of the array, so one is taken off to keep it out of the
    // ids.
    for (std::size_t i = 0; i < length; ++i) result += alphabet[below(sizeof alphabet - 1)];
    // Now and then an id ends in a two-byte character, so ids are not plain ASCII throughout.
    if (chance(5)) result += "é";
    return result;
  }

  // Returns the number as JSON text, without quotes, so its exact digits go into the file; a
  // double would lose the trailing zeros of 10.00.
  std::string amount() {
    // All of these are valid JSON numbers. They cover signed zeros, trailing zeros, both cases of
    // the exponent letter, and more digits than a double can hold, so a reader that rounds gives
    // another outcome than the tree.
    static const char* const forms[] = {
        "0",
        "-0",
        "-0.00",
        "10.00",
        "1e3",
        "-1.5E-2",
        "2E+4",
        "0.123456789012345678",
        "-123456789012345678901234567890123456789012.5",
        "99999999999999999999999999999999999999.5",
    };
    if (chance(70)) {
      std::string cents = std::to_string(below(100));
      // Two digits after the point: 7 becomes 07, so the amount reads 12.07 and not 12.7.
      if (cents.size() == 1) cents = "0" + cents;
      return (chance(80) ? "-" : "") + std::to_string(below(5000)) + "." + cents;
    }
    return forms[below(std::size(forms))];
  }

  std::string day() {
    const std::string month = std::to_string(1 + below(12));
    // Days stop at 28, which exists in every month, so no draw gives a date that is not there.
    const std::string date = std::to_string(1 + below(28));
    return std::to_string(2020 + below(7)) + "-" + (month.size() == 1 ? "0" : "") + month + "-" +
           (date.size() == 1 ? "0" : "") + date;
  }

  std::string moment() {
    // Whole seconds only, since the readers refuse a fraction. The first 19 characters run up to
    // the seconds, as in 2026-03-02T08:00:00, so the offset below takes the place of the Z and the
    // text names another instant.
    std::string text = formatISO8601(Timestamp(
        std::chrono::seconds(1'600'000'000 + static_cast<std::int64_t>(below(200'000'000)))));
    // The same kind of moment with a numeric offset, which reading applies.
    if (chance(10)) text = text.substr(0, 19) + (chance(50) ? "+02:00" : "-05:30");
    return text;
  }

  template <class T>
  void shuffle(std::vector<T>& items) {
    // Uses the same stream, so a shuffled style also changes what is drawn afterwards.
    std::shuffle(items.begin(), items.end(), random_);
  }

 private:
  std::mt19937_64 random_;
};

std::string jsonText(const std::string& text) { return Json(text).dump(); }

// A text as a JSON string with every ASCII character escaped.
std::string escapedQuoted(const std::string& text) {
  static constexpr char hex[] = "0123456789abcdef";
  std::string out = "\"";
  for (const char c : text) {
    // Where char is signed, a byte above 0x7F would be negative without the cast and pass as
    // ASCII.
    const auto byte = static_cast<unsigned char>(c);
    // Bytes of 0x80 and above are part of a longer UTF-8 character and are copied. Escaping them
    // one by one would give two characters for é: its bytes C3 and A9 would read as U+00C3 and
    // U+00A9.
    if (byte < 0x80) {
      out += "\\u00";
      out += hex[byte >> 4];
      out += hex[byte & 0xF];
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// Turns values into JSON text in one style. It keeps references to the style and the generator, so
// both must outlive it; the callers pass a named Style and not a temporary.
class Writer {
 public:
  Writer(const Style& style, Generator& random) : style_(style), random_(random) {}

  std::string text(const std::string& value) const {
    return style_.escapedText ? escapedQuoted(value) : jsonText(value);
  }

  // An optional member: present, absent, or (in a style with nulls) null.
  void optional(Members& members, const char* key, bool present, const std::string& value) const {
    // The value is JSON text already. Callers work it out even when the member is absent, so the
    // draws behind it are made either way. In a style without nulls an absent member leaves no
    // trace.
    if (present) {
      members.emplace_back(key, value);
    } else if (style_.nulls) {
      members.emplace_back(key, "null");
    }
  }

  // Takes the members by value because it adds to them and reorders them. Records and splits both
  // pass through here, so extra keys and shuffling reach the nested objects too.
  std::string object(Members members) const {
    if (style_.extraKeys) {
      // The first two extra keys hold nested values, which a reader must step over whole. Amount
      // differs from the real key of a transaction or split only in its case, so a reader that
      // ignored case would take a text for the amount.
      members.emplace_back("zzExtra", R"({"a":[1,-2.5e-3,true,false,null,"x\u00e9"],"b":{}})");
      members.emplace_back("AAExtra", "[[], [[null]], \"text\", 0]");
      members.emplace_back("Amount", "\"not a field: keys are case-sensitive\"");
    }
    if (style_.shuffled) {
      random_.shuffle(members);
    } else {
      // Sorting by key gives the member order of the store's form. std::string compares bytes, so
      // AAExtra and Amount come before the lower-case keys.
      std::sort(members.begin(), members.end());
    }
    const char* space = style_.spaced ? " \n\t" : "";
    std::string out = std::string("{") + space;
    for (std::size_t i = 0; i < members.size(); ++i) {
      if (i > 0) out += std::string(",") + space;
      // In the spaced style the gaps fall before and after each colon and comma and inside both
      // braces, the places where JSON allows white space.
      out += jsonText(members[i].first) + space + ":" + space + members[i].second + space;
    }
    return out + "}";
  }

  std::string list(const std::vector<std::string>& items) const {
    const char* space = style_.spaced ? "\n  " : "";
    // The spaced style also puts white space outside the brackets. For a whole file that means
    // before the first token and after the last, where a reader might expect the bracket at once.
    std::string out = std::string(style_.spaced ? "  [" : "[") + space;
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (i > 0) out += std::string(",") + space;
      out += items[i];
    }
    return out + space + "]" + (style_.spaced ? "\n" : "");
  }

 private:
  const Style& style_;
  Generator& random_;
};

std::string transactionsText(const Writer& w, Generator& g, std::size_t count) {
  std::vector<std::string> records;
  for (std::size_t i = 0; i < count; ++i) {
    // The order here does not matter, since object sorts or shuffles the members. The amount and
    // pending go in bare, as a JSON number and a literal, while the rest are quoted by text.
    Members m{{"accountID", w.text(g.id())},
              {"amount", g.amount()},
              {"day", w.text(g.day())},
              {"description", w.text(g.text())},
              {"id", w.text(g.id())},
              {"importedAt", w.text(g.moment())},
              {"pending", g.chance(10) ? "true" : "false"}};
    // At 60 percent each, the two optional members give records with both, one or neither.
    w.optional(m, "payee", g.chance(60), w.text(g.text()));
    w.optional(m, "bankCategory", g.chance(60), w.text(g.chance(30) ? "mcc:5814" : g.text()));
    records.push_back(w.object(std::move(m)));
  }
  return w.list(records);
}

std::string editsText(const Writer& w, Generator& g, std::size_t count) {
  Members edits;
  for (std::size_t i = 0; i < count; ++i) {
    // Without the index two edits could draw the same id, and a repeated key makes the whole file
    // an error.
    const std::string transactionID = g.id() + "-" + std::to_string(i);  // unique
    Members m{{"transactionID", w.text(transactionID)},
              {"updatedAt", w.text(g.moment())},
              {"device", w.text(g.chance(50) ? "Sam's MacBook Pro" : g.text())}};
    w.optional(m, "name", g.chance(20), w.text(g.text()));
    w.optional(m, "categoryID", g.chance(30), w.text(g.id()));
    w.optional(m, "note", g.chance(20), w.text(g.text()));
    w.optional(m, "refundOf", g.chance(5), w.text(g.id()));
    w.optional(m, "reviewed", g.chance(50), g.chance(80) ? "true" : "false");
    w.optional(m, "excluded", g.chance(10), g.chance(80) ? "true" : "false");
    std::vector<std::string> tags;
    // below(4) is drawn once, at the start, and counted down, so there are 0 to 3 tags; a count of
    // 0 gives an empty list, not an absent member.
    for (std::size_t t = g.below(4); t > 0; --t) tags.push_back(w.text(g.text()));
    w.optional(m, "tags", g.chance(20), w.list(tags));
    std::vector<std::string> splits;
    for (std::size_t s = g.below(4); s > 0; --s) {
      Members split{{"id", w.text(g.id())}, {"amount", g.amount()}, {"categoryID", w.text(g.id())}};
      w.optional(split, "note", g.chance(30), w.text(g.text()));
      splits.push_back(w.object(std::move(split)));
    }
    w.optional(m, "splits", g.chance(15), w.list(splits));
    edits.emplace_back(transactionID, w.object(std::move(m)));
  }
  // The edits file is one object keyed by transaction id; Writer::object adds its extra
  // keys there too, which are not edits and so must not be written at the top level. Its
  // ids rise, as the store writes them: others are read whole.
  std::sort(edits.begin(), edits.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  std::string out = "{";
  for (std::size_t i = 0; i < edits.size(); ++i) {
    if (i > 0) out += ",";
    // The key is quoted as the store does it even in the escaped style, where the transactionID
    // inside the edit is written with escapes.
    out += jsonText(edits[i].first) + ":" + edits[i].second;
  }
  return out + "}";
}

std::string balancesText(const Writer& w, Generator& g, std::size_t count) {
  std::vector<std::string> points;
  for (std::size_t i = 0; i < count; ++i) {
    // A balance point is given no optional members, so the style with nulls changes nothing here.
    points.push_back(w.object(
        {{"accountID", w.text(g.id())}, {"balance", g.amount()}, {"day", w.text(g.day())}}));
  }
  return w.list(points);
}

TEST(FileReadingTest, GeneratedFilesInEveryWritingReadAsTheTreeReadsThem) {
  // One generator serves all the styles, so each style is tried on different random files.
  Generator generator(20261216);
  for (const Style& style : styles) {
    SCOPED_TRACE(style.name);
    const Writer writer(style, generator);
    const std::pair<const FileKind*, std::string> files[] = {
        {&transactionsFile, transactionsText(writer, generator, 400)},
        {&transactionBlocksFile, transactionsText(writer, generator, 400)},
        {&editsFile, editsText(writer, generator, 300)},
        {&editListsFile, editsText(writer, generator, 300)},
        {&balancesFile, balancesText(writer, generator, 200)},
    };
    for (const auto& [kind, text] : files) {
      SCOPED_TRACE(kind->name);
      const std::string tree = expectSameAsTree(*kind, text);
      // Without this, a generated file that was refused in every way alike would pass. At most 300
      // characters of the outcome are printed, as it can be a whole file.
      EXPECT_EQ(tree.rfind("records ", 0), 0u) << tree.substr(0, 300);
    }
  }
}

// Large files read from disk as their text reads: records longer than a piece, a size hint
// far off the file's size. An edit under one id twice, far apart, is refused as read whole.
TEST(FileReadingTest, ALargeFileReadsAsItsText) {
  Generator generator(7);
  // A named object, since writer keeps a reference to its style.
  const Style plain{"compact, sorted"};
  const Writer writer(plain, generator);
  const std::string longText(100'000, 'x');
  std::string longRecords = "[";
  // At most nine records: the day is 2026-03-0 followed by i + 1, which has to stay one digit.
  // Each carries 100,000 characters of description.
  for (int i = 0; i < 9; ++i) {
    if (i > 0) longRecords += ",";
    longRecords += R"({"accountID":"a","amount":-1.5,"day":"2026-03-0)" + std::to_string(i + 1) +
                   R"(","description":")" + longText + R"(","id":"t)" + std::to_string(i) +
                   R"(","importedAt":"2026-03-02T08:00:00Z","pending":false})";
  }
  longRecords += "]";
  const auto editBy = [](const char* device) {
    return std::string(R"({"device":")") + device +
           R"(","transactionID":"x-0","updatedAt":"2026-03-02T08:00:00Z"})";
  };
  const std::string members = editsText(writer, generator, 200);
  // The outer braces of members are cut off with substr(1, size - 2), and its edits go between two
  // edits under x-0. The repeated key thus stands first and last with 200 edits between, out of
  // reach for a check that compares only neighbours.
  const std::string repeated = R"({"x-0":)" + editBy("first") + "," +
                               members.substr(1, members.size() - 2) + R"(,"x-0":)" +
                               editBy("second") + "}";
  const struct {
    const char* name;
    const FileKind* kind;
    std::string text;
  } cases[] = {
      {"many records", &transactionsFile, transactionsText(writer, generator, 3000)},
      {"records longer than a search for a cut", &transactionsFile, longRecords},
      {"one record", &transactionsFile, transactionsText(writer, generator, 1)},
      {"many records in blocks", &transactionBlocksFile, transactionsText(writer, generator, 3000)},
      {"long records in blocks", &transactionBlocksFile, longRecords},
      {"balance points", &balancesFile, balancesText(writer, generator, 3000)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string tree = c.kind->tree(c.text);
    ASSERT_EQ(tree.rfind("records ", 0), 0u) << tree.substr(0, 300);
    // A third of the size makes the file run on past the hint, four times the size makes it end
    // early.
    for (const std::size_t hint : {c.text.size(), c.text.size() / 3, 4 * c.text.size()}) {
      EXPECT_EQ(c.kind->file(fileOf(c.text, 4096), hint), tree) << "size hint " << hint;
    }
  }
  for (const FileKind* kind : {&editsFile, &editListsFile}) {
    SCOPED_TRACE(kind->name);
    // Read with the default cuts, the sentence must name the repeated key. Tiny pieces must then
    // give the very same outcome, although cuts can fall between the two edits.
    const std::string whole = kind->file(fileOf(repeated, 4096), repeated.size());
    EXPECT_NE(whole.find(R"(error The key "x-0" appears more than once)"), std::string::npos)
        << whole;
    EXPECT_EQ(kind->fastFile(fileOf(repeated, 4096), repeated.size(), tinyPieces), whole);
  }
}

// Edits read as a list keep every edit in the file's order wherever the pieces are cut: in
// the store's own form, spaced, and from a file read whole. Ids that do not rise, as the
// store writes them, are read whole.
TEST(FileReadingTest, EditListsKeepEveryEditInTheFilesOrderWhereverCut) {
  // The note holds the edit's place in the file, so a sequence shows both which ids come back and
  // whether each still has its own content.
  const std::pair<const char*, const char*> filed[] = {{"a", "1"}, {"b", "2"}, {"c", "3"},
                                                       {"d", "4"}, {"e", "5"}, {"f", "6"}};
  // between goes before each key and after its colon; extra goes in before the closing brace of
  // each edit, so it must bring its own comma.
  const auto fileWith = [&](const std::string& between, const std::string& extra) {
    std::string text = "{";
    for (const auto& [id, note] : filed) {
      // More than the opening brace means an edit has been written already, so a comma is due.
      if (text.size() > 1) text += ",";
      text += between + "\"" + id + "\":" + between + R"({"device":"Mac","note":")" + note +
              R"(","transactionID":")" + id + R"(","updatedAt":"2026-03-01T09:05:00Z")" + extra +
              "}";
    }
    return text + "}";
  };
  const auto sequence = [](const std::vector<EntryEditList>& lists) {
    // Lists are laid end to end, so the result does not depend on where one list stops and the
    // next begins.
    std::vector<std::pair<std::string, std::string>> out;
    for (const EntryEditList& list : lists) {
      for (const auto& [id, edit] : list) out.emplace_back(id, edit.note.value_or("none"));
    }
    return out;
  };
  const std::vector<std::pair<std::string, std::string>> inOrder(std::begin(filed),
                                                                 std::end(filed));
  std::string lastSpaced = fileWith("", "");
  // rfind finds the outer key of the last edit, and 4 steps past its quote, letter, quote and
  // colon, so the space lands before the brace. The first five edits keep the store's form and
  // only the sixth leaves it.
  lastSpaced.insert(lastSpaced.rfind(R"("f":{)") + 4, " ");
  const struct {
    const char* name;
    std::string text;
  } forms[] = {{"the store's form", fileWith("", "")},
               {"spaced", fileWith(" \n", "")},
               {"the store's form but the last edit", lastSpaced}};
  for (const auto& form : forms) {
    SCOPED_TRACE(form.name);
    for (const std::size_t pieceBytes : {FileCuts::defaultPieceBytes, tinyPieces}) {
      SCOPED_TRACE(testing::Message() << "pieces of " << pieceBytes);
      const auto lists =
          readEditsFileLists(fileOf(form.text, 5), form.text.size(), FileCuts{pieceBytes});
      // The six edits come back as one list even when the text is cut between every two of them.
      EXPECT_EQ(lists.size(), 1u);
      EXPECT_EQ(sequence(lists), inOrder);
    }
    EXPECT_EQ(sequence(readEditsFileLists(fileOf(form.text, 5), form.text.size())), inOrder);
  }

  // A key no edit has, or ids out of order: the file is read whole, as one list, every edit
  // still in the file's order.
  const std::string extraKey = fileWith("", R"(,"color":"red")");
  std::string outOfOrder = fileWith("", "");
  // Only the outer keys are followed by a colon, so the search misses the same letters in
  // transactionID. The swap leaves the keys as f, b, c, d, e, a, while the notes still run from 1
  // to 6.
  std::swap(outOfOrder[outOfOrder.find(R"("a":)") + 1], outOfOrder[outOfOrder.find(R"("f":)") + 1]);
  std::vector<std::pair<std::string, std::string>> swapped = inOrder;
  // Only the ids trade places here; the notes stay, since the contents of the edits have not
  // moved.
  std::swap(swapped.front().first, swapped.back().first);
  for (const auto& [text, order] : {std::pair{extraKey, inOrder}, std::pair{outOfOrder, swapped}}) {
    const std::vector<EntryEditList> whole =
        readEditsFileLists(fileOf(text, 5), text.size(), FileCuts{tinyPieces});
    ASSERT_EQ(whole.size(), 1u);
    EXPECT_EQ(sequence(whole), order);
  }
}

// A file of more records than a block holds comes in several blocks, none empty, joined the
// file's records.
TEST(FileReadingTest, TransactionsComeInBlocks) {
  Generator generator(13);
  // The first style is compact with sorted members and the second has its members shuffled, so
  // blocks are filled from records in both kinds of writing.
  for (const Style& style : {styles[0], styles[1]}) {
    SCOPED_TRACE(style.name);
    const Writer writer(style, generator);
    // Two full blocks and 700 records over, so the file comes as three blocks, whatever the piece
    // size.
    const std::string text = transactionsText(writer, generator, 2 * transactionBlockRecords + 700);
    const std::string tree = transactionsFile.tree(text);
    for (const std::size_t pieceBytes : {FileCuts::defaultPieceBytes, std::size_t{4096}}) {
      SCOPED_TRACE(testing::Message() << "pieces of " << pieceBytes);
      TransactionBlocks blocks =
          readTransactionsFileBlocks(fileOf(text, 1 << 20), text.size(), FileCuts{pieceBytes});
      EXPECT_EQ(blocks.size(), 3u);
      for (const auto& block : blocks) EXPECT_FALSE(block.empty());
      // The blocks are moved from here, so this check comes last.
      EXPECT_EQ("records " + encodeTransactions(joinedBlocks(std::move(blocks))).dump(), tree);
    }
  }
}

TEST(FileReadingTest, TheStoresOwnFormIsReadDigitForDigit) {
  Transaction t;
  t.id = "t1";
  t.accountID = "a1";
  t.day = "2026-03-01";
  t.amount = *Decimal::parse("-0.123456789012345678");
  t.description = "SQ *BLUE BOTTLE";
  // An empty payee and, in u below, no payee at all are different values, and reading has to keep
  // them apart.
  t.payee = "";
  t.importedAt = *parseISO8601("2026-03-02T08:00:00Z");
  Transaction u = t;
  u.id = "t2";
  u.amount = *Decimal::parse("10.00");
  u.payee.reset();
  u.bankCategory = "mcc:5814";
  u.pending = true;
  const std::vector<Transaction> transactions{t, u};
  const std::string text = encodeTransactions(transactions).dump();

  const std::vector<Transaction> read = decodeTransactionsText(text);
  EXPECT_EQ(read, transactions);
  EXPECT_EQ(encodeTransactionsText(read), text);  // "10.00" stays "10.00"

  TransactionEdit edit("t1", *parseISO8601("2026-03-02T09:00:00Z"), "Mac");
  // An empty list of tags is a value of its own, not the same as no tags; likewise false for
  // reviewed is not the same as unset. The round trip must keep both.
  edit.tags = std::vector<std::string>{};
  edit.splits = std::vector<Split>{
      {.id = "s", .amount = *Decimal::parse("5.50"), .categoryID = "dining", .note = "half"}};
  edit.reviewed = false;
  // The second edit has none of the optional fields and a default moment, so the reader meets a
  // fuller and a bare edit in one file.
  const TransactionEdits edits{{"t1", edit}, {"t2", TransactionEdit("t2", {}, "iPhone")}};
  EXPECT_EQ(decodeEditsText(encodeEditsText(edits)), edits);
}

// ---- Unusual and broken texts -------------------------------------------------------------

// Members of a valid transaction, for rows that change one thing.
std::string transactionWith(const std::string& changed, std::vector<std::string> dropped = {}) {
  // The members stand in the store's order, but changed is added at the end, so the record often
  // leaves the sorted order. Naming a key in dropped takes it out first; a key in changed that is
  // not dropped appears twice, which the rows on repeated keys make use of.
  const std::pair<const char*, const char*> base[] = {
      {"accountID", R"("a1")"},   {"amount", "-1.50"},
      {"day", R"("2026-03-01")"}, {"description", R"("COFFEE")"},
      {"id", R"("t1")"},          {"importedAt", R"("2026-03-02T08:00:00Z")"},
      {"pending", "false"},
  };
  std::string out = "[{";
  bool first = true;
  for (const auto& [key, value] : base) {
    // key is a C string and dropped holds std::string, so find compares the characters, not
    // pointers.
    if (std::find(dropped.begin(), dropped.end(), key) != dropped.end()) continue;
    if (!first) out += ",";
    first = false;
    out += std::string("\"") + key + "\":" + value;
  }
  // first is still true when all the members were dropped, and then no comma is due.
  if (!changed.empty()) out += (first ? "" : ",") + changed;
  return out + "}]";
}

std::string editWith(const std::string& changed, std::vector<std::string> dropped = {}) {
  const std::pair<const char*, const char*> base[] = {
      {"device", R"("Mac")"},
      {"transactionID", R"("t1")"},
      {"updatedAt", R"("2026-03-01T09:05:00Z")"},
  };
  // Built like transactionWith, but inside an object with the key t1. The base has no optional
  // member, so rows add those they need.
  std::string out = R"({"t1":{)";
  bool first = true;
  for (const auto& [key, value] : base) {
    if (std::find(dropped.begin(), dropped.end(), key) != dropped.end()) continue;
    if (!first) out += ",";
    first = false;
    out += std::string("\"") + key + "\":" + value;
  }
  if (!changed.empty()) out += (first ? "" : ",") + changed;
  return out + "}}";
}

// A transaction, or an edit, in the store's own form (members in sorted order, compact),
// with one member's value text replaced (or added, in its place), for rows about the
// records the store writes.
std::string inPlace(std::vector<std::pair<std::string, std::string>> members,
                    const std::string& key, const std::string& value) {
  // members must come sorted by key. The search stops at the first key not below the new one:
  // payee stops at pending and goes in before it, amount stops at itself and has its value
  // replaced, and a key past the last one goes at the end.
  const auto at = std::find_if(members.begin(), members.end(),
                               [&](const auto& member) { return member.first >= key; });
  if (at != members.end() && at->first == key) {
    at->second = value;
  } else {
    members.emplace(at, key, value);
  }
  std::string out;
  for (const auto& [name, text] : members) {
    // The name is not escaped, so it must need no escaping; the value is put in as it stands,
    // which lets a row use text that is not valid JSON.
    out += (out.empty() ? "{\"" : ",\"") + name + "\":" + text;
  }
  return out + "}";
}

std::string storedTransactionWith(const std::string& key, const std::string& value) {
  // Passing a member's usual value, such as "t1" for id, gives the plain stored record, which is
  // how rows that need an unchanged one get it.
  return "[" +
         inPlace({{"accountID", R"("a1")"},
                  {"amount", "-1.50"},
                  {"day", R"("2026-03-01")"},
                  {"description", R"("COFFEE")"},
                  {"id", R"("t1")"},
                  {"importedAt", R"("2026-03-02T08:00:00Z")"},
                  {"pending", "false"}},
                 key, value) +
         "]";
}

std::string storedEditWith(const std::string& key, const std::string& value) {
  // The outer key stays t1 whichever member is replaced, so two of these joined together repeat
  // that key.
  return R"({"t1":)" +
         inPlace({{"device", R"("Mac")"},
                  {"transactionID", R"("t1")"},
                  {"updatedAt", R"("2026-03-01T09:05:00Z")"}},
                 key, value) +
         "}";
}

std::string storedPointWith(const std::string& key, const std::string& value) {
  // A key no point has, such as note, sorts after day and goes at the end, so the members stay in
  // order.
  return "[" +
         inPlace({{"accountID", R"("a1")"}, {"balance", "-1.50"}, {"day", R"("2026-03-01")"}}, key,
                 value) +
         "]";
}

// Two records of a list joined into one list.
std::string bothOf(const std::string& first, const std::string& second) {
  // Takes the closing bracket off the first list and the opening one off the second: [x] and [y]
  // give [x,y]. Neither list may be empty, or a stray comma is left.
  return first.substr(0, first.size() - 1) + "," + second.substr(1);
}

std::string nestedLists(int levels) {
  // nestedLists(3) gives [[[]]]. The innermost list is empty and counts as a level.
  return std::string(static_cast<std::size_t>(levels), '[') +
         std::string(static_cast<std::size_t>(levels), ']');
}

std::string nestedObjects(int levels) {
  std::string text;
  // The loop starts at 1 because the innermost {} is a level too: nestedObjects(3) gives
  // {"a":{"a":{}}}. levels must be at least 1, since 0 - 1 turned into an unsigned size is huge.
  for (int i = 1; i < levels; ++i) text += R"({"a":)";
  return text + "{}" + std::string(static_cast<std::size_t>(levels - 1), '}');
}

// either asks only that the ways of reading agree, and leaves open whether that is on records or
// an error.
enum class Expect { records, error, either };

// text is owned by the row because the rows are put together from temporaries; kind points to one
// of the constants above, which live as long as the program.
struct Row {
  const char* scenario;
  const FileKind* kind;
  std::string text;
  Expect expect;
};

std::vector<Row> rows() {
  const FileKind* T = &transactionsFile;
  const FileKind* E = &editsFile;
  const FileKind* B = &balancesFile;
  const Expect ok = Expect::records;
  const Expect bad = Expect::error;
  const Expect either = Expect::either;  // the parser's own choice
  // The rows on depth count the containers around the nested value too. In a transaction these are
  // the list and the record, so 254 more make 256, which reads, and 255 make 257, which does not.
  // An edit also has two around it. A split has four, the file, the edit, the splits list and the
  // split, so there the limit is reached at 252. Rows that start with stored keep the members in
  // sorted order, and so test the same rules from a different starting form.
  std::vector<Row> list = {
      // The file as a whole.
      {"empty text", T, "", bad},
      {"only spaces", E, " \n\t ", bad},
      {"empty list", T, " [ ] \n", ok},
      {"empty object", E, "{}", ok},
      {"object instead of a list", T, "{}", bad},
      {"list instead of an object", E, "[]", bad},
      {"object instead of a list of points", B, R"({"a":1})", bad},
      {"number in the list", T, "[1]", bad},
      {"null in the list", B, "[null]", bad},
      {"list in the list", T, "[[]]", bad},
      {"edit that is a number", E, R"({"t1":1})", bad},
      {"text after the list", T, transactionWith("") + " x", bad},
      {"a second list", T, "[] []", bad},
      {"closer after the list", B, "[]]", bad},
      {"trailing comma", T, transactionWith("").insert(transactionWith("").size() - 1, ","), bad},
      {"unclosed list", T, transactionWith("").substr(0, transactionWith("").size() - 1), bad},
      {"unclosed record", T, R"([{"id":"t1")", bad},
      {"missing colon", T, R"([{"id" "t1"}])", bad},
      {"missing comma between members", E, R"({"t1":{"device":"Mac" "x":1}})", bad},
      {"text that is not UTF-8", T, transactionWith("\"zz\":\"\xff\""), bad},
      {"key that is not UTF-8", T, transactionWith("\"\xfe\":1"), bad},
      {"description that is not UTF-8", T, transactionWith("\"payee\":\"caf\xc3\"", {}), bad},
      {"raw line break in a text", T, transactionWith("\"payee\":\"a\nb\""), bad},
      {"raw control character in a text", B,
       std::string(R"([{"accountID":"a)") + '\x01' + R"(","balance":1,"day":"d"}])", bad},

      // Required and optional members, nulls and types.
      {"missing amount", T, transactionWith("", {"amount"}), bad},
      {"null amount", T, transactionWith(R"("amount":null)", {"amount"}), bad},
      {"amount as text", T, transactionWith(R"("amount":"1.5")", {"amount"}), bad},
      {"amount with a leading zero", T, transactionWith(R"("amount":01)", {"amount"}), bad},
      {"amount with a point and no digits", T, transactionWith(R"("amount":1.)", {"amount"}), bad},
      {"amount with a plus sign", T, transactionWith(R"("amount":+1)", {"amount"}), bad},
      {"amount with an exponent", T, transactionWith(R"("amount":-1.5E+3)", {"amount"}), ok},
      {"amount beyond a decimal's range", T,
       transactionWith(R"("amount":1e999999999999)", {"amount"}), bad},
      {"amount of 50 digits", T,
       transactionWith(R"("amount":12345678901234567890123456789012345678901234567890)",
                       {"amount"}),
       ok},
      {"amount of negative zero", T, transactionWith(R"("amount":-0.00)", {"amount"}), ok},
      {"pending as text", T, transactionWith(R"("pending":"yes")", {"pending"}), bad},
      {"pending null", T, transactionWith(R"("pending":null)", {"pending"}), bad},
      {"pending in capitals", T, transactionWith(R"("pending":True)", {"pending"}), bad},
      {"pending with a tail", T, transactionWith(R"("pending":falsey)", {"pending"}), bad},
      {"imported with a fraction of a second", T,
       transactionWith(R"("importedAt":"2026-03-02T08:00:00.5Z")", {"importedAt"}), bad},
      {"imported without a zone", T,
       transactionWith(R"("importedAt":"2026-03-02T08:00:00")", {"importedAt"}), bad},
      {"imported with an offset", T,
       transactionWith(R"("importedAt":"2026-03-02T08:00:00+02:00")", {"importedAt"}), ok},
      {"imported as a number", T, transactionWith(R"("importedAt":1)", {"importedAt"}), bad},
      {"day as a number", T, transactionWith(R"("day":20260301)", {"day"}), bad},
      {"payee null", T, transactionWith(R"("payee":null)"), ok},
      {"payee empty", T, transactionWith(R"("payee":"")"), ok},
      {"payee as a number", T, transactionWith(R"("payee":1)"), bad},
      {"bank category as a boolean", T, transactionWith(R"("bankCategory":true)"), bad},
      {"null with a tail", T, transactionWith(R"("payee":nulls)"), bad},
      {"texts with every escape", T,
       transactionWith(R"("payee":"tab\t \"quote\" back\\ slash\/ \u00e9 \ud83d\ude00 \b\f\n\r")"),
       ok},
      {"unknown escape in a text", T, transactionWith(R"("payee":"\x41")"), bad},
      {"short unicode escape in a text", T, transactionWith(R"("payee":"\u12")"), bad},
      {"lone surrogate in a text", T, transactionWith(R"("payee":"\ud800")"), either},

      // Keys no record has: any valid value is skipped, an invalid one refused.
      {"unknown keys of every kind", T,
       transactionWith(R"("zz":{"a":[1,-2.5e-3,true,false,null,"x\u00e9",{}]},"AA":[],"Id":1)"),
       ok},
      {"unknown key with an unknown escape", T, transactionWith(R"("zz":"\x")"), bad},
      {"unknown key with an invalid number", T, transactionWith(R"("zz":[1.])"), bad},
      {"unknown key with a leading zero", T, transactionWith(R"("zz":{"a":01})"), bad},
      {"unknown key with a lone minus", B, R"([{"accountID":"a","balance":1,"day":"d","zz":-}])",
       bad},
      {"unknown key with a misspelt literal", T, transactionWith(R"("zz":tru)"), bad},
      {"unknown key with a bare word", E, editWith(R"("zz":[nope])"), bad},
      {"unknown key whose own key has a bad escape", T, transactionWith(R"("zz":{"\q":1})"), bad},
      {"unknown key nested to the depth limit", T, transactionWith("\"zz\":" + nestedLists(254)),
       ok},
      {"unknown key nested beyond the depth limit", T,
       transactionWith("\"zz\":" + nestedLists(255)), bad},
      {"unknown key with objects to the depth limit", E, editWith("\"zz\":" + nestedObjects(254)),
       ok},
      {"unknown key with objects beyond the depth limit", E,
       editWith("\"zz\":" + nestedObjects(255)), bad},
      {"split's unknown key nested to the depth limit", E,
       editWith(R"("splits":[{"id":"s","amount":1,"categoryID":"c","zz":)" + nestedLists(252) +
                "}]"),
       ok},
      {"split's unknown key nested beyond the depth limit", E,
       editWith(R"("splits":[{"id":"s","amount":1,"categoryID":"c","zz":)" + nestedLists(253) +
                "}]"),
       bad},

      // Keys written with escapes, and keys met twice: the record is refused.
      {"escaped key standing for id", T, transactionWith(R"("\u0069d":"t9")", {"id"}), ok},
      {"escaped key of no field", T, transactionWith(R"("\u007a":1)"), ok},
      {"escaped quote in a key", T, transactionWith(R"("a\"b":1)"), ok},
      {"escaped key standing for a field already given", T,
       transactionWith(R"("payee":"first","\u0070ayee":"second")"), bad},
      {"key twice", T, transactionWith(R"("amount":2)"), bad},
      {"key twice, earlier of the wrong type", T,
       R"([{"amount":"x","accountID":"a1","day":"2026-03-01","description":"d","id":"t1",
           "importedAt":"2026-03-02T08:00:00Z","pending":false,"amount":1}])",
       bad},
      {"key twice, later null", T, transactionWith(R"("payee":"a","payee":null)"), bad},
      {"required key twice, later null", T, transactionWith(R"("pending":null)"), bad},
      {"required key twice, later of the wrong type", B,
       R"([{"accountID":"a","balance":1,"day":"d","balance":"1"}])", bad},

      // Texts that look like a place to cut the file into pieces.
      {"record end inside a text", T, transactionWith(R"("payee":"x},{\"id\":\"t2\"}")") + "", ok},
      {"text ending like a record end", T,
       R"([{"accountID":"a1","amount":1,"day":"d","description":"x},{","id":"t1",
           "importedAt":"2026-03-02T08:00:00Z","pending":false},{"accountID":"a2","amount":2,
           "day":"d","description":"y},{","id":"t2","importedAt":"2026-03-02T08:00:00Z",
           "pending":false}])",
       ok},
      {"key ending like a record end", T,
       R"([{"a},{":1,"accountID":"a1","amount":1,"day":"d","description":"x","id":"t1",
           "importedAt":"2026-03-02T08:00:00Z","pending":false},{"accountID":"a2","amount":2,
           "day":"d","description":"y","id":"t2","importedAt":"2026-03-02T08:00:00Z",
           "pending":false}])",
       ok},
      {"records nested in a key no record has", T,
       transactionWith(R"("zz":[{"a":1},{"b":2},{"c":{"d":3},"e":4}])"), ok},
      {"edits nested in a key no edit has", E,
       editWith(R"("zz":{"x":{"a":1},"y":{"b":[{"c":1},{"d":2}]}})"), ok},
      {"broken record after one that reads", T,
       R"([{"accountID":"a1","amount":1,"day":"d","description":"x","id":"t1",
           "importedAt":"2026-03-02T08:00:00Z","pending":false},{"accountID":"a2"}])",
       bad},
      {"broken text after a record that reads", B,
       R"([{"accountID":"a","balance":1,"day":"d"},{"accountID":"b","balance":01,"day":"d"}])",
       bad},
      {"garbage after the last record", B,
       R"([{"accountID":"a","balance":1,"day":"d"},{"accountID":"b","balance":1,"day":"d"}] x)",
       bad},

      // Records in the store's own form but for one value.
      {"stored form", T, storedTransactionWith("payee", R"("Blue Bottle")"), ok},
      {"stored form, every optional member", T,
       storedTransactionWith("bankCategory", R"("mcc:5814")")
           .insert(storedTransactionWith("bankCategory", R"("mcc:5814")").find(R"(,"pending")"),
                   R"(,"payee":"")"),
       ok},
      {"stored form, amount with a leading zero", T, storedTransactionWith("amount", "01"), bad},
      {"stored form, amount of a lone minus", T, storedTransactionWith("amount", "-"), bad},
      {"stored form, amount with a point and no digits", T, storedTransactionWith("amount", "1."),
       bad},
      {"stored form, amount starting with a point", T, storedTransactionWith("amount", ".5"), bad},
      {"stored form, amount of zero", T, storedTransactionWith("amount", "0"), ok},
      {"stored form, amount of negative zero", T, storedTransactionWith("amount", "-0"), ok},
      {"stored form, amount with an exponent", T, storedTransactionWith("amount", "1.5e2"), ok},
      {"stored form, amount of 70 digits", T,
       storedTransactionWith("amount", "-" + std::string(35, '9') + "." + std::string(35, '1')),
       ok},
      {"stored form, imported on a day no month has", T,
       storedTransactionWith("importedAt", R"("2026-02-30T08:00:00Z")"), bad},
      {"stored form, imported at hour 24", T,
       storedTransactionWith("importedAt", R"("2026-03-02T24:00:00Z")"), bad},
      {"stored form, pending null", T, storedTransactionWith("pending", "null"), bad},
      {"stored form, pending cut short", T, storedTransactionWith("pending", "tru"), bad},
      {"stored form, escaped quotes around a member", T,
       storedTransactionWith("description", R"("x\",\"day\":\"1999-01-01")"), ok},
      {"stored form, escaped quote as the last character", T,
       storedTransactionWith("description", R"("x\"")"), ok},
      {"stored form, escapes that read as other characters", T,
       storedTransactionWith("description", R"("caf\u00e9 \\ \/ \t")"), ok},
      {"stored edit, escapes that read as other characters", E,
       storedEditWith("transactionID", R"("t\u0031")"), ok},
      {"stored form, a text that is not UTF-8", T,
       storedTransactionWith("description", "\"caf\xc3\""), bad},
      {"stored form, a raw control character in a text", T,
       storedTransactionWith("payee", "\"a\x01b\""), bad},
      {"stored form, a raw tab in a text", T, storedTransactionWith("description", "\"a\tb\""),
       bad},
      {"stored form, then a record in another form", T,
       storedTransactionWith("id", R"("t1")")
               .substr(0, storedTransactionWith("id", R"("t1")").size() - 1) +
           "," + transactionWith(R"("payee":"p")").substr(1),
       ok},
      {"stored form, then a broken record", T,
       storedTransactionWith("id", R"("t1")")
               .substr(0, storedTransactionWith("id", R"("t1")").size() - 1) +
           R"(,{"accountID":"a2"}])",
       bad},
      {"stored edit, a text that is not UTF-8", E, storedEditWith("device", "\"\xff\""), bad},
      {"stored edits under one id, both in the store's form", E,
       storedEditWith("name", R"("first")")
               .substr(0, storedEditWith("name", R"("first")").size() - 1) +
           "," + storedEditWith("name", R"("second")").substr(1),
       bad},
      {"stored edits under one id, the later in another form", E,
       storedEditWith("name", R"("first")")
               .substr(0, storedEditWith("name", R"("first")").size() - 1) +
           "," + editWith(R"("name":"second")").substr(1),
       bad},
      {"stored form, payee null", T, storedTransactionWith("payee", "null"), ok},
      {"stored form, day as a number", T, storedTransactionWith("day", "20260301"), bad},
      {"stored form, a space before the closing brace", T,
       storedTransactionWith("pending", "true "), ok},
      {"stored form, spaces between records", T,
       "[" +
           storedTransactionWith("id", R"("t1")")
               .substr(1, storedTransactionWith("id", R"("t1")").size() - 2) +
           " , " +
           storedTransactionWith("id", R"("t2")")
               .substr(1, storedTransactionWith("id", R"("t2")").size() - 2) +
           "]",
       ok},
      {"stored form, unclosed", T,
       storedTransactionWith("pending", "false")
           .substr(0, storedTransactionWith("pending", "false").size() - 2),
       bad},
      {"stored edit", E, storedEditWith("name", R"("Lunch")"), ok},
      {"stored edit, no tags", E, storedEditWith("tags", "[]"), ok},
      {"stored edit, tags", E, storedEditWith("tags", R"(["a","","b"])"), ok},
      {"stored edit, tag that is a number", E, storedEditWith("tags", R"(["a",1])"), bad},
      {"stored edit, tag that is null", E, storedEditWith("tags", "[null]"), bad},
      {"stored edit, tags not closed", E, storedEditWith("tags", R"(["a")"), bad},
      {"stored edit, excluded as text", E, storedEditWith("excluded", R"("yes")"), bad},
      {"stored edit, reviewed null", E, storedEditWith("reviewed", "null"), ok},
      {"stored edit, category null", E, storedEditWith("categoryID", "null"), ok},
      {"stored edit, splits", E,
       storedEditWith("splits", R"([{"amount":-3.50,"categoryID":"c","id":"s","note":"n"}])"), ok},
      {"stored edit, updated on a day no month has", E,
       storedEditWith("updatedAt", R"("2026-02-29T09:05:00Z")"), bad},
      {"stored edit, escaped quote in the device", E, storedEditWith("device", R"("\"Mac\"")"), ok},
      {"stored edit, refund link as a number", E, storedEditWith("refundOf", "7"), bad},

      {"stored point", B, storedPointWith("balance", "12.30"), ok},
      {"stored points, the second in another form", B,
       bothOf(storedPointWith("day", R"("2026-03-01")"),
              R"([{"day":"2026-03-02","accountID":"a1","balance":2}])"),
       ok},
      {"stored points, then a broken one", B,
       bothOf(storedPointWith("day", R"("2026-03-01")"), R"([{"accountID":"a1","balance":2}])"),
       bad},
      {"stored point, balance with a leading zero", B, storedPointWith("balance", "01"), bad},
      {"stored point, balance of a lone minus", B, storedPointWith("balance", "-"), bad},
      {"stored point, balance with a point and no digits", B, storedPointWith("balance", "1."),
       bad},
      {"stored point, balance with an exponent", B, storedPointWith("balance", "-2E3"), ok},
      {"stored point, balance of 70 digits", B,
       storedPointWith("balance", std::string(35, '9') + "." + std::string(35, '1')), ok},
      {"stored point, balance null", B, storedPointWith("balance", "null"), bad},
      {"stored point, balance as text", B, storedPointWith("balance", R"("1")"), bad},
      {"stored point, day null", B, storedPointWith("day", "null"), bad},
      {"stored point, a key no point has", B, storedPointWith("note", R"("x")"), ok},
      {"stored point, a text that is not UTF-8", B, storedPointWith("accountID", "\"\xe2\x82\""),
       bad},
      {"stored point, a raw control character", B, storedPointWith("day", "\"2026\x1f\""), bad},
      {"stored point, escaped quote in the account", B, storedPointWith("accountID", R"("a\"1")"),
       ok},
      {"stored point, a space after the last", B, storedPointWith("day", R"("d")") + " ", ok},
      {"stored point, unclosed", B,
       storedPointWith("day", R"("d")").substr(0, storedPointWith("day", R"("d")").size() - 2),
       bad},

      // Edits.
      {"edit without a device", E, editWith("", {"device"}), bad},
      {"edit with a null transaction id", E, editWith(R"("transactionID":null)", {"transactionID"}),
       bad},
      {"edit updated at a fraction of a second", E,
       editWith(R"("updatedAt":"2026-03-01T09:05:00.250Z")", {"updatedAt"}), bad},
      {"edit updated without a zone", E,
       editWith(R"("updatedAt":"2026-03-01T09:05:00")", {"updatedAt"}), bad},
      {"edit with every field", E,
       editWith(R"("name":"N","categoryID":"c","note":"","tags":["a",""],"reviewed":false,
                   "excluded":true,"refundOf":"t0",
                   "splits":[{"id":"s","amount":-30,"categoryID":"c","note":null},
                             {"id":"s2","amount":20.00,"categoryID":"d","note":"x"}])"),
       ok},
      {"edit with nulls for every optional field", E,
       editWith(R"("name":null,"categoryID":null,"note":null,"tags":null,"reviewed":null,
                   "excluded":null,"refundOf":null,"splits":null)"),
       ok},
      {"edit with empty lists", E, editWith(R"("tags":[],"splits":[])"), ok},
      {"tag that is a number", E, editWith(R"("tags":["a",2])"), bad},
      {"tag that is null", E, editWith(R"("tags":[null])"), bad},
      {"tags that are a text", E, editWith(R"("tags":"a")"), bad},
      {"reviewed as text", E, editWith(R"("reviewed":"yes")"), bad},
      {"split that is a list", E, editWith(R"("splits":[[]])"), bad},
      {"split without a category", E, editWith(R"("splits":[{"id":"s","amount":1}])"), bad},
      {"split with its amount twice", E,
       editWith(R"("splits":[{"id":"s","amount":"x","categoryID":"c","amount":1}])"), bad},
      {"split with unknown keys", E,
       editWith(R"("splits":[{"id":"s","amount":1,"categoryID":"c","zz":{"a":[1]}}])"), ok},
      {"same id twice", E,
       R"({"t1":{"device":"Mac","transactionID":"t1","updatedAt":"2026-03-01T09:05:00Z"},
           "t1":{"device":"iPhone","transactionID":"t1","updatedAt":"2026-03-02T09:05:00Z"}})",
       bad},
      {"same id twice, earlier broken", E,
       R"({"t1":{"device":1},
           "t1":{"device":"iPhone","transactionID":"t1","updatedAt":"2026-03-02T09:05:00Z"}})",
       bad},
      {"same id twice, later broken", E,
       R"({"t1":{"device":"iPhone","transactionID":"t1","updatedAt":"2026-03-02T09:05:00Z"},
           "t1":{"device":1}})",
       bad},
      {"id written with escapes", E,
       R"({"t\u00e9\n":{"device":"Mac","transactionID":"t1","updatedAt":"2026-03-01T09:05:00Z"}})",
       ok},
      {"id with an unknown escape", E,
       R"({"t\q":{"device":"Mac","transactionID":"t1","updatedAt":"2026-03-01T09:05:00Z"}})", bad},
      {"id that differs from the edit's transaction id", E,
       R"({"other":{"device":"Mac","transactionID":"t1","updatedAt":"2026-03-01T09:05:00Z"}})", ok},

      // Damage after a value the record reads.
      {"stray colon and closer after a text", T,
       R"([{"accountID":"a1","amount":1,"day":"d","description":"X":],"id":"t1",
           "importedAt":"2026-03-02T08:00:00Z","pending":false}])",
       bad},
      {"edit closed early, outer member read as its own", E,
       R"({"":{"device":"","transactionID":"":},"updatedAt":"2026-03-01T09:05:00Z"}})", bad},
      {"edit that swallows the next one and takes its id from the junk after it", E,
       R"({"t":{"device":"Mac","note":"n":{"u":{"device":"Mac","transactionID":"u",
           "updatedAt":"2026-03-01T09:05:00Z"}}},"transactionID":"junk",
           "updatedAt":"2026-03-01T09:05:00Z"}})",
       bad},
      {"stray colon and closer after an account id", B,
       R"([{"accountID":"a":],"balance":1,"day":"d"}])", bad},
      {"stray colon after a tag", E, editWith(R"("tags":["a":])"), bad},
      {"stray colon after a split's category", E,
       editWith(R"("splits":[{"id":"s","amount":1,"categoryID":"c":}])"), bad},
      {"stray closer after a number", B, R"([{"accountID":"a","balance":1],"day":"d"}])", bad},
      {"stray closer after a literal", T,
       R"([{"accountID":"a1","amount":1,"day":"d","description":"x","id":"t1",
           "importedAt":"2026-03-02T08:00:00Z","pending":false]}])",
       bad},
      // Balance points.
      {"points with spaces everywhere", B,
       "[ {\n\"day\" : \"2026-01-01\" , \"balance\" : -0.10 , \"accountID\" : \"a\" } ]", ok},
      {"point without a day", B, R"([{"accountID":"a","balance":1}])", bad},
      {"balance as text", B, R"([{"accountID":"a","balance":"1","day":"d"}])", bad},
      {"balance with an exponent", B, R"([{"accountID":"a","balance":1e-7,"day":"d"}])", ok},
  };
  // Moments in the store's form, on the edges of what reads as one.
  const struct {
    const char* scenario;
    // The leap-year rows follow the calendar rule: 2000 divides by 400 and has a 29th of February,
    // 1900 and 2100 divide by 100 but not by 400 and have none. The two rows with a two-byte
    // character keep the usual 20 bytes, so the length alone cannot give them away.
    const char* moment;
    Expect expect;
  } moments[] = {
      {"moment on the 28th", "2026-02-28T23:59:59Z", ok},
      {"moment on a leap day", "2024-02-29T00:00:00Z", ok},
      {"moment on the 29th of February of a common year", "2026-02-29T00:00:00Z", bad},
      {"moment on the 31st of April", "2026-04-31T12:00:00Z", bad},
      {"moment on the last day of the year", "2026-12-31T23:59:59Z", ok},
      {"moment in month 13", "2026-13-01T00:00:00Z", bad},
      {"moment in month 0", "2026-00-10T00:00:00Z", bad},
      {"moment on day 0", "2026-01-00T00:00:00Z", bad},
      {"moment at hour 24", "2026-03-02T24:00:00Z", bad},
      {"moment at minute 60", "2026-03-02T08:60:00Z", bad},
      {"moment at second 60", "2026-03-02T08:00:60Z", bad},
      {"moment in year 0", "0000-01-01T00:00:00Z", ok},
      {"moment with a small t", "2026-03-02t08:00:00Z", bad},
      {"moment with a small z", "2026-03-02T08:00:00z", bad},
      {"moment with a letter for a digit", "2026-03-0xT08:00:00Z", bad},
      {"moment with a sign for a digit", "2026-03-02T08:00:-1Z", bad},
      {"moment on the 31st of January", "2026-01-31T10:00:00Z", ok},
      {"moment on the 30th of April", "2026-04-30T10:00:00Z", ok},
      {"moment on the 31st of June", "2026-06-31T10:00:00Z", bad},
      {"moment on the 32nd of December", "2026-12-32T10:00:00Z", bad},
      {"moment on a leap day of a year of 400", "2000-02-29T10:00:00Z", ok},
      {"moment on the 29th of February of a year of 100", "1900-02-29T10:00:00Z", bad},
      {"moment on the 29th of February of 2100", "2100-02-29T10:00:00Z", bad},
      {"moment on the 30th of February of a leap year", "2024-02-30T10:00:00Z", bad},
      {"moment in year 9999", "9999-12-31T23:59:59Z", ok},
      {"moment with a colon for a digit", "2026-03-0:T08:00:00Z", bad},
      {"moment with a slash for a digit", "2026-03-02T0/:00:00Z", bad},
      {"moment with a space for the T", "2026-03-02 08:00:00Z", bad},
      {"moment with a colon for a hyphen", "2026:03-02T08:00:00Z", bad},
      {"moment with a hyphen for a colon", "2026-03-02T08:00-00Z", bad},
      {"moment at the last second of a day", "2026-03-02T23:59:59Z", ok},
      {"moment on the 31st of April of a leap year", "2024-04-31T10:00:00Z", bad},
      {"moment with a two-byte character for the seconds", "2026-03-02T08:00:\u00e9Z", bad},
      {"moment with a two-byte character in the year", "\u00e926-03-02T08:00:00Z", bad},
      {"moment with an offset", "2026-03-02T08:00:00-05:30", ok},
      {"moment with an offset of 24 hours", "2026-03-02T08:00:00+24:00", bad},
  };
  for (const auto& m : moments) {
    const std::string text = std::string("\"") + m.moment + "\"";
    // Each moment is tried in both records that hold one, as importedAt and as updatedAt, with the
    // same outcome expected.
    list.push_back({m.scenario, T, storedTransactionWith("importedAt", text), m.expect});
    list.push_back({m.scenario, E, storedEditWith("updatedAt", text), m.expect});
  }
  // Every edits row again, read as lists.
  for (std::size_t i = 0, rowCount = list.size(); i < rowCount; ++i) {
    // The number of rows is taken before the loop, which adds to the list while it runs. The
    // moments are already in it, so their edits rows are repeated as well.
    if (list[i].kind == E) {
      // A copy, since push_back may move the rows to new memory and a reference into the list
      // would then dangle.
      Row again = list[i];
      again.kind = &editListsFile;
      list.push_back(std::move(again));
    }
  }
  return list;
}

TEST(FileReadingTest, UnusualAndBrokenTextsGiveTheTreesRecordsOrErrors) {
  for (const Row& row : rows()) {
    SCOPED_TRACE(std::string(row.kind->name) + ": " + row.scenario);
    const std::string tree = expectSameAsTree(*row.kind, row.text);
    // Keeps the rows honest: each one is on the side of the rules it claims to test.
    if (row.expect == Expect::records) {
      EXPECT_EQ(tree.rfind("records ", 0), 0u) << tree;
    } else if (row.expect == Expect::error) {
      EXPECT_EQ(tree.rfind("error ", 0), 0u) << tree;
    }
  }
}

// Texts of lengths around simdjson's blocks, after records whose text of the same member
// was as long, with a character that ends or breaks a text (or a wide one that does
// neither) put in, or written over the text, at every position.
TEST(FileReadingTest, TextsOfEveryLengthReadAsTheTreeReadsThem) {
  // The lengths sit just below, at and just above 16, 32, 48, 64, 96 and 128, where a scan that
  // works in blocks goes from one block to the next. The empty text and one well past them are
  // tried too.
  const std::size_t lengths[] = {0,  1,  2,  3,  7,  15, 16, 17, 31, 32,  33,  47,  48, 49,
                                 61, 62, 63, 64, 65, 66, 95, 96, 97, 127, 128, 129, 200};
  const struct {
    const char* name;
    // Put into the JSON as it stands. The line break is a backslash and a letter, a valid escape;
    // the cut character is the first byte of a two-byte one followed by a byte that cannot
    // continue it.
    std::string text;
    Expect expect;
  } insertions[] = {
      {"escaped line break", "\\n", Expect::records},
      {"raw control character", "\x01", Expect::error},
      {"stray quote", "\"", Expect::error},
      {"two-byte character", "\u00e9", Expect::records},
      {"cut two-byte character", "\xc3(", Expect::error},
      {"lone continuation byte", "\x80", Expect::error},
  };
  const auto record = [](std::size_t i, const std::string& description) {
    // description goes in without escaping, which is what lets an insertion break the record.
    return R"({"accountID":"a1","amount":-1.50,"day":"2026-03-01","description":")" + description +
           R"(","id":"t)" + std::to_string(i) +
           R"(","importedAt":"2026-03-02T08:00:00Z","pending":false})";
  };
  {
    for (const std::size_t length : lengths) {
      std::string before = "[";
      // Three records with the same length of text come first, and the changed one is the fourth.
      // The first three hold x and the last one y, so text taken from the wrong record shows.
      for (std::size_t i = 0; i < 3; ++i) before += record(i, std::string(length, 'x')) + ",";
      const std::string plain = before + record(3, std::string(length, 'y')) + "]";
      // The unchanged text must agree before the changed ones are tried, so a failure below is
      // down to the insertion.
      ASSERT_EQ(transactionsFile.fast(plain, FileCuts::defaultPieceBytes),
                transactionsFile.tree(plain))
          << length;
      for (const auto& insertion : insertions) {
        // Put in (the text grows) or written over (as long as the guess).
        for (const bool over : {false, true}) {
          // The end is included. For a length of 3 and a two-byte insertion, writing over is tried
          // at 0 and 1, putting in at 0 to 3. With a length of 0 there is nothing to write over,
          // and only putting in is tried.
          for (std::size_t at = 0; at + (over ? insertion.text.size() : 0) <= length; ++at) {
            // Made anew for each position, so one insertion does not stay in for the next.
            std::string description(length, 'y');
            if (over) {
              description.replace(at, insertion.text.size(), insertion.text);
            } else {
              description.insert(at, insertion.text);
            }
            const std::string text = before + record(3, description) + "]";
            const std::string tree = transactionsFile.tree(text);
            // ASSERT ends the test at the first mismatch; the loops make thousands of texts and
            // would repeat one failure for many of them.
            ASSERT_EQ(tree.rfind(insertion.expect == Expect::records ? "records " : "error ", 0),
                      0u)
                << insertion.name << " at " << at << " of " << length;
            // Only the default piece size is read here: the bytes of the text vary, and the cuts
            // are left to the other tests.
            ASSERT_EQ(transactionsFile.fast(text, FileCuts::defaultPieceBytes), tree)
                << insertion.name << " at " << at << " of " << length
                << (over ? ", written over" : ", put in");
          }
        }
      }
    }
  }
}

// A key no field has (a later version's) is read past in pieces as the tree reads past it,
// its value still checked: the file is read whole for it.
TEST(FileReadingTest, AKeyNoRecordHasIsPassedOverAsTheTreePassesOverIt) {
  const struct {
    const char* scenario;
    const FileKind* kind;
    std::string text;
  } cases[] = {
      {"transaction", &transactionsFile, transactionWith(R"("merchant":"Blue Bottle")")},
      {"transaction, key in capitals", &transactionsFile, transactionWith(R"("Payee":"x")")},
      {"transaction, null value", &transactionsFile, transactionWith(R"("zz":null)")},
      {"transaction, key written with escapes", &transactionsFile,
       transactionWith(R"("\u0070ayee":"x")")},
      {"edit", &editsFile, editWith(R"("color":"red")")},
      {"split", &editsFile,
       editWith(R"("splits":[{"id":"s","amount":1,"categoryID":"c","share":0.5}])")},
      {"balance point", &balancesFile, R"([{"accountID":"a","balance":1,"day":"d","zz":1}])"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scenario);
    const std::string tree = expectSameAsTree(*c.kind, c.text);
    // Stepping over the key must not turn into an error, which agreement with the tree alone would
    // not show.
    EXPECT_EQ(tree.rfind("records ", 0), 0u) << tree;
  }
}

// What reaches the user: the sentences of Json::parse and of the records, word for word.
TEST(FileReadingTest, ErrorsKeepTheirSentences) {
  const struct {
    const char* scenario;
    std::function<void()> read;
    // Offsets count from 0: in [{"zz": 01}] the bad number starts at the ninth byte, so the
    // sentence says offset 8.
    std::string message;
  } cases[] = {
      {"missing key", [] { decodeTransactionsText(transactionWith("", {"pending"})); },
       R"(The key "pending" is missing from a transaction.)"},
      {"wrong type", [] { decodeTransactionsText(transactionWith(R"("amount":"1")", {"amount"})); },
       R"(The key "amount" of a transaction is not a number.)"},
      {"not a list", [] { decodeBalancesText("{}"); }, "The balances must be a JSON array."},
      {"not an object", [] { decodeEditsText("[]"); },
       "The transaction edits must be a JSON object."},
      {"tag of the wrong type", [] { decodeEditsText(editWith(R"("tags":[1])")); },
       R"(The key "tags" of a transaction edit holds a value that is not a text.)"},
      {"bad text", [] { decodeEditsText(""); }, "The JSON text is not valid: it is empty."},
      {"bad number in a key no record has", [] { decodeTransactionsText(R"([{"zz": 01}])"); },
       R"(The JSON text is not valid at offset 8: "01" is not a JSON number.)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scenario);
    try {
      c.read();
      // Reached only when nothing was thrown; ADD_FAILURE records that and the loop goes on to the
      // next case.
      ADD_FAILURE() << "read without error";
    } catch (const VellamorError& error) {
      EXPECT_EQ(error.kind(), VellamorError::Kind::invalid);
      // message is a std::string, so this compares characters; two C strings would be compared by
      // address.
      EXPECT_EQ(error.what(), c.message);
    }
  }
}

}  // namespace
}  // namespace vellamor
