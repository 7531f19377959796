/*
 * Guesses a transaction's category, first from a merchant code in its bank category and then from
 * keywords in its text. Money going out tries the code table by binary search; if that finds
 * nothing, or the amount is not negative, the description, payee and bank category are joined,
 * lower-cased and scanned in one pass against an index of the keywords. The scan yields one bit
 * per keyword list, and the lowest usable bit wins, so list order settles texts that match several
 * lists. With no match, the sign of the amount decides. The index is built once and then shared
 * read-only, while the text buffer belongs to each thread.
 */
#include "kit/ledger/CategoryGuess.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <vector>

#include "kit/base/UnicodeText.h"
#include "kit/model/Transaction.h"

namespace vellamor::Defaults {
namespace {

// A single code is stored as a range whose first and last are equal.
struct CodeRange {
  std::int64_t first;
  std::int64_t last;
  std::string_view category;
};

// Sorted by code; ranges are inclusive.
constexpr CodeRange kMerchantCodes[] = {
    {3000, 3350, "travel"},        {4111, 4111, "transport"},     {4121, 4121, "transport"},
    {4131, 4131, "transport"},     {4511, 4511, "travel"},        {4722, 4722, "travel"},
    {4784, 4784, "transport"},     {4814, 4814, "utilities"},     {4816, 4816, "utilities"},
    {4899, 4899, "utilities"},     {4900, 4900, "utilities"},     {5200, 5200, "home"},
    {5211, 5211, "home"},          {5251, 5251, "home"},          {5300, 5399, "shopping"},
    {5411, 5411, "groceries"},     {5422, 5422, "groceries"},     {5441, 5441, "groceries"},
    {5451, 5451, "groceries"},     {5499, 5499, "groceries"},     {5541, 5541, "gas"},
    {5542, 5542, "gas"},           {5600, 5699, "shopping"},      {5712, 5712, "home"},
    {5719, 5719, "home"},          {5722, 5722, "home"},          {5732, 5732, "shopping"},
    {5734, 5734, "shopping"},      {5811, 5811, "dining"},        {5812, 5812, "dining"},
    {5813, 5813, "dining"},        {5814, 5814, "dining"},        {5815, 5815, "subscriptions"},
    {5816, 5816, "subscriptions"}, {5817, 5817, "subscriptions"}, {5818, 5818, "subscriptions"},
    {5912, 5912, "health"},        {5942, 5942, "shopping"},      {5945, 5945, "shopping"},
    {5983, 5983, "gas"},           {5999, 5999, "shopping"},      {6300, 6300, "insurance"},
    {6381, 6381, "insurance"},     {7011, 7011, "travel"},        {7012, 7012, "travel"},
    {7523, 7523, "transport"},     {7832, 7832, "entertainment"}, {7841, 7841, "entertainment"},
    {7922, 7922, "entertainment"}, {7991, 7991, "entertainment"}, {7996, 7996, "entertainment"},
    {7999, 7999, "entertainment"}, {8011, 8011, "health"},        {8021, 8021, "health"},
    {8043, 8043, "health"},        {8062, 8062, "health"},        {8099, 8099, "health"},
};

// Evaluated at compile time, because the binary search in categoryForMCC() gives wrong answers on
// an unsorted table. Neighbours may not share a code: 5300 to 5399 followed by a range starting at
// 5399 is rejected.
constexpr bool sortedWithoutOverlap() {
  for (std::size_t i = 0; i < std::size(kMerchantCodes); ++i) {
    if (kMerchantCodes[i].first > kMerchantCodes[i].last) return false;
    if (i > 0 && kMerchantCodes[i - 1].last >= kMerchantCodes[i].first) return false;
  }
  return true;
}
static_assert(sortedWithoutOverlap(), "merchant code ranges must be sorted and disjoint");

// A list's position in the table is both its priority and its bit in the match mask. Keywords must
// be written in lower case, since they are compared byte for byte with lower-cased text. A list
// with more than 16 keywords does not compile until the array grows.
struct KeywordList {
  std::string_view category;
  std::array<std::string_view, 16> keywords;  // unused slots stay empty
};

// Searched in order; the first list with a keyword in the text wins. Trailing spaces are
// part of a keyword ("bar " must not match "barn").
constexpr KeywordList kKeywordLists[] = {
    {"transfer",
     {"transfer", "payment thank you", "autopay", "credit card payment", "zelle to",
      "venmo cashout", "loan_payments", "transfer_in", "transfer_out", "online payment",
      "mobile banking payment", "payment from checking", "payment from savings", "payment to crd",
      "bank transfer", "online banking payment"}},
    {"income",
     {"payroll", "direct dep", "salary", "deposit from", "interest paid", "dividend", "income",
      "refund"}},
    {"groceries",
     {"grocer", "trader joe", "whole foods", "safeway", "kroger", "aldi", "costco", "publix",
      "wegmans", "food_and_drink_groceries", "supermarket"}},
    {"dining",
     {"restaurant", "coffee", "starbucks", "cafe", "sweetgreen", "chipotle", "doordash",
      "uber eats", "grubhub", "pizza", "bar ", "food_and_drink"}},
    {"gas",
     {"shell", "chevron", "exxon", "bp ", "exxonmobil", "mobil ", "fuel", "gas station",
      "gas_stations"}},
    {"transport", {"uber", "lyft", "transit", "parking", "toll", "metro", "transportation"}},
    {"subscriptions",
     {"netflix", "spotify", "hulu", "disney+", "apple.com/bill", "icloud", "youtube premium",
      "subscription", "patreon", "github"}},
    {"utilities",
     {"electric", "water", "comcast", "xfinity", "verizon", "at&t", "t-mobile", "internet",
      "utility", "rent_and_utilities"}},
    {"home", {"home depot", "lowe", "ikea", "rent", "mortgage", "hoa", "home_improvement"}},
    {"health", {"pharmacy", "cvs", "walgreens", "doctor", "dental", "medical", "clinic"}},
    {"insurance", {"insurance", "geico", "progressive", "state farm"}},
    {"travel",
     {"airline", "delta", "united", "american air", "hotel", "airbnb", "marriott", "hilton",
      "travel"}},
    {"entertainment",
     {"movie", "cinema", "theater", "steam", "playstation", "xbox", "ticketmaster",
      "entertainment"}},
    {"shopping",
     {"amazon", "target", "walmart", "best buy", "apple store", "etsy", "general_merchandise",
      "shop"}},
};
// Position of the income list, which guessCategory() skips for money going out. The assertion
// below stops the build if reordering the table moves that list.
constexpr std::size_t kIncomeList = 1;
static_assert(kKeywordLists[kIncomeList].category == "income");
static_assert(std::size(kKeywordLists) <= 16, "list membership is kept in a 16-bit mask");

// Empty strings pass because they are unused slots. A one-byte keyword would make pairOf() read
// past its end while the index is built.
constexpr bool keywordsHaveTwoBytes() {
  for (std::size_t list = 0; list < std::size(kKeywordLists); ++list) {
    for (std::size_t k = 0; k < kKeywordLists[list].keywords.size(); ++k) {
      if (kKeywordLists[list].keywords[k].size() == 1) return false;
    }
  }
  return true;
}
static_assert(keywordsHaveTwoBytes(), "the index looks keywords up by their first two bytes");

// Every keyword filed under its first byte, plus the set of byte pairs that begin a
// keyword, so one pass over the text finds all lists that match and most positions are
// rejected by a single bit test. Much cheaper than one substring search per keyword (about
// 130 of them) for every transaction of the ledger.
class KeywordIndex {
 public:
  KeywordIndex() {
    for (std::size_t list = 0; list < std::size(kKeywordLists); ++list) {
      for (std::string_view keyword : kKeywordLists[list].keywords) {
        // Unused slots have no first byte to file them under.
        if (keyword.empty()) continue;
        entries_.push_back({keyword, static_cast<std::uint16_t>(1u << list)});
      }
    }
    // Compares bytes as unsigned so that the order agrees with the bucket numbers, which are
    // unsigned too.
    std::stable_sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
      return static_cast<unsigned char>(a.keyword[0]) < static_cast<unsigned char>(b.keyword[0]);
    });
    bucketStart_.fill(0);
    // Counts each keyword one slot above its first byte, so that the running sum below turns the
    // counts into start positions. Nine keywords begin with "a" (byte 97) and none with a lower
    // byte: slot 98 counts 9, and after the sum the bucket of "a" runs from [97] = 0 to [98] = 9,
    // end excluded.
    for (const Entry& entry : entries_) {
      ++bucketStart_[static_cast<unsigned char>(entry.keyword[0]) + 1];
      // Every keyword has at least two bytes.
      const unsigned pair = pairOf(entry.keyword.data());
      // One bit per possible pair. "uber" begins with bytes 117 and 98, so its pair is 117 * 256 +
      // 98 = 30050, which is bit 34 of word 469.
      pairs_[pair / 64] |= std::uint64_t{1} << (pair % 64);
    }
    for (std::size_t b = 1; b < bucketStart_.size(); ++b) bucketStart_[b] += bucketStart_[b - 1];
  }

  // Bit i set when list i has a keyword contained in `text`.
  std::uint16_t matchingLists(std::string_view text) const {
    std::uint16_t mask = 0;
    const char* const data = text.data();
    const std::size_t size = text.size();
    // Written as i + 1 < size because size - 1 would wrap around for an empty text. The last byte
    // alone cannot begin a keyword of two or more bytes.
    for (std::size_t i = 0; i + 1 < size; ++i) {
      const unsigned pair = pairOf(data + i);
      // A set bit means only that some keyword begins with this pair; the bucket still has to be
      // compared in full.
      if ((pairs_[pair / 64] & (std::uint64_t{1} << (pair % 64))) == 0) continue;
      const unsigned char first = static_cast<unsigned char>(data[i]);
      for (std::size_t e = bucketStart_[first]; e < bucketStart_[first + 1]; ++e) {
        const Entry& entry = entries_[e];
        const std::size_t length = entry.keyword.size();
        // A list already in the mask needs no further comparison. The length test must come before
        // memcmp, which would otherwise read beyond the text.
        if ((mask & entry.bit) == 0 && length <= size - i &&
            std::memcmp(data + i, entry.keyword.data(), length) == 0) {
          mask = static_cast<std::uint16_t>(mask | entry.bit);
        }
      }
    }
    return mask;
  }

 private:
  // The view points into the constant keyword table, so entries can be copied and moved freely
  // while sorting.
  struct Entry {
    std::string_view keyword;
    std::uint16_t bit;
  };

  // Needs two readable bytes. The casts keep bytes above 127 from becoming negative, which would
  // give an index outside pairs_.
  static unsigned pairOf(const char* bytes) {
    return static_cast<unsigned>(static_cast<unsigned char>(bytes[0])) << 8 |
           static_cast<unsigned char>(bytes[1]);
  }

  std::vector<Entry> entries_;                  // sorted by first byte
  std::array<std::size_t, 257> bucketStart_{};  // entries starting with byte b: [b], [b + 1]
  // Must start zeroed, as the constructor only sets bits.
  std::array<std::uint64_t, 65536 / 64> pairs_{};
};

// Built on the first call; the language makes that initialisation happen once even when threads
// race for it. Later calls only read the index.
const KeywordIndex& keywordIndex() {
  static const KeywordIndex index;
  return index;
}

// A decimal integer: an optional "+" or "-" and one or more ASCII digits, within 64 bits.
std::optional<std::int64_t> parseInteger(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // Rejects an empty text as well as a sign with no digits.
  if (text.empty()) return std::nullopt;
  // Accumulate negatively so that the most negative value fits as well.
  std::int64_t value = 0;
  constexpr std::int64_t lowest = std::numeric_limits<std::int64_t>::min();
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const int digit = c - '0';
    // Tests before multiplying, since signed overflow is undefined. Division rounds toward zero,
    // which makes the bound exact: with value -922337203685477580, digit 8 passes and gives the
    // lowest 64-bit number, while digit 9 has the bound -922337203685477579 and is refused.
    if (value < (lowest + digit) / 10) return std::nullopt;
    value = value * 10 - digit;
  }
  if (!negative) {
    // The lowest value has no positive counterpart, so 9223372036854775808 without a minus sign is
    // out of range.
    if (value == lowest) return std::nullopt;
    value = -value;
  }
  return value;
}

// The category of a "mcc:<code>" bank category; nothing when it holds no listed code.
std::optional<std::string_view> merchantCodeCategory(std::string_view bankCategory) {
  // The last non-empty piece between colons.
  std::string_view last;
  std::size_t end = bankCategory.size();
  // Walks back from the end, skipping empty pieces. For "mcc:5411:" the first round finds the
  // colon at 8 with nothing after it and moves end to 8; the next finds the colon at 3 and takes
  // "5411". The loop condition also keeps end - 1 from wrapping.
  while (end > 0) {
    const std::size_t colon = bankCategory.rfind(':', end - 1);
    const std::size_t start = colon == std::string_view::npos ? 0 : colon + 1;
    if (start < end) {
      last = bankCategory.substr(start, end - start);
      break;
    }
    if (colon == std::string_view::npos) break;
    end = colon;
  }
  if (last.empty()) return std::nullopt;
  const std::optional<std::int64_t> code = parseInteger(last);
  // The prefix is case-sensitive, and a bare "5411" gives nothing here even though it parses.
  if (!code || !bankCategory.starts_with("mcc:")) return std::nullopt;
  return categoryForMCC(*code);
}

// "description payee bankCategory", lower-cased, into `out` (reused between calls).
void searchText(std::string_view description, std::string_view payee, std::string_view bankCategory,
                std::string& out) {
  // Clearing first drops the previous call's text. The single spaces keep words of neighbouring
  // fields apart and let a keyword such as "bar " match at the end of a description.
  out.clear();
  out.reserve(description.size() + payee.size() + bankCategory.size() + 2);
  out.append(description).append(1, ' ').append(payee).append(1, ' ').append(bankCategory);
  // Plain ASCII is lowered in place; other text needs the Unicode conversion.
  if (unicode::isAscii(out)) {
    for (char& c : out) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
    }
  } else {
    out = unicode::lowerCased(out);
  }
}

}  // namespace

std::optional<std::string_view> categoryForMCC(std::int64_t code) {
  const auto* end = std::end(kMerchantCodes);
  // Finds the first range that ends at or after the code; the check below then tells whether the
  // code lies inside it or in the gap before it. 5350 lands in 5300 to 5399 and is "shopping",
  // while 5400 lands on 5411 and gives nothing.
  const auto* it = std::lower_bound(
      std::begin(kMerchantCodes), end, code,
      [](const CodeRange& range, std::int64_t value) { return range.last < value; });
  if (it == end || code < it->first) return std::nullopt;
  return it->category;
}

// The returned view refers to constant text, not to the arguments or the buffer, so it stays valid
// after later calls.
std::string_view guessCategory(std::string_view description,
                               const std::optional<std::string>& payee,
                               const std::optional<std::string>& bankCategory,
                               const Decimal& amount) {
  // Zero does not count as money going out, so it skips the merchant codes and may match the
  // income list.
  const bool moneyOut = amount.isNegative();
  // Merchant codes never categorise money coming in: a refund of a purchase is not the
  // purchase.
  if (moneyOut && bankCategory) {
    if (auto category = merchantCodeCategory(*bankCategory)) return *category;
  }

  // Kept between calls so that its storage is reused, and separate for each thread so that
  // concurrent calls do not overwrite one another.
  thread_local std::string text;
  searchText(description, payee ? std::string_view(*payee) : std::string_view(),
             bankCategory ? std::string_view(*bankCategory) : std::string_view(), text);
  const std::uint16_t lists = keywordIndex().matchingLists(text);
  // Takes the first matching list in table order. "uber eats" sets bit 3 for dining and bit 5 for
  // transport through "uber", and the answer is "dining".
  for (std::size_t list = 0; list < std::size(kKeywordLists); ++list) {
    if ((lists & (1u << list)) == 0) continue;
    // Money going out is never income, even when the text says "refund".
    if (list == kIncomeList && moneyOut) continue;
    return kKeywordLists[list].category;
  }
  // A zero amount without a keyword ends up in "other", like money going out.
  return amount.signum() > 0 ? std::string_view("income") : std::string_view("other");
}

std::string_view guessCategory(const Transaction& transaction) {
  return guessCategory(transaction.description, transaction.payee, transaction.bankCategory,
                       transaction.amount);
}

}  // namespace vellamor::Defaults
