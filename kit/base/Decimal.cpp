#include "kit/base/Decimal.h"

#include <locale.h>
#include <stdlib.h>

#include <array>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <system_error>

namespace vellamor {
namespace {

__extension__ typedef unsigned __int128 U128;
using Coefficient = Decimal::Coefficient;

constexpr int kMaxDigits = Decimal::maxDigits;
constexpr std::int64_t kMaxExponent = Decimal::maxExponent;

constexpr std::array<std::uint64_t, 20> makePow10Small() {
  std::array<std::uint64_t, 20> table{};
  std::uint64_t value = 1;
  for (auto& entry : table) {
    entry = value;
    value *= 10;
  }
  return table;
}
constexpr auto kPow10Small = makePow10Small();  // 10^0 … 10^19

constexpr std::array<U128, 39> makePow10() {
  std::array<U128, 39> table{};
  U128 value = 1;
  for (auto& entry : table) {
    entry = value;
    value *= 10;
  }
  return table;
}
constexpr auto kPow10 = makePow10();  // 10^0 … 10^38

U128 magnitudeOf(Coefficient c) { return c < 0 ? U128(0) - U128(c) : U128(c); }

// Only for magnitudes below 10^38, which always fit the signed type.
Coefficient withSign(bool negative, U128 magnitude) {
  const auto value = static_cast<Coefficient>(magnitude);
  return negative ? -value : value;
}

int bitLength(U128 v) {
  const auto high = static_cast<std::uint64_t>(v >> 64);
  if (high != 0) return 128 - __builtin_clzll(high);
  const auto low = static_cast<std::uint64_t>(v);
  return low != 0 ? 64 - __builtin_clzll(low) : 0;
}

// Number of decimal digits; 1 for zero.
int digitCount(U128 v) {
  if (v < 10) return 1;
  // 1233/4096 is just below log10(2), so this never overshoots floor(log10(v)).
  int power = ((bitLength(v) - 1) * 1233) >> 12;
  while (power < kMaxDigits && v >= kPow10[power + 1]) ++power;
  return power + 1;
}

// Unsigned 256-bit integer for the intermediate results that do not fit 128 bits: an
// aligned sum, a full product, a scaled dividend. Little-endian 64-bit limbs.
struct U256 {
  std::array<std::uint64_t, 4> limb{};

  constexpr U256() = default;
  constexpr explicit U256(U128 v)
      : limb{static_cast<std::uint64_t>(v), static_cast<std::uint64_t>(v >> 64), 0, 0} {}

  constexpr bool isZero() const { return (limb[0] | limb[1] | limb[2] | limb[3]) == 0; }
  constexpr bool fitsU128() const { return (limb[2] | limb[3]) == 0; }
  constexpr U128 low128() const { return (U128(limb[1]) << 64) | limb[0]; }

  // The callers size their values so that these never leave 256 bits.
  constexpr void multiplySmall(std::uint64_t factor) {
    U128 carry = 0;
    for (auto& l : limb) {
      const U128 product = U128(l) * factor + carry;
      l = static_cast<std::uint64_t>(product);
      carry = product >> 64;
    }
  }
  constexpr void add(const U256& other) {
    U128 carry = 0;
    for (std::size_t i = 0; i < 4; ++i) {
      const U128 sum = U128(limb[i]) + other.limb[i] + carry;
      limb[i] = static_cast<std::uint64_t>(sum);
      carry = sum >> 64;
    }
  }
  // Requires *this >= other.
  constexpr void subtract(const U256& other) {
    std::uint64_t borrow = 0;
    for (std::size_t i = 0; i < 4; ++i) {
      const std::uint64_t a = limb[i];
      const std::uint64_t b = other.limb[i];
      const std::uint64_t partial = a - b;
      const std::uint64_t next = (a < b) || (partial < borrow) ? 1 : 0;
      limb[i] = partial - borrow;
      borrow = next;
    }
  }
  constexpr void increment() { add(U256(U128(1))); }
  // Divides in place and returns the remainder.
  constexpr std::uint64_t divideSmall(std::uint64_t divisor) {
    U128 remainder = 0;
    for (std::size_t i = 4; i-- > 0;) {
      const U128 current = (remainder << 64) | limb[i];
      limb[i] = static_cast<std::uint64_t>(current / divisor);
      remainder = current % divisor;
    }
    return static_cast<std::uint64_t>(remainder);
  }
  int bitLength() const {
    for (std::size_t i = 4; i-- > 0;) {
      if (limb[i] != 0) return static_cast<int>(64 * i) + 64 - __builtin_clzll(limb[i]);
    }
    return 0;
  }

  friend constexpr bool operator==(const U256&, const U256&) = default;
  friend constexpr std::strong_ordering operator<=>(const U256& a, const U256& b) {
    for (std::size_t i = 4; i-- > 0;) {
      if (a.limb[i] != b.limb[i]) return a.limb[i] <=> b.limb[i];
    }
    return std::strong_ordering::equal;
  }
};

constexpr int kMaxWideDigits = 77;  // 10^77 < 2^256 < 10^78

constexpr std::array<U256, kMaxWideDigits + 1> makePow10Wide() {
  std::array<U256, kMaxWideDigits + 1> table{};
  U256 value(U128(1));
  for (auto& entry : table) {
    entry = value;
    value.multiplySmall(10);
  }
  return table;
}
constexpr auto kPow10Wide = makePow10Wide();  // 10^0 … 10^77

int digitCount(const U256& v) {
  if (v.fitsU128()) return digitCount(v.low128());
  int power = ((v.bitLength() - 1) * 1233) >> 12;
  while (power < kMaxWideDigits && v >= kPow10Wide[power + 1]) ++power;
  return power + 1;
}

void multiplyByPow10(U256& v, std::int64_t count) {
  while (count > 0) {
    const std::int64_t step = count > 19 ? 19 : count;
    v.multiplySmall(kPow10Small[step]);
    count -= step;
  }
}

U256 multiplyFull(U128 a, U128 b) {
  const std::uint64_t a0 = static_cast<std::uint64_t>(a), a1 = static_cast<std::uint64_t>(a >> 64);
  const std::uint64_t b0 = static_cast<std::uint64_t>(b), b1 = static_cast<std::uint64_t>(b >> 64);
  U256 result(U128(a0) * b0);
  U256 cross1(U128(a0) * b1);
  U256 cross2(U128(a1) * b0);
  // Shift the cross products up one limb.
  cross1.limb = {0, cross1.limb[0], cross1.limb[1], 0};
  cross2.limb = {0, cross2.limb[0], cross2.limb[1], 0};
  U256 top(U128(a1) * b1);
  top.limb = {0, 0, top.limb[0], top.limb[1]};
  result.add(cross1);
  result.add(cross2);
  result.add(top);
  return result;
}

// Quotient in place, remainder returned. Divisors below 10^38 keep the remainder under
// 2^127, so the shifted remainder never leaves 128 bits.
U128 divideWide(U256& dividend, U128 divisor) {
  if ((divisor >> 64) == 0) return dividend.divideSmall(static_cast<std::uint64_t>(divisor));
  U256 quotient;
  U128 remainder = 0;
  for (int bit = dividend.bitLength() - 1; bit >= 0; --bit) {
    const std::uint64_t next = (dividend.limb[bit / 64] >> (bit % 64)) & 1;
    remainder = (remainder << 1) | next;
    if (remainder >= divisor) {
      remainder -= divisor;
      quotient.limb[bit / 64] |= std::uint64_t(1) << (bit % 64);
    }
  }
  dividend = quotient;
  return remainder;
}

// Drops the last `count` digits (count >= 1), halves to even.
U256 roundOff(U256 v, std::int64_t count) {
  bool sticky = false;
  std::int64_t rest = count - 1;
  while (rest > 0 && !v.isZero()) {
    const std::int64_t step = rest > 19 ? 19 : rest;
    sticky |= v.divideSmall(kPow10Small[step]) != 0;
    rest -= step;
  }
  if (rest > 0) return U256();  // every digit, including the rounding one, was zero
  const std::uint64_t digit = v.divideSmall(10);
  if (digit > 5 || (digit == 5 && (sticky || (v.limb[0] & 1) != 0))) v.increment();
  return v;
}

[[noreturn]] void throwExponentRange() {
  throw std::overflow_error("Decimal exponent out of range");
}

// The result of every slow path: rounds to 38 digits and checks the exponent.
Decimal finish(bool negative, U256 magnitude, std::int64_t exponent) {
  const int digits = digitCount(magnitude);
  if (digits > kMaxDigits) {
    const int drop = digits - kMaxDigits;
    magnitude = roundOff(magnitude, drop);
    exponent += drop;
    if (magnitude == U256(kPow10[kMaxDigits])) {  // carried into a 39th digit
      magnitude = U256(kPow10[kMaxDigits - 1]);
      ++exponent;
    }
  }
  const U128 value = magnitude.low128();
  if (value == 0) {
    exponent = exponent < -kMaxExponent ? -kMaxExponent
                                        : (exponent > kMaxExponent ? kMaxExponent : exponent);
  } else if (exponent < -kMaxExponent || exponent > kMaxExponent) {
    throwExponentRange();
  }
  return Decimal::fromParts(withSign(negative, value), static_cast<int>(exponent));
}

// Signed sum of two magnitudes: (negativeA, a) + (negativeB, b).
Decimal combine(bool negativeA, U256 a, bool negativeB, const U256& b, std::int64_t exponent) {
  if (negativeA == negativeB) {
    a.add(b);
    return finish(negativeA, a, exponent);
  }
  if (a >= b) {
    a.subtract(b);
    return finish(negativeA, a, exponent);
  }
  U256 result = b;
  result.subtract(a);
  return finish(negativeB, result, exponent);
}

std::uint64_t mix(std::uint64_t x) {
  x ^= x >> 30;
  x *= 0xbf58476d1ce4e5b9ULL;
  x ^= x >> 27;
  x *= 0x94d049bb133111ebULL;
  x ^= x >> 31;
  return x;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Writes the decimal digits of v to `out` (room for 39) and returns their count.
int writeDigits(U128 v, char* out) {
  // Up to three chunks of 19 digits, most significant first.
  std::uint64_t chunks[3];
  int chunkCount = 0;
  do {
    chunks[chunkCount++] = static_cast<std::uint64_t>(v % kPow10Small[19]);
    v /= kPow10Small[19];
  } while (v != 0);
  int length = 0;
  for (int i = chunkCount - 1; i >= 0; --i) {
    char buffer[20];
    int n = 0;
    std::uint64_t chunk = chunks[i];
    do {
      buffer[n++] = static_cast<char>('0' + chunk % 10);
      chunk /= 10;
    } while (chunk != 0);
    if (i != chunkCount - 1) {
      for (int pad = n; pad < 19; ++pad) out[length++] = '0';
    }
    while (n > 0) out[length++] = buffer[--n];
  }
  return length;
}

locale_t cLocale() {
  static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t{});
  return locale;
}

}  // namespace

Decimal Decimal::fromParts(Coefficient coefficient, int exponent) {
  const U128 magnitude = magnitudeOf(coefficient);
  if (magnitude < kPow10[kMaxDigits] && exponent >= -kMaxExponent && exponent <= kMaxExponent) {
    return Decimal(coefficient, exponent);
  }
  return finish(coefficient < 0, U256(magnitude), exponent);
}

Decimal Decimal::fromCents(std::int64_t cents) { return Decimal(cents, -2); }

std::optional<Decimal> Decimal::parse(std::string_view text) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  // The first 38 significant digits form the coefficient; later ones only decide the
  // rounding (the first of them, and whether any other is non-zero).
  U128 coefficient = 0;
  int kept = 0;
  std::int64_t dropped = 0;
  int roundingDigit = 0;
  bool sticky = false;
  bool anyDigit = false;
  std::int64_t fractionDigits = 0;
  auto take = [&](char c) {
    const int digit = c - '0';
    anyDigit = true;
    if (kept == 0 && digit == 0) return;
    if (kept < kMaxDigits) {
      coefficient = coefficient * 10 + static_cast<unsigned>(digit);
      ++kept;
    } else {
      if (dropped == 0) {
        roundingDigit = digit;
      } else if (digit != 0) {
        sticky = true;
      }
      ++dropped;
    }
  };
  while (i < n && isDigit(text[i])) take(text[i++]);
  if (i < n && text[i] == '.') {
    ++i;
    while (i < n && isDigit(text[i])) {
      take(text[i++]);
      ++fractionDigits;
    }
  }
  if (!anyDigit) return std::nullopt;

  std::int64_t exponentPart = 0;
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool negativeExponent = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
      negativeExponent = text[i] == '-';
      ++i;
    }
    if (i == n || !isDigit(text[i])) return std::nullopt;
    // Saturate: anything this large is out of range anyway.
    constexpr std::int64_t cap = 1'000'000'000'000'000;
    while (i < n && isDigit(text[i])) {
      if (exponentPart < cap) exponentPart = exponentPart * 10 + (text[i] - '0');
      ++i;
    }
    if (negativeExponent) exponentPart = -exponentPart;
  }
  if (i != n) return std::nullopt;

  std::int64_t exponent = exponentPart - fractionDigits + dropped;
  if (dropped > 0 &&
      (roundingDigit > 5 || (roundingDigit == 5 && (sticky || (coefficient & 1) != 0)))) {
    ++coefficient;
    if (coefficient == kPow10[kMaxDigits]) {
      coefficient = kPow10[kMaxDigits - 1];
      ++exponent;
    }
  }
  if (coefficient == 0) {
    exponent = exponent < -kMaxExponent ? -kMaxExponent
                                        : (exponent > kMaxExponent ? kMaxExponent : exponent);
  } else if (exponent < -kMaxExponent || exponent > kMaxExponent) {
    return std::nullopt;
  }
  return Decimal(withSign(negative, coefficient), static_cast<std::int32_t>(exponent));
}

std::optional<Decimal> Decimal::fromMoney(std::string_view text) {
  auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);

  std::string cleaned;
  cleaned.reserve(text.size());
  for (char c : text) {
    if (c != '$') cleaned.push_back(c);
  }

  // A comma followed only by one or two digits, in a text without a point, is a
  // decimal comma ("12,50"); taking it for grouping would make the amount 100 times
  // too large. Three digits ("1,000") stay grouping.
  std::size_t decimalComma = std::string::npos;
  if (cleaned.find('.') == std::string::npos) {
    const std::size_t comma = cleaned.rfind(',');
    if (comma != std::string::npos) {
      std::string_view tail = std::string_view(cleaned).substr(comma + 1);
      if (cleaned.front() == '(' && !tail.empty() && tail.back() == ')') tail.remove_suffix(1);
      if ((tail.size() == 1 || tail.size() == 2) && isDigit(tail.front()) && isDigit(tail.back())) {
        decimalComma = comma;
      }
    }
  }
  std::string number;
  number.reserve(cleaned.size());
  for (std::size_t k = 0; k < cleaned.size(); ++k) {
    if (k == decimalComma) {
      number.push_back('.');
    } else if (cleaned[k] != ',') {
      number.push_back(cleaned[k]);
    }
  }

  std::string_view body = number;
  const bool accountingNegative = body.size() >= 2 && body.front() == '(' && body.back() == ')';
  if (accountingNegative) body = body.substr(1, body.size() - 2);
  if (body.empty()) return std::nullopt;
  auto value = parse(body);
  if (value && accountingNegative) *value = -*value;
  return value;
}

std::string Decimal::toString() const {
  char digits[40];
  const int length = writeDigits(magnitudeOf(coefficient_), digits);
  std::string text;
  if (coefficient_ < 0) text.push_back('-');
  if (exponent_ >= 0) {
    text.append(digits, static_cast<std::size_t>(length));
    if (coefficient_ != 0) text.append(static_cast<std::size_t>(exponent_), '0');
    return text;
  }
  const int scale = -exponent_;
  if (length > scale) {
    text.append(digits, static_cast<std::size_t>(length - scale));
    text.push_back('.');
    text.append(digits + (length - scale), static_cast<std::size_t>(scale));
  } else {
    text.append("0.");
    text.append(static_cast<std::size_t>(scale - length), '0');
    text.append(digits, static_cast<std::size_t>(length));
  }
  return text;
}

double Decimal::toDouble() const {
  // Digits with an exponent denote the same number as the plain text and convert to the
  // same (correctly rounded) double, without writing thousands of zeros.
  char text[64];
  int length = 0;
  if (coefficient_ < 0) text[length++] = '-';
  length += writeDigits(magnitudeOf(coefficient_), text + length);
  text[length++] = 'e';
  const auto written = std::to_chars(text + length, text + sizeof text - 1, exponent_);
  length = static_cast<int>(written.ptr - text);
  double value = 0;
  const auto result = std::from_chars(text, text + length, value);
  if (result.ec == std::errc() && result.ptr == text + length) return value;
  // Out of the double's range: the C library gives the usual infinity or zero.
  text[length] = '\0';
  return strtod_l(text, nullptr, cLocale());
}

Decimal Decimal::rounded(int scale) const {
  const std::int64_t target = -static_cast<std::int64_t>(scale);
  if (target < -kMaxExponent || target > kMaxExponent) throwExponentRange();
  if (exponent_ == target) return *this;
  const U128 magnitude = magnitudeOf(coefficient_);
  if (exponent_ > target) {
    const std::int64_t zeros = exponent_ - target;
    if (magnitude == 0) return Decimal(0, static_cast<std::int32_t>(target));
    if (zeros >= kMaxDigits || magnitude >= kPow10[kMaxDigits - zeros]) {
      throw std::overflow_error("Decimal rounding needs more than 38 digits");
    }
    return Decimal(withSign(coefficient_ < 0, magnitude * kPow10[zeros]),
                   static_cast<std::int32_t>(target));
  }
  const U256 result = roundOff(U256(magnitude), target - exponent_);
  return Decimal(withSign(coefficient_ < 0, result.low128()), static_cast<std::int32_t>(target));
}

Decimal Decimal::magnitude() const {
  return Decimal(coefficient_ < 0 ? -coefficient_ : coefficient_, exponent_);
}

Decimal Decimal::operator-() const { return Decimal(-coefficient_, exponent_); }

Decimal Decimal::add(const Decimal& a, const Decimal& b, bool subtract) {
  // x has the larger (or equal) exponent; the exact sum takes y's.
  const bool swap = a.exponent_ < b.exponent_;
  const Decimal& x = swap ? b : a;
  const Decimal& y = swap ? a : b;
  bool negativeX = x.coefficient_ < 0;
  bool negativeY = y.coefficient_ < 0;
  if (subtract) {
    if (swap) {
      negativeX = !negativeX;
    } else {
      negativeY = !negativeY;
    }
  }
  const U128 magnitudeX = magnitudeOf(x.coefficient_);
  U128 magnitudeY = magnitudeOf(y.coefficient_);
  const std::int64_t distance = std::int64_t(x.exponent_) - y.exponent_;
  std::int64_t exponentY = y.exponent_;

  // Aligned x still fits 38 digits: stay in 128 bits.
  if (distance < kMaxDigits && magnitudeX < kPow10[kMaxDigits - distance]) {
    const U128 alignedX = magnitudeX * kPow10[distance];
    if (negativeX == negativeY) {
      const U128 sum = alignedX + magnitudeY;  // below 2 × 10^38, no wrap
      if (sum < kPow10[kMaxDigits]) return fromParts(withSign(negativeX, sum), y.exponent_);
      return finish(negativeX, U256(sum), exponentY);
    }
    if (alignedX >= magnitudeY)
      return fromParts(withSign(negativeX, alignedX - magnitudeY), y.exponent_);
    return fromParts(withSign(negativeY, magnitudeY - alignedX), y.exponent_);
  }

  if (magnitudeX == 0) return fromParts(withSign(negativeY, magnitudeY), y.exponent_);
  if (magnitudeY == 0) {
    // x with as many trailing zeros as it takes to reach y's exponent; finish() drops
    // whatever does not fit 38 digits, exactly.
    U256 aligned(magnitudeX);
    const std::int64_t shift = distance < kMaxDigits + 1 ? distance : kMaxDigits + 1;
    multiplyByPow10(aligned, shift);
    return finish(negativeX, aligned, x.exponent_ - shift);
  }
  // When all of y lies below x's last digit and below the 39th digit of the result,
  // only its sign matters for the rounding, so a single unit in that place stands in
  // for it; this keeps the alignment within 77 digits.
  const int digitsX = digitCount(magnitudeX);
  const std::int64_t stickyExponent = x.exponent_ + (digitsX - 40 < -1 ? digitsX - 40 : -1);
  if (exponentY + digitCount(magnitudeY) - 1 < stickyExponent) {
    magnitudeY = 1;
    exponentY = stickyExponent;
  }
  U256 aligned(magnitudeX);
  multiplyByPow10(aligned, x.exponent_ - exponentY);
  return combine(negativeX, aligned, negativeY, U256(magnitudeY), exponentY);
}

int Decimal::compare(const Decimal& a, const Decimal& b) noexcept {
  const int signA = a.signum();
  const int signB = b.signum();
  if (signA != signB) return signA < signB ? -1 : 1;
  if (signA == 0) return 0;
  U128 magnitudeA = magnitudeOf(a.coefficient_);
  U128 magnitudeB = magnitudeOf(b.coefficient_);
  auto ordered = [signA](U128 x, U128 y) {
    const int order = x < y ? -1 : (x > y ? 1 : 0);
    return signA > 0 ? order : -order;
  };
  // Usually one side can be aligned to the other's exponent within 38 digits.
  if (a.exponent_ > b.exponent_) {
    const std::int64_t distance = std::int64_t(a.exponent_) - b.exponent_;
    if (distance < kMaxDigits && magnitudeA < kPow10[kMaxDigits - distance]) {
      return ordered(magnitudeA * kPow10[distance], magnitudeB);
    }
  } else {
    const std::int64_t distance = std::int64_t(b.exponent_) - a.exponent_;
    if (distance < kMaxDigits && magnitudeB < kPow10[kMaxDigits - distance]) {
      return ordered(magnitudeA, magnitudeB * kPow10[distance]);
    }
  }
  // Otherwise the values differ by orders of magnitude: the leading digits decide
  // (equal leading positions always align above).
  const std::int64_t topA = std::int64_t(a.exponent_) + digitCount(magnitudeA);
  const std::int64_t topB = std::int64_t(b.exponent_) + digitCount(magnitudeB);
  const int order = topA < topB ? -1 : 1;
  return signA > 0 ? order : -order;
}

Decimal operator*(const Decimal& a, const Decimal& b) {
  const bool negative = (a.coefficient_ < 0) != (b.coefficient_ < 0);
  const U128 magnitudeA = magnitudeOf(a.coefficient_);
  const U128 magnitudeB = magnitudeOf(b.coefficient_);
  const std::int64_t exponent = std::int64_t(a.exponent_) + b.exponent_;
  if ((magnitudeA >> 64) == 0 && (magnitudeB >> 64) == 0) {
    const U128 product = magnitudeA * magnitudeB;  // two 64-bit factors fit 128 bits
    if (product < kPow10[kMaxDigits] && exponent >= -kMaxExponent && exponent <= kMaxExponent) {
      return Decimal(withSign(negative, product), static_cast<std::int32_t>(exponent));
    }
  }
  return finish(negative, multiplyFull(magnitudeA, magnitudeB), exponent);
}

Decimal operator/(const Decimal& a, const Decimal& b) {
  if (b.coefficient_ == 0) throw std::domain_error("Decimal division by zero");
  const std::int64_t idealExponent = std::int64_t(a.exponent_) - b.exponent_;
  if (a.coefficient_ == 0) return finish(false, U256(), idealExponent);
  const bool negative = (a.coefficient_ < 0) != (b.coefficient_ < 0);
  const U128 magnitudeA = magnitudeOf(a.coefficient_);
  const U128 magnitudeB = magnitudeOf(b.coefficient_);
  // Scale the dividend so the quotient has 39 or 40 digits: at least one more than
  // kept, for the rounding.
  const int shift = digitCount(magnitudeB) - digitCount(magnitudeA) + kMaxDigits + 1;  // 2…76
  std::int64_t exponent = idealExponent - shift;
  U256 quotient(magnitudeA);
  multiplyByPow10(quotient, shift);
  const U128 remainder = divideWide(quotient, magnitudeB);
  if (remainder != 0) {
    // Inexact: make sure a last digit of 0 or 5 does not pass for an exact tie.
    U256 probe = quotient;
    if (probe.divideSmall(5) == 0) quotient.increment();
  } else {
    // Exact: come as close to the ideal exponent as the trailing zeros allow.
    while (exponent < idealExponent) {
      U256 probe = quotient;
      if (probe.divideSmall(10) != 0) break;
      quotient = probe;
      ++exponent;
    }
  }
  return finish(negative, quotient, exponent);
}

std::size_t Decimal::hash() const noexcept {
  if (coefficient_ == 0) return 0x2545f4914f6cdd1dULL;
  // Hash the value's shortest form: trailing zeros moved into the exponent.
  U128 magnitude = magnitudeOf(coefficient_);
  std::int64_t exponent = exponent_;
  while ((magnitude >> 64) != 0 && magnitude % 10 == 0) {
    magnitude /= 10;
    ++exponent;
  }
  auto small = static_cast<std::uint64_t>(magnitude);
  if ((magnitude >> 64) == 0) {
    while (small % 10 == 0) {
      small /= 10;
      ++exponent;
    }
    magnitude = small;
  }
  const auto low = static_cast<std::uint64_t>(magnitude);
  const auto high = static_cast<std::uint64_t>(magnitude >> 64);
  const std::uint64_t head =
      (static_cast<std::uint64_t>(exponent) << 1) | (coefficient_ < 0 ? 1 : 0);
  return static_cast<std::size_t>(mix(low ^ mix(high ^ mix(head))));
}

}  // namespace vellamor
