// The generator's random numbers. std::mt19937_64's output is fixed by the standard; every mapping
// below is integer arithmetic of our own, so the files are the same with every standard library.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace vellamor::bench::generator {

__extension__ using Wide = unsigned __int128;

class Random {
 public:
  explicit Random(std::uint64_t seed) : engine_(seed) {}

  std::uint64_t next() { return engine_(); }

  // Uniform in [0, n), without bias (Lemire's multiply-and-reject).
  std::uint64_t below(std::uint64_t n) {
    if (n <= 1) return 0;
    Wide m = static_cast<Wide>(next()) * n;
    auto low = static_cast<std::uint64_t>(m);
    if (low < n) {
      const std::uint64_t threshold = (0 - n) % n;
      while (low < threshold) {
        m = static_cast<Wide>(next()) * n;
        low = static_cast<std::uint64_t>(m);
      }
    }
    return static_cast<std::uint64_t>(m >> 64);
  }

  // Uniform in [lo, hi].
  std::int64_t between(std::int64_t lo, std::int64_t hi) {
    if (hi <= lo) return lo;
    return lo + static_cast<std::int64_t>(below(static_cast<std::uint64_t>(hi - lo) + 1));
  }

  // True with a probability of `basisPoints` / 10000.
  bool chance(int basisPoints) { return static_cast<int>(below(10'000)) < basisPoints; }

  template <class T>
  const T& pick(const std::vector<T>& items) {
    return items[below(items.size())];
  }
  template <class T, std::size_t N>
  const T& pick(const T (&items)[N]) {
    return items[below(N)];
  }

  // An index drawn with the given integer weights.
  std::size_t weighted(const std::vector<std::int64_t>& cumulative) {
    const auto total = static_cast<std::uint64_t>(cumulative.back());
    const auto x = static_cast<std::int64_t>(below(total));
    return static_cast<std::size_t>(std::upper_bound(cumulative.begin(), cumulative.end(), x) -
                                    cumulative.begin());
  }

  std::string hex(int digits, bool upper) {
    const char* alphabet = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string text(static_cast<std::size_t>(digits), '0');
    for (auto& c : text) c = alphabet[below(16)];
    return text;
  }

  std::string alnum(int length, bool mixedCase) {
    static constexpr std::string_view upper = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static constexpr std::string_view mixed =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    const std::string_view alphabet = mixedCase ? mixed : upper;
    std::string text(static_cast<std::size_t>(length), 'A');
    for (auto& c : text) c = alphabet[below(alphabet.size())];
    return text;
  }

  std::string digits(int count) {
    std::string text(static_cast<std::size_t>(count), '0');
    for (auto& c : text) c = static_cast<char>('0' + below(10));
    return text;
  }

  // Version-4 UUID text.
  std::string uuid(bool upper) {
    std::string h = hex(32, upper);
    h[12] = '4';
    h[16] = (upper ? "89AB" : "89ab")[below(4)];
    return h.substr(0, 8) + "-" + h.substr(8, 4) + "-" + h.substr(12, 4) + "-" + h.substr(16, 4) +
           "-" + h.substr(20);
  }

 private:
  std::mt19937_64 engine_;
};

// A positive amount around `median` cents: a triangular spread of ±`spread` percent and an
// occasional large basket.
inline std::int64_t amountAround(Random& rng, std::int64_t median, int spread) {
  const std::int64_t u = rng.between(0, 1000) + rng.between(0, 1000) - 1000;  // -1000..1000
  std::int64_t permille = 1000 + u * spread / 100;
  if (permille < 150) permille = 150 + rng.between(0, 80);
  if (rng.chance(300)) permille = permille * rng.between(150, 320) / 100;
  return std::max<std::int64_t>(median * permille / 1000, 99);
}

}  // namespace vellamor::bench::generator
