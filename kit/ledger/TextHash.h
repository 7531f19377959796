// A fast hash of short texts for the ledger's own lookup tables (ids, names, the memo of
// a build), and a flat open-addressing table of positions keyed by such hashes. Never
// stored and never shown: only equal texts must hash equally. Internal to kit/ledger.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace vellamor::ledgerhash {

// Eight bytes at a time; a few multiplies per id instead of a byte loop.
inline std::uint64_t text(std::string_view value, std::uint64_t seed = 0) noexcept {
  std::uint64_t h = seed ^ (value.size() * 0x9E3779B97F4A7C15ULL);
  const char* p = value.data();
  std::size_t n = value.size();
  while (n >= 8) {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    h = (h ^ word) * 0xBF58476D1CE4E5B9ULL;
    h ^= h >> 31;
    p += 8;
    n -= 8;
  }
  if (n > 0) {
    // The last n bytes as the low bytes of a word, the rest zero, read in whole loads: a
    // word put together byte by byte on the stack stalls the load that reads it back.
    std::uint64_t word = 0;
    if (value.size() >= 8) {
      std::memcpy(&word, p + n - 8, 8);
      word >>= (8 - n) * 8;
    } else if (n >= 4) {
      std::uint32_t low;
      std::uint32_t high;
      std::memcpy(&low, p, 4);
      std::memcpy(&high, p + n - 4, 4);
      word = low | static_cast<std::uint64_t>(high) << ((n - 4) * 8);
    } else {
      word = static_cast<unsigned char>(p[0]) |
             static_cast<std::uint64_t>(static_cast<unsigned char>(p[n / 2])) << (n / 2 * 8) |
             static_cast<std::uint64_t>(static_cast<unsigned char>(p[n - 1])) << ((n - 1) * 8);
    }
    h = (h ^ word) * 0x94D049BB133111EBULL;
    h ^= h >> 29;
  }
  h ^= h >> 32;
  h *= 0xD6E8FEB86659FD93ULL;
  h ^= h >> 32;
  return h;
}

// Positions (0 … 2^32 − 2) by hash, at most half full, linear probing. Each slot holds
// the hash's high half as a tag, so a probe touches the caller's records only when the
// tags agree. Finding and inserting take a predicate that says whether the record at a
// position is the one sought.
class PositionTable {
 public:
  PositionTable() = default;
  explicit PositionTable(std::size_t expected) { reset(expected); }

  void reset(std::size_t expected) {
    const std::size_t size = std::bit_ceil(std::max<std::size_t>(16, expected * 2));
    slots_.assign(size, Slot{});
    mask_ = size - 1;
    count_ = 0;
  }
  bool empty() const noexcept { return slots_.empty(); }
  std::size_t count() const noexcept { return count_; }

  // The position whose record `same` accepts, or `none`.
  template <class Same>
  std::uint32_t find(std::uint64_t hash, Same&& same) const {
    if (slots_.empty()) return none;
    const auto tag = static_cast<std::uint32_t>(hash >> 32);
    for (std::size_t slot = hash & mask_;; slot = (slot + 1) & mask_) {
      const Slot& held = slots_[slot];
      if (held.position == 0) return none;
      if (held.tag == tag && same(held.position - 1)) return held.position - 1;
    }
  }

  // Files `position` under `hash` unless `same` accepts a position already there; returns
  // the position that is filed. The table must have room (see reset()).
  template <class Same>
  std::uint32_t insert(std::uint64_t hash, std::uint32_t position, Same&& same) {
    const auto tag = static_cast<std::uint32_t>(hash >> 32);
    for (std::size_t slot = hash & mask_;; slot = (slot + 1) & mask_) {
      Slot& held = slots_[slot];
      if (held.position == 0) {
        held = {tag, position + 1};
        ++count_;
        return position;
      }
      if (held.tag == tag && same(held.position - 1)) return held.position - 1;
    }
  }

  // Whether one more insert keeps the table at most half full.
  bool hasRoom() const noexcept { return (count_ + 1) * 2 <= slots_.size(); }

  static constexpr std::uint32_t none = UINT32_MAX;

 private:
  struct Slot {
    std::uint32_t tag = 0;
    std::uint32_t position = 0;  // + 1; 0: empty
  };
  std::vector<Slot> slots_;
  std::size_t mask_ = 0;
  std::size_t count_ = 0;
};

// Distinct texts in first-seen order, each found through one hash: where names repeat far
// more than they vary, a caller keys each distinct one once. The texts are views: they must
// outlive the index.
class TextIndex {
 public:
  struct Position {
    std::uint32_t at;
    bool added;  // first sight of the text
  };

  Position add(std::string_view value) {
    const std::uint64_t hash = text(value);
    const std::uint32_t found =
        table_.find(hash, [&](std::uint32_t at) { return texts_[at] == value; });
    if (found != PositionTable::none) return {found, false};
    if (!table_.hasRoom()) {
      table_.reset(texts_.size() * 2);
      for (std::uint32_t at = 0; at < texts_.size(); ++at) {
        table_.insert(text(texts_[at]), at, [](std::uint32_t) { return false; });
      }
    }
    const auto at = static_cast<std::uint32_t>(texts_.size());
    texts_.push_back(value);
    table_.insert(hash, at, [](std::uint32_t) { return false; });
    return {at, true};
  }

 private:
  std::vector<std::string_view> texts_;
  PositionTable table_{1024};
};

}  // namespace vellamor::ledgerhash
