#include "kit/ledger/InsightSupport.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <span>
#include <unordered_map>

#include "kit/base/Cores.h"
#include "kit/base/DayKey.h"
#include "kit/ledger/TextHash.h"

namespace vellamor::insights {

namespace {

// Below this many entries a stretch is not worth a thread of its own (starting one costs
// about a tenth of a millisecond).
constexpr std::size_t leastStretch = 4096;

}  // namespace

// One contiguous stretch of the ledger order, grouped on its own: the keys in first-seen
// order and, for each money-out entry in ledger order, its position and group, so that
// stretches joined in order give what one pass over the whole gives.
struct ChargeGroups::Stretch {
  std::vector<std::string> keys;
  std::vector<std::uint32_t> sizes;                            // members per group
  std::vector<std::pair<std::uint32_t, std::uint32_t>> found;  // position, group
};

void ChargeGroups::group(const Ledger& ledger, std::size_t begin, std::size_t end, bool withSizes,
                         Stretch& out) {
  const LedgerEntries& entries = ledger.entries();
  out.found.reserve(end - begin);
  // Names repeat far more than they vary, so each distinct name is keyed once: its group
  // by its position in `names`.
  ledgerhash::TextIndex names;
  std::vector<std::uint32_t> groupOfName;
  std::unordered_map<std::string, std::uint32_t> byKey;
  // Entries use a handful of category ids: remember recent kinds instead of looking each
  // entry's category up again.
  struct Remembered {
    std::string_view id;
    CategoryKind kind = CategoryKind::expense;
    bool used = false;
  };
  std::array<Remembered, 16> recentKinds;
  // Entries come in ledger order, so runs of one day are read once.
  std::string_view lastDayText;
  std::int32_t lastDay = noDay;
  bool haveDay = false;

  for (std::size_t position = begin; position < end; ++position) {
    const LedgerEntry& entry = entries[position];
    Charge& charge = charges_.get()[position];
    if (!entry.amount().isNegative()) {
      charge = Charge{noDay, CategoryKind::expense, false, false};
      if (withSizes) {
        new (magnitudes_.get() + position) Decimal();
        fingerprints_.get()[position] = 0;
      }
      continue;
    }

    const std::string& categoryID = entry.categoryID;
    const std::size_t slot =
        (categoryID.size() * 31 + (categoryID.empty()
                                       ? 0
                                       : static_cast<unsigned char>(categoryID.front()) * 7 +
                                             static_cast<unsigned char>(categoryID.back()))) &
        (recentKinds.size() - 1);
    Remembered& remembered = recentKinds[slot];
    if (!remembered.used || remembered.id != categoryID) {
      remembered = {categoryID, ledger.categoryKind(categoryID), true};
    }

    const std::string& dayText = entry.transaction.day;
    if (!haveDay || dayText != lastDayText) {
      const auto number = DayKey::number(dayText);
      // Day keys lie within the years 1 to 9999, well inside 32 bits of days.
      lastDay = number ? static_cast<std::int32_t>(*number) : noDay;
      lastDayText = dayText;
      haveDay = true;
    }
    charge = Charge{lastDay, remembered.kind, entry.transaction.pending, entry.excluded};

    if (withSizes) {
      new (magnitudes_.get() + position) Decimal(entry.amount().magnitude());
      fingerprints_.get()[position] = ledger.idHash(position);
    }

    const auto [named, added] = names.add(entry.name);
    if (added) {
      std::string key = Ledger::recurringKey(entry.name);
      const auto known = byKey.find(key);
      if (known != byKey.end()) {
        groupOfName.push_back(known->second);
      } else {
        const auto at = static_cast<std::uint32_t>(out.keys.size());
        out.keys.push_back(key);
        out.sizes.push_back(0);
        groupOfName.push_back(at);
        byKey.emplace(std::move(key), at);
      }
    }
    const std::uint32_t group = groupOfName[named];
    ++out.sizes[group];
    out.found.emplace_back(static_cast<std::uint32_t>(position), group);
  }
}

std::size_t ChargeGroups::stretches(std::size_t count, std::size_t threads) noexcept {
  return std::clamp<std::size_t>(std::min(threads, count / leastStretch), 1, maxThreads);
}

ChargeGroups::ChargeGroups(const Ledger& ledger, bool withSizes, std::size_t count,
                           std::size_t threads) {
  count = std::min(count, ledger.entries().size());
  charges_.make(count);
  if (withSizes) {
    magnitudes_.make(count);
    fingerprints_.make(count);
  }
  const std::size_t parts = stretches(count, threads);
  std::vector<Stretch> stretches(parts);
  const auto bounds = [&](std::size_t part) { return count * part / parts; };
  runJobs(parts, parts, [&](std::size_t part) {
    group(ledger, bounds(part), bounds(part + 1), withSizes, stretches[part]);
  });

  // Joined in order: a key is numbered where the ledger order first meets it, and each
  // group's members are its members of each stretch in turn.
  std::vector<std::vector<std::uint32_t>> numbers(parts);  // a stretch's group → its number
  std::vector<std::size_t> sizes;
  for (std::size_t part = 0; part < parts; ++part) {
    Stretch& stretch = stretches[part];
    numbers[part].reserve(stretch.keys.size());
    for (std::size_t local = 0; local < stretch.keys.size(); ++local) {
      const auto [keyed, added] =
          byKey_.try_emplace(stretch.keys[local], static_cast<std::uint32_t>(keys_.size()));
      if (added) {
        keys_.push_back(std::move(stretch.keys[local]));
        sizes.push_back(0);
      }
      numbers[part].push_back(keyed->second);
      sizes[keyed->second] += stretch.sizes[local];
    }
  }
  offsets_.assign(keys_.size() + 1, 0);
  for (std::size_t group = 0; group < keys_.size(); ++group) {
    offsets_[group + 1] = offsets_[group] + sizes[group];
  }
  // Where each stretch's members of each of its groups begin: after the group's members of
  // the stretches before it. Then every stretch files its own members, at once.
  std::vector<std::vector<std::size_t>> starts(parts);
  std::vector<std::size_t> next(offsets_.begin(), offsets_.end() - 1);
  for (std::size_t part = 0; part < parts; ++part) {
    const Stretch& stretch = stretches[part];
    starts[part].reserve(stretch.keys.size());
    for (std::size_t local = 0; local < stretch.keys.size(); ++local) {
      std::size_t& at = next[numbers[part][local]];
      starts[part].push_back(at);
      at += stretch.sizes[local];
    }
  }
  positions_.resize(offsets_.back());
  runJobs(parts, parts, [&](std::size_t part) {
    std::vector<std::size_t>& at = starts[part];
    for (const auto& [position, local] : stretches[part].found) positions_[at[local]++] = position;
  });
}

std::optional<std::size_t> ChargeGroups::find(std::string_view key) const {
  const auto found = byKey_.find(key);
  if (found == byKey_.end()) return std::nullopt;
  return found->second;
}

std::uint64_t ChargeGroups::fingerprint(const std::string& id) { return ledgerhash::text(id); }

}  // namespace vellamor::insights
