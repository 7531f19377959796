// Hashing of stored records: every field in declaration order, so equal records hash
// equally. Decimals hash by value (10 and 10.00 alike); an optional contributes a
// presence marker and then its value; containers contribute their size and elements.
#pragma once

#include <chrono>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "kit/base/Decimal.h"
#include "kit/base/Timestamp.h"

namespace vellamor {

inline void hashCombine(std::size_t& seed, std::size_t value) noexcept {
  // 64-bit mix in the manner of boost::hash_combine.
  seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 12) + (seed >> 4);
}

inline std::size_t hashValue(const std::string& value) noexcept {
  return std::hash<std::string>{}(value);
}
inline std::size_t hashValue(bool value) noexcept { return value ? 0x51ed27 : 0x2c1b3a; }
inline std::size_t hashValue(std::int64_t value) noexcept {
  return std::hash<std::int64_t>{}(value);
}
inline std::size_t hashValue(int value) noexcept { return std::hash<int>{}(value); }
inline std::size_t hashValue(const Decimal& value) noexcept { return value.hash(); }
inline std::size_t hashValue(Timestamp value) noexcept {
  return std::hash<std::int64_t>{}(value.time_since_epoch().count());
}

template <class E>
requires std::is_enum_v<E> std::size_t hashValue(E value)
noexcept {
  return std::hash<std::underlying_type_t<E>>{}(static_cast<std::underlying_type_t<E>>(value));
}

// Records hash themselves.
template <class R>
requires requires(const R& record) {
  { record.hash() } -> std::convertible_to<std::size_t>;
}
std::size_t hashValue(const R& record) noexcept { return record.hash(); }

template <class T>
std::size_t hashValue(const std::optional<T>& value) noexcept;
template <class T>
std::size_t hashValue(const std::vector<T>& values) noexcept;
template <class K, class V, class C>
std::size_t hashValue(const std::map<K, V, C>& values) noexcept;

template <class T>
std::size_t hashValue(const std::optional<T>& value) noexcept {
  std::size_t seed = value ? 1 : 0;
  if (value) hashCombine(seed, hashValue(*value));
  return seed;
}

template <class T>
std::size_t hashValue(const std::vector<T>& values) noexcept {
  std::size_t seed = values.size();
  for (const T& value : values) hashCombine(seed, hashValue(value));
  return seed;
}

template <class K, class V, class C>
std::size_t hashValue(const std::map<K, V, C>& values) noexcept {
  std::size_t seed = values.size();
  for (const auto& [key, value] : values) {
    hashCombine(seed, hashValue(key));
    hashCombine(seed, hashValue(value));
  }
  return seed;
}

// The combined hash of the given fields, in order.
template <class... Fields>
std::size_t hashFields(const Fields&... fields) noexcept {
  std::size_t seed = 0;
  (hashCombine(seed, hashValue(fields)), ...);
  return seed;
}

}  // namespace vellamor
