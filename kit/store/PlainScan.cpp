#include "kit/store/PlainScan.h"

#include <simdjson.h>

#if defined(__x86_64__)
#include <immintrin.h>
// glibc 2.36 spells the header's bool as C's _Bool, which clang's C++ does not take.
#define _Bool bool
#include <sys/platform/x86.h>
#undef _Bool
#endif

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

#include "kit/base/Decimal.h"
#include "kit/base/Timestamp.h"
#include "kit/store/NotPlain.h"
#include "kit/store/RecordRoom.h"

namespace vellamor::fastdecode {

namespace {

// The first quote, backslash or control character at or after `p`, or a position at or
// past `end` when there is none before it. Each reads whole vectors from `p` on, up to a
// vector's width less one byte past `end`: into simdjson's padding. Most texts end inside
// the first vector, so the wider one reads most texts with one load and no mispredicted
// loop exit.
const char* scalarStopOf(const char* p, const char* end) noexcept {
  while (p < end && *p != '"' && *p != '\\' && static_cast<unsigned char>(*p) > 0x1f) ++p;
  return p;
}

#if defined(__x86_64__)
static_assert(simdjson::SIMDJSON_PADDING >= 64);

const char* sse2StopOf(const char* p, const char* end) noexcept {
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i backslash = _mm_set1_epi8('\\');
  const __m128i lastControl = _mm_set1_epi8(0x1f);
  for (; p < end; p += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(bytes, lastControl), bytes);
    const unsigned found = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, backslash)), control)));
    if (found != 0) return p + __builtin_ctz(found);
  }
  return p;
}

__attribute__((target("avx2"))) const char* avx2StopOf(const char* p, const char* end) noexcept {
  const __m256i quote = _mm256_set1_epi8('"');
  const __m256i backslash = _mm256_set1_epi8('\\');
  const __m256i lastControl = _mm256_set1_epi8(0x1f);
  for (; p < end; p += 32) {
    const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i control = _mm256_cmpeq_epi8(_mm256_min_epu8(bytes, lastControl), bytes);
    const auto found = static_cast<unsigned>(_mm256_movemask_epi8(_mm256_or_si256(
        _mm256_or_si256(_mm256_cmpeq_epi8(bytes, quote), _mm256_cmpeq_epi8(bytes, backslash)),
        control)));
    if (found != 0) return p + __builtin_ctz(found);
  }
  return p;
}

__attribute__((target("avx512f,avx512bw"))) const char* avx512StopOf(const char* p,
                                                                     const char* end) noexcept {
  const __m512i quote = _mm512_set1_epi8('"');
  const __m512i backslash = _mm512_set1_epi8('\\');
  const __m512i lastControl = _mm512_set1_epi8(0x1f);
  for (; p < end; p += 64) {
    const __m512i bytes = _mm512_loadu_si512(p);
    const __mmask64 found = _mm512_cmpeq_epi8_mask(bytes, quote) |
                            _mm512_cmpeq_epi8_mask(bytes, backslash) |
                            _mm512_cmple_epu8_mask(bytes, lastControl);
    if (found != 0) return p + __builtin_ctzll(found);
  }
  return p;
}
#endif

// Which of the 64 bytes from `p` on are quotes, backslashes or control characters (bit i:
// p[i]).
std::uint64_t scalarStopMaskOf(const char* p) noexcept {
  std::uint64_t mask = 0;
  for (int i = 63; i >= 0; --i) {
    mask = mask << 1 | (p[i] == '"' || p[i] == '\\' || static_cast<unsigned char>(p[i]) <= 0x1f);
  }
  return mask;
}

#if defined(__x86_64__)
std::uint64_t sse2StopMaskOf(const char* p) noexcept {
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i backslash = _mm_set1_epi8('\\');
  const __m128i lastControl = _mm_set1_epi8(0x1f);
  std::uint64_t mask = 0;
  for (int i = 0; i < 64; i += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(bytes, lastControl), bytes);
    const auto found = static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, backslash)), control)));
    mask |= std::uint64_t{found} << i;
  }
  return mask;
}

__attribute__((target("avx2"))) std::uint64_t avx2StopMaskOf(const char* p) noexcept {
  const __m256i quote = _mm256_set1_epi8('"');
  const __m256i backslash = _mm256_set1_epi8('\\');
  const __m256i lastControl = _mm256_set1_epi8(0x1f);
  std::uint64_t mask = 0;
  for (int i = 0; i < 64; i += 32) {
    const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
    const __m256i control = _mm256_cmpeq_epi8(_mm256_min_epu8(bytes, lastControl), bytes);
    const auto found = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_or_si256(
        _mm256_or_si256(_mm256_cmpeq_epi8(bytes, quote), _mm256_cmpeq_epi8(bytes, backslash)),
        control)));
    mask |= std::uint64_t{found} << i;
  }
  return mask;
}

__attribute__((target("avx512f,avx512bw"))) std::uint64_t avx512StopMaskOf(const char* p) noexcept {
  const __m512i bytes = _mm512_loadu_si512(p);
  return _mm512_cmpeq_epi8_mask(bytes, _mm512_set1_epi8('"')) |
         _mm512_cmpeq_epi8_mask(bytes, _mm512_set1_epi8('\\')) |
         _mm512_cmple_epu8_mask(bytes, _mm512_set1_epi8(0x1f));
}
#endif

using StopMaskOf = std::uint64_t (*)(const char*) noexcept;
using StopOf = const char* (*)(const char*, const char*) noexcept;

// The two searches of one vector width.
struct StopSearches {
  StopOf stopOf;
  StopMaskOf stopMaskOf;
};

StopSearches searchesFor(PlainScanVectors vectors) noexcept {
#if defined(__x86_64__)
  switch (vectors) {
    case PlainScanVectors::avx512:
      return {avx512StopOf, avx512StopMaskOf};
    case PlainScanVectors::avx2:
      return {avx2StopOf, avx2StopMaskOf};
    case PlainScanVectors::sse2:
      return {sse2StopOf, sse2StopMaskOf};
    case PlainScanVectors::none:
      break;
  }
#else
  (void)vectors;
#endif
  return {scalarStopOf, scalarStopMaskOf};
}

PlainScanVectors widestVectors() noexcept {
#if defined(__x86_64__)
  // glibc's record of what the processor and the system allow, made before the program
  // starts: __builtin_cpu_supports would link libgcc's own probe, whose cpuid instructions
  // each trap to the hypervisor on a virtual machine, at every start.
  if (CPU_FEATURE_ACTIVE(AVX512BW)) return PlainScanVectors::avx512;
  if (CPU_FEATURE_ACTIVE(AVX2)) return PlainScanVectors::avx2;
  return PlainScanVectors::sse2;
#else
  return PlainScanVectors::none;
#endif
}

// The vectors every x86-64 has until the program's start picks the widest: a reader that
// runs before that (from another file's static initializer) is never left without a scan.
#if defined(__x86_64__)
constinit std::atomic<StopOf> stopOfInUse{sse2StopOf};
constinit std::atomic<StopMaskOf> stopMaskOfInUse{sse2StopMaskOf};
#else
constinit std::atomic<StopOf> stopOfInUse{scalarStopOf};
constinit std::atomic<StopMaskOf> stopMaskOfInUse{scalarStopMaskOf};
#endif
[[maybe_unused]] const bool widestChosen = [] {
  usePlainScanVectors(widestVectors());
  return true;
}();

std::uint64_t stopMaskOf(const char* p) noexcept {
  return stopMaskOfInUse.load(std::memory_order_relaxed)(p);
}

const char* stopOf(const char* p, const char* end) noexcept {
  return stopOfInUse.load(std::memory_order_relaxed)(p, end);
}

// Reads a record's bytes from the first byte of the record up to the end of its piece (and
// vectors of them up to 63 bytes past its end: into simdjson's padding).
class PlainScan {
 public:
  // Slots for the lengths of texts of different members (text() below).
  static constexpr std::size_t lastSlot = 7;

  PlainScan(const char* at, const char* end) noexcept : at_(at), end_(end) {}

  // Whether `text` comes next; if so, moves past it.
  template <std::size_t N>
  bool literal(const char (&text)[N]) noexcept {
    constexpr std::size_t length = N - 1;
    if (static_cast<std::size_t>(end_ - at_) < length || std::memcmp(at_, text, length) != 0) {
      return false;
    }
    at_ += length;
    return true;
  }

  // A string's text after its opening quote, up to the closing quote, which must come
  // before any backslash or control character.
  //
  // Where a text is as long as the last one in the same `Slot` (a member of a record:
  // ids, days and moments mostly are), the scan goes on from there while the check of its
  // bytes is still under way: where the next position comes from the search alone, every
  // text waits for the one before it.
  template <std::size_t Slot = lastSlot>
  bool text(std::string_view& out) noexcept {
    static_assert(Slot <= lastSlot);
    const std::uint32_t length = lengths_[Slot];
    const std::uint64_t stops = stopMaskOf(at_);
    if (at_ + length < end_ && at_[length] == '"' &&
        (stops & ((std::uint64_t{2} << length) - 1)) == std::uint64_t{1} << length) {
      out = std::string_view(at_, length);
      at_ += length + 1;
      return true;
    }
    const char* const p = stops != 0 ? at_ + __builtin_ctzll(stops) : stopOf(at_ + 64, end_);
    if (p >= end_ || *p != '"') return false;
    out = std::string_view(at_, static_cast<std::size_t>(p - at_));
    // Texts of 63 bytes and more are never guessed (their mask would not hold the quote).
    lengths_[Slot] = static_cast<std::uint32_t>(std::min<std::ptrdiff_t>(p - at_, 62));
    at_ = p + 1;
    return true;
  }

  // A JSON number without exponent, of at most 64 characters: Decimal::parse takes every
  // one (its scale stays far inside maxExponent).
  bool number(std::string_view& out) noexcept {
    const char* p = at_;
    if (p < end_ && *p == '-') ++p;
    if (p < end_ && *p == '0') {
      ++p;
    } else {
      const char* const digits = p;
      while (p < end_ && isDigit(*p)) ++p;
      if (p == digits) return false;
    }
    if (p < end_ && *p == '.') {
      const char* const fraction = ++p;
      while (p < end_ && isDigit(*p)) ++p;
      if (p == fraction) return false;
    }
    if (p - at_ > 64) return false;
    out = std::string_view(at_, static_cast<std::size_t>(p - at_));
    at_ = p;
    return true;
  }

  bool flag(bool& out) noexcept {
    if (literal("true")) {
      out = true;
      return true;
    }
    out = false;
    return literal("false");
  }

  // An optional member: absent, or `key` (from its name's first character) and a text.
  template <std::size_t N>
  bool optionalText(const char (&key)[N], std::optional<std::string_view>& out) noexcept {
    out.reset();
    if (!literal(key)) return true;
    return text(out.emplace()) && literal(",\"");
  }

  const char* at() const noexcept { return at_; }

 private:
  static bool isDigit(char c) noexcept { return c >= '0' && c <= '9'; }

  const char* at_;
  const char* end_;
  std::uint32_t lengths_[lastSlot + 1] = {};
};

// Moves simdjson past the object `value` that the scan read up to `after`: the scan took
// it, so simdjson's structure of it must end there too (spaces may follow).
void skipScanned(od::value& value, const char* start, const char* after) {
  od::object object;
  check(value.get_object().get(object));
  std::string_view raw;
  check(object.raw_json().get(raw));
  const auto scanned = static_cast<std::size_t>(after - start);
  if (raw.data() != start || raw.size() < scanned ||
      !std::all_of(raw.begin() + static_cast<std::ptrdiff_t>(scanned), raw.end(), isSpace)) {
    notPlain();
  }
}

// Whether parseISO8601 takes `text`, for a moment that is only checked: the common
// "yyyy-MM-ddTHH:mm:ssZ" is read here; any other text (an offset) goes to parseISO8601
// itself.
bool isMoment(std::string_view text) noexcept {
  if (text.size() != 20) return parseISO8601(text).has_value();
  // Three words of the text against a pattern, all bytes at once: XOR with the pattern
  // leaves 0-9 where a digit stands against '0', 0 where the same separator stands; a byte
  // is at most its limit when adding 0x7f less the limit leaves its top bit clear.
  static constexpr char pattern[] = "0000-00-00T00:00:00Z";
  static constexpr auto limits = [] {
    std::array<char, sizeof pattern> out{};
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = pattern[i] == '0' ? 0x7f - 9 : 0x7f;
    return out;
  }();
  const auto word = [](const char* at) {
    std::uint64_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
  };
  constexpr std::uint64_t tops = 0x8080808080808080;
  std::uint64_t bad = 0;
  for (const std::size_t at : {0, 8, 12}) {
    const std::uint64_t x = word(text.data() + at) ^ word(pattern + at);
    bad |= (x + word(limits.data() + at)) | x;
  }
  if ((bad & tops) != 0) return false;
  const auto two = [&](std::size_t at) { return (text[at] - '0') * 10 + (text[at + 1] - '0'); };
  const int year = two(0) * 100 + two(2);
  const int month = two(5);
  const int day = two(8);
  if (month < 1 || month > 12 || day < 1 || two(11) > 23 || two(14) > 59 || two(17) > 59) {
    return false;
  }
  static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
  return day <= days[month - 1] + (month == 2 && leap ? 1 : 0);
}

// A transaction in the store's own form into `t`, but for its amount and moment, whose
// texts go into `texts`; false for any other form.
bool scanTransaction(PlainScan& scan, TransactionFields& t, PlainTexts& texts) {
  if (!scan.literal(R"({"accountID":")") || !scan.text<0>(t.accountID) ||
      !scan.literal(R"(,"amount":)") || !scan.number(texts.amount) || !scan.literal(R"(,")") ||
      !scan.optionalText(R"(bankCategory":")", t.bankCategory) || !scan.literal(R"(day":")") ||
      !scan.text<1>(t.day) || !scan.literal(R"(,"description":")") ||
      !scan.text<2>(t.description) || !scan.literal(R"(,"id":")") || !scan.text<3>(t.id) ||
      !scan.literal(R"(,"importedAt":")") || !scan.text<4>(texts.importedAt) ||
      !scan.literal(R"(,")") || !scan.optionalText(R"(payee":")", t.payee) ||
      !scan.literal(R"(pending":)") || !scan.flag(t.pending) || !scan.literal("}")) {
    return false;
  }
  return isMoment(texts.importedAt);
}

// The amount of a kept split that the scan read (its grammar is one Decimal::parse takes).
Decimal plainAmount(std::string_view text) {
  const std::optional<Decimal> number = Decimal::parse(text);
  if (!number) notPlain();
  return *number;
}

// Scans `key` and a flag, or nothing: false only for a key with something else after it.
template <std::size_t N>
bool optionalFlag(PlainScan& scan, const char (&key)[N], std::optional<bool>& out) {
  out.reset();
  if (!scan.literal(key)) return true;
  return scan.flag(out.emplace()) && scan.literal(R"(,")");
}

// An edit in the store's own form into `e`; false for any other form.
bool scanEdit(PlainScan& scan, PlainEdit& e) {
  if (!scan.literal("{\"") || !scan.optionalText(R"(categoryID":")", e.categoryID) ||
      !scan.literal(R"(device":")") || !scan.text<1>(e.device) || !scan.literal(R"(,")") ||
      !optionalFlag(scan, R"(excluded":)", e.excluded) ||
      !scan.optionalText(R"(name":")", e.name) || !scan.optionalText(R"(note":")", e.note) ||
      !scan.optionalText(R"(refundOf":")", e.refundOf) ||
      !optionalFlag(scan, R"(reviewed":)", e.reviewed)) {
    return false;
  }
  e.hasSplits = scan.literal(R"(splits":[)");
  e.splits.clear();
  if (e.hasSplits) {
    if (!scan.literal("]")) {
      do {
        PlainEdit::PlainSplit& split = e.splits.emplace_back();
        if (!scan.literal(R"({"amount":)") || !scan.number(split.amount) ||
            !scan.literal(R"(,"categoryID":")") || !scan.text(split.categoryID) ||
            !scan.literal(R"(,"id":")") || !scan.text(split.id)) {
          return false;
        }
        if (scan.literal(R"(,"note":")") && !scan.text(split.note.emplace())) return false;
        if (!scan.literal("}")) return false;
      } while (scan.literal(","));
      if (!scan.literal("]")) return false;
    }
    if (!scan.literal(R"(,")")) return false;
  }
  e.hasTags = scan.literal(R"(tags":[)");
  e.tags.clear();
  if (e.hasTags) {
    if (!scan.literal("]")) {
      do {
        if (!scan.literal("\"") || !scan.text(e.tags.emplace_back())) return false;
      } while (scan.literal(","));
      if (!scan.literal("]")) return false;
    }
    if (!scan.literal(R"(,")")) return false;
  }
  if (!scan.literal(R"(transactionID":")") || !scan.text<2>(e.transactionID) ||
      !scan.literal(R"(,"updatedAt":")") || !scan.text<3>(e.updatedAtText) || !scan.literal("}")) {
    return false;
  }
  return isMoment(e.updatedAtText);
}

// Whether a piece ends at `scan`, but for spaces.
bool atPieceEnd(const PlainScan& scan, const char* end) noexcept {
  return std::all_of(scan.at(), end, isSpace);
}

// The same for a piece of an edits file: each kept edit (all, without `keep`) handed to
// `store(id, edit)` in file order, every id met in `order`. On false, some of the piece's
// edits may have been stored and their ids met.
template <class Store>
bool scanPlainEdits(const char* begin, const char* end, const KeepEdit& keep, IdOrder& order,
                    PlainEdit& edit, Store&& store) {
  if (!simdjson::validate_utf8(begin, static_cast<std::size_t>(end - begin))) return false;
  PlainScan scan(begin, end);
  if (!scan.literal("{\"")) return false;
  do {
    std::string_view id;
    if (!scan.text<0>(id) || !order.next(id) || !scan.literal(":") || !scanEdit(scan, edit)) {
      return false;
    }
    if (!keep || keep(id)) store(id, edit);
  } while (scan.literal(",\""));
  return scan.literal("}") && atPieceEnd(scan, end);
}

}  // namespace

bool readPlainTexts(const PlainTexts& texts, TransactionFields& t) {
  const std::optional<Decimal> number = Decimal::parse(texts.amount);
  const std::optional<Timestamp> moment = parseISO8601(texts.importedAt);
  if (!number || !moment) return false;
  t.amount = *number;
  t.importedAt = *moment;
  return true;
}

bool readPlainTransaction(od::value& value, const char* end, TransactionFields& t,
                          PlainTexts& texts) {
  const char* const start = tokenOf(value).data();
  PlainScan scan(start, end);
  if (!scanTransaction(scan, t, texts)) return false;
  skipScanned(value, start, scan.at());
  return true;
}

namespace {

// The fields a TransactionEdit and an EntryEdit share.
template <class Edit>
void assignShared(const PlainEdit& plain, Edit& edit) {
  const auto text = [](const std::optional<std::string_view>& view) {
    return view ? std::optional<std::string>(std::in_place, *view) : std::nullopt;
  };
  edit.categoryID = text(plain.categoryID);
  edit.excluded = plain.excluded;
  edit.name = text(plain.name);
  edit.note = text(plain.note);
  edit.refundOf = text(plain.refundOf);
  edit.reviewed = plain.reviewed;
  edit.splits.reset();
  if (plain.hasSplits) {
    std::vector<Split>& out = edit.splits.emplace();
    out.reserve(plain.splits.size());
    for (const PlainEdit::PlainSplit& split : plain.splits) {
      out.push_back(Split{std::string(split.id), plainAmount(split.amount),
                          std::string(split.categoryID), text(split.note)});
    }
  }
  edit.tags.reset();
  if (plain.hasTags) edit.tags.emplace(plain.tags.begin(), plain.tags.end());
}

}  // namespace

void PlainEdit::assignTo(EntryEdit& edit) const { assignShared(*this, edit); }

void PlainEdit::assignTo(TransactionEdit& edit) const {
  assignShared(*this, edit);
  edit.device.assign(device);
  edit.transactionID.assign(transactionID);
  const std::optional<Timestamp> moment = parseISO8601(updatedAtText);
  if (!moment) notPlain();  // isMoment took it: never
  edit.updatedAt = *moment;
}
bool skipPlainEdit(od::value& value, const char* end, PlainEdit& edit) {
  const char* const start = tokenOf(value).data();
  PlainScan scan(start, end);
  if (!scanEdit(scan, edit)) return false;
  skipScanned(value, start, scan.at());
  return true;
}

namespace {

template <class Records>
bool readPlainTransactionsInto(const char* begin, const char* end, const KeepDay& keep,
                               Records& records, SharedTextPool& shared) {
  if (!simdjson::validate_utf8(begin, static_cast<std::size_t>(end - begin))) return false;
  PlainScan scan(begin, end);
  if (!scan.literal("[")) return false;
  TransactionFields fields;
  PlainTexts texts;
  do {
    if (!scanTransaction(scan, fields, texts)) return false;
    if (!keep || keep(fields.day)) {
      if (!readPlainTexts(texts, fields)) return false;
      fields.assignTo(appendRecord(records), shared);
    }
  } while (scan.literal(","));
  return scan.literal("]") && atPieceEnd(scan, end);
}

}  // namespace

bool readPlainTransactions(const char* begin, const char* end, const KeepDay& keep,
                           std::vector<Transaction>& records, SharedTextPool& shared) {
  return readPlainTransactionsInto(begin, end, keep, records, shared);
}

bool readPlainEdits(const char* begin, const char* end, const KeepEdit& keep,
                    TransactionEdits& edits, IdOrder& order, PlainEdit& edit) {
  return scanPlainEdits(
      begin, end, keep, order, edit,
      [&](std::string_view id, const PlainEdit& e) { e.assignTo(edits[std::string(id)]); });
}

bool readPlainEditList(const char* begin, const char* end, EntryEditList& edits, IdOrder& order,
                       PlainEdit& edit) {
  return scanPlainEdits(
      begin, end, KeepEdit(), order, edit,
      [&](std::string_view id, const PlainEdit& e) { e.assignTo(appendRecord(edits, id)); });
}

bool readAllPlainTransactions(const char* begin, const char* end, std::vector<Transaction>& records,
                              SharedTextPool& shared) {
  return readPlainTransactions(begin, end, KeepDay(), records, shared);
}

bool readAllPlainTransactions(const char* begin, const char* end, TransactionBlock& records,
                              SharedTextPool& shared) {
  return readPlainTransactionsInto(begin, end, KeepDay(), records, shared);
}

bool readPlainBalances(const char* begin, const char* end, std::vector<BalancePoint>& records) {
  if (!simdjson::validate_utf8(begin, static_cast<std::size_t>(end - begin))) return false;
  PlainScan scan(begin, end);
  if (!scan.literal("[")) return false;
  std::string_view accountID, balance, day;
  do {
    if (!scan.literal(R"({"accountID":")") || !scan.text<0>(accountID) ||
        !scan.literal(R"(,"balance":)") || !scan.number(balance) || !scan.literal(R"(,"day":")") ||
        !scan.text<1>(day) || !scan.literal("}")) {
      return false;
    }
    const std::optional<Decimal> number = Decimal::parse(balance);
    if (!number) return false;
    BalancePoint& point = appendRecord(records);
    point.accountID.assign(accountID);
    point.day.assign(day);
    point.balance = *number;
  } while (scan.literal(","));
  return scan.literal("]") && atPieceEnd(scan, end);
}

}  // namespace vellamor::fastdecode

namespace vellamor {

PlainScanVectors widestPlainScanVectors() noexcept { return fastdecode::widestVectors(); }

void usePlainScanVectors(PlainScanVectors vectors) noexcept {
  const PlainScanVectors widest = fastdecode::widestVectors();
  if (static_cast<int>(vectors) > static_cast<int>(widest)) vectors = widest;
  const fastdecode::StopSearches searches = fastdecode::searchesFor(vectors);
  fastdecode::stopOfInUse.store(searches.stopOf, std::memory_order_relaxed);
  fastdecode::stopMaskOfInUse.store(searches.stopMaskOf, std::memory_order_relaxed);
}

}  // namespace vellamor
