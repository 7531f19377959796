// Decimal: an exact base-10 number, the type of every amount.
//
// The value is coefficient × 10^exponent with a signed 128-bit coefficient of at most
// 38 decimal digits. Text keeps its digits: "10.00" reads and writes back as "10.00",
// while comparison, equality and hashing go by value (10 == 10.00).
//
// Addition, subtraction and multiplication are exact while the result fits in 38
// significant digits and otherwise round half-even to 38 digits; an exact sum takes the
// smaller exponent of the two, a product the sum of the exponents. Division gives 38
// significant digits, half-even, and an exact quotient takes the exponent closest to
// exponent(a) − exponent(b); all of this as Python's decimal module does with prec=38.
// Division by zero throws std::domain_error; a non-zero result whose exponent would lie
// beyond ±9999 throws std::overflow_error (a zero's exponent is clamped instead).
//
// A plain value type: copy and compare freely from any thread.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vellamor {

class Decimal {
 public:
  __extension__ using Coefficient = __int128;
  static constexpr int maxDigits = 38;
  static constexpr int maxExponent = 9999;

  constexpr Decimal() noexcept = default;
  // Integers convert implicitly so that amounts read naturally (total += 1; x == 0,
  // sum / items.size()).
  constexpr Decimal(int value) noexcept : coefficient_(value) {}
  constexpr Decimal(long value) noexcept : coefficient_(value) {}
  constexpr Decimal(long long value) noexcept : coefficient_(value) {}
  constexpr Decimal(unsigned value) noexcept : coefficient_(value) {}
  constexpr Decimal(unsigned long value) noexcept : coefficient_(value) {}
  constexpr Decimal(unsigned long long value) noexcept : coefficient_(value) {}

  // coefficient × 10^exponent; a coefficient over 38 digits is rounded half-even.
  // Throws std::overflow_error when the exponent ends up beyond ±9999.
  static Decimal fromParts(Coefficient coefficient, int exponent);

  // Decimal number text: optional sign, digits with an optional fraction, optional
  // exponent ("12", "-0.50", "+3", "1.5e-3", ".5", "5."). No spaces, no grouping. More than
  // 38 significant digits round half-even. Nothing when the text is not such a number or
  // its exponent is out of range.
  static std::optional<Decimal> parse(std::string_view text);

  // Amount text from banks and CSV files: trims spaces and tabs, drops every "$" and ","
  // ("$1,234.56"), reads "(12.00)" as −12.00. A text without "." whose last comma is
  // followed by one or two digits ("12,50") reads that comma as the decimal point.
  // Nothing for an empty text or one that is not a number.
  static std::optional<Decimal> fromMoney(std::string_view text);

  // The count divided by 100.
  static Decimal fromCents(std::int64_t cents);

  Coefficient coefficient() const noexcept { return coefficient_; }
  int exponent() const noexcept { return exponent_; }
  // Number of digits after the point in toString(): max(0, −exponent).
  int scale() const noexcept { return exponent_ < 0 ? -exponent_ : 0; }

  bool isZero() const noexcept { return coefficient_ == 0; }
  bool isNegative() const noexcept { return coefficient_ < 0; }
  int signum() const noexcept { return coefficient_ < 0 ? -1 : (coefficient_ > 0 ? 1 : 0); }

  // Plain notation with the stored digits: "10.00", "-0.5", "1200" (for 12E+2). Never an
  // exponent. A negative zero is written "0" with its scale ("0.00").
  std::string toString() const;

  // The double nearest to the value (through the plain text, so 0.1 gives 0.1).
  double toDouble() const;

  // Rounded to `scale` decimal places, halves to even; the result has exactly that
  // scale when scale >= 0 (2.5 → "2", 1.005 at 2 → "1.00", 7 at 2 → "7.00"). Throws
  // std::overflow_error when that needs more than 38 digits (1E+37 at scale 2) or the
  // scale lies beyond ±9999.
  Decimal rounded(int scale) const;

  Decimal magnitude() const;
  Decimal operator-() const;

  friend Decimal operator+(const Decimal& a, const Decimal& b) {
    // Sums of amounts with the same scale stay on this path in hot loops.
    if (a.exponent_ == b.exponent_) {
      Coefficient sum;
      if (!__builtin_add_overflow(a.coefficient_, b.coefficient_, &sum) && sum < limit() &&
          sum > -limit()) {
        return Decimal(sum, a.exponent_);
      }
    }
    return add(a, b, false);
  }
  friend Decimal operator-(const Decimal& a, const Decimal& b) {
    if (a.exponent_ == b.exponent_) {
      Coefficient difference;
      if (!__builtin_sub_overflow(a.coefficient_, b.coefficient_, &difference) &&
          difference < limit() && difference > -limit()) {
        return Decimal(difference, a.exponent_);
      }
    }
    return add(a, b, true);
  }
  friend Decimal operator*(const Decimal& a, const Decimal& b);
  friend Decimal operator/(const Decimal& a, const Decimal& b);
  Decimal& operator+=(const Decimal& other) { return *this = *this + other; }
  Decimal& operator-=(const Decimal& other) { return *this = *this - other; }
  Decimal& operator*=(const Decimal& other) { return *this = *this * other; }
  Decimal& operator/=(const Decimal& other) { return *this = *this / other; }

  friend bool operator==(const Decimal& a, const Decimal& b) noexcept {
    if (a.exponent_ == b.exponent_) return a.coefficient_ == b.coefficient_;
    if (a.signum() != b.signum()) return false;
    return a.coefficient_ == 0 || compare(a, b) == 0;
  }
  // Weak, not strong: 10 and 10.00 are equivalent yet write different text.
  friend std::weak_ordering operator<=>(const Decimal& a, const Decimal& b) noexcept {
    if (a.exponent_ == b.exponent_) return a.coefficient_ <=> b.coefficient_;
    // Signs decide most comparisons, among them every one with 0.
    const int signA = a.signum();
    const int signB = b.signum();
    if (signA != signB || signA == 0) return signA <=> signB;
    return compare(a, b) <=> 0;
  }

  // Equal values hash equally (10 and 10.00 alike).
  std::size_t hash() const noexcept;

 private:
  constexpr Decimal(Coefficient coefficient, std::int32_t exponent) noexcept
      : coefficient_(coefficient), exponent_(exponent) {}
  // 10^38: every coefficient's magnitude stays below it.
  static constexpr Coefficient limit() noexcept {
    return Coefficient(10000000000000000000ULL) * 10000000000000000000ULL;
  }
  static Decimal add(const Decimal& a, const Decimal& b, bool subtract);
  static int compare(const Decimal& a, const Decimal& b) noexcept;

  Coefficient coefficient_ = 0;
  std::int32_t exponent_ = 0;
};

inline Decimal abs(const Decimal& value) { return value.magnitude(); }

}  // namespace vellamor

template <>
struct std::hash<vellamor::Decimal> {
  std::size_t operator()(const vellamor::Decimal& d) const noexcept { return d.hash(); }
};
