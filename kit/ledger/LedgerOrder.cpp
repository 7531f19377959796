#include "kit/ledger/LedgerOrder.h"

#include <string>
#include <string_view>

#include "kit/base/DayKey.h"

namespace vellamor {

namespace {

// The first eight bytes of a text as a big-endian number (zero-padded): numbers compare as
// the texts' first eight bytes do.
std::uint64_t prefixKey(std::string_view text) noexcept {
  std::uint64_t key = 0;
  for (std::size_t i = 0; i < 8; ++i) {
    key = (key << 8) | (i < text.size() ? static_cast<unsigned char>(text[i]) : 0u);
  }
  return key;
}

}  // namespace

// When every day is a day key, its digits and the id's first bytes are packed into a small
// key sorted in place, so most comparisons never leave the key array.
void sortIntoLedgerOrder(const NumberedRecords& records, std::vector<std::uint32_t>& order) {
  const auto newer = [&](std::uint32_t a, std::uint32_t b) {
    return Transaction::isNewer(records[a], records[b]);
  };
  // Stored files are often in ledger order already, or in its reverse (oldest first, as
  // exports and imports write them); checking is linear. Only a strictly oldest-first list
  // may be reversed: equal keys keep their given order.
  if (std::adjacent_find(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        return newer(b, a);
      }) == order.end()) {
    return;
  }
  if (std::adjacent_find(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        return !newer(b, a);
      }) == order.end()) {
    std::reverse(order.begin(), order.end());
    return;
  }
  const bool allKeys = std::all_of(
      order.begin(), order.end(), [&](std::uint32_t i) { return DayKey::isValid(records[i].day); });
  if (!allKeys) {
    std::stable_sort(order.begin(), order.end(), newer);
    return;
  }
  struct Key {
    std::uint32_t day;  // yyyyMMdd: orders day keys as their text does
    std::uint32_t index;
    std::uint64_t id;  // first eight bytes of the id
  };
  std::vector<Key> keys;
  keys.reserve(order.size());
  for (const std::uint32_t i : order) {
    const std::string& day = records[i].day;
    std::uint32_t number = 0;
    for (const char c : day) {
      if (c != '-') number = number * 10 + static_cast<std::uint32_t>(c - '0');
    }
    keys.push_back({number, i, prefixKey(records[i].id)});
  }
  std::stable_sort(keys.begin(), keys.end(), [&](const Key& a, const Key& b) {
    if (a.day != b.day) return a.day > b.day;
    if (a.id != b.id) return a.id > b.id;
    return records[a.index].id > records[b.index].id;
  });
  for (std::size_t k = 0; k < keys.size(); ++k) order[k] = keys[k].index;
}

}  // namespace vellamor
