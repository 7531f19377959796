#include "kit/ledger/InsightSupport.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <type_traits>
#include <unordered_map>
#include <utility>

#include "kit/base/Cores.h"
#include "kit/base/DayKey.h"
#include "kit/ledger/TextHash.h"
#include "kit/memory/HugePages.h"

namespace vellamor::insights {

namespace {

// Below this many entries a stretch is not worth a thread of its own (starting one costs
// about a tenth of a millisecond).
constexpr std::size_t leastStretch = 4096;

// Room for up to `capacity` trivial values, left unfilled: its pages made present in one
// call rather than trap by trap as the first writes reach them, which in a virtual machine
// costs more than all else a pass over the ledger does. InsightsRecurring at 1M: 160-210 ms
// of CPU with this and the charges' room below advised and made present, 860-1200 ms with
// plain vectors and new[] (2026-12-18, load 25-37).
template <class T>
class FreshRoom {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

 public:
  FreshRoom() = default;
  explicit FreshRoom(std::size_t capacity)
      : data_(capacity ? std::allocator<T>().allocate(capacity) : nullptr), capacity_(capacity) {
    adviseHugePages(data_, capacity * sizeof(T));
    prefaultPages(data_, capacity * sizeof(T));
  }
  FreshRoom(FreshRoom&& other) noexcept
      : data_(std::exchange(other.data_, nullptr)),
        capacity_(std::exchange(other.capacity_, 0)),
        size_(std::exchange(other.size_, 0)) {}
  FreshRoom& operator=(FreshRoom&& other) noexcept {
    std::swap(data_, other.data_);
    std::swap(capacity_, other.capacity_);
    std::swap(size_, other.size_);
    return *this;
  }
  ~FreshRoom() {
    if (data_) std::allocator<T>().deallocate(data_, capacity_);
  }

  void push_back(const T& value) noexcept { data_[size_++] = value; }
  std::size_t size() const noexcept { return size_; }
  T& operator[](std::size_t i) noexcept { return data_[i]; }
  const T& operator[](std::size_t i) const noexcept { return data_[i]; }

 private:
  T* data_ = nullptr;
  std::size_t capacity_ = 0;
  std::size_t size_ = 0;
};

}  // namespace

// One contiguous stretch of the ledger order, grouped on its own: the keys in first-seen
// order and its charges in ledger order with their groups, so that stretches joined in
// order give what one pass over the whole gives.
struct ChargeGroups::Stretch {
  std::vector<std::string> keys;
  std::vector<std::uint32_t> sizes;  // charges per group
  FreshRoom<Charge> charges;
  FreshRoom<std::uint32_t> groups;  // per charge
};

void ChargeGroups::group(const Ledger& ledger, std::size_t begin, std::size_t end,
                         Stretch& out) const {
  const std::vector<LedgerEntry>& entries = ledger.entries();
  out.charges = FreshRoom<Charge>(end - begin);
  out.groups = FreshRoom<std::uint32_t>(end - begin);
  // Names repeat far more than they vary, so each distinct name is keyed once: its group
  // by its position in `names`.
  ledgerhash::TextIndex names;
  std::vector<std::uint32_t> groupOfName;
  std::unordered_map<std::string, std::uint32_t> byKey;
  // Entries come in ledger order, so runs of one day are read once.
  std::string_view lastDayText;
  std::int32_t lastDay = noDay;
  bool haveDay = false;

  for (std::size_t position = begin; position < end; ++position) {
    const LedgerEntry& entry = entries[position];
    const Decimal& amount = entry.amount();
    if (!amount.isNegative()) continue;

    const std::string& dayText = entry.transaction.day;
    if (!haveDay || dayText != lastDayText) {
      const auto number = DayKey::number(dayText);
      // Day keys lie within the years 1 to 9999, well inside 32 bits of days.
      lastDay = number ? static_cast<std::int32_t>(*number) : noDay;
      lastDayText = dayText;
      haveDay = true;
    }
    // The magnitude of money out: the coefficient negated (never past 38 digits).
    const Decimal::Coefficient size = -amount.coefficient();
    const bool plainSize = size <= INT64_MAX;
    out.charges.push_back(
        Charge{static_cast<std::uint32_t>(position), lastDay,
               plainSize ? static_cast<std::int64_t>(size) : 0, ledger.idHash(position),
               // Exponents lie within ±9999.
               static_cast<std::int16_t>(amount.exponent()), ledger.categoryKind(entry.categoryID),
               entry.transaction.pending, entry.excluded, plainSize});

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
    out.groups.push_back(group);
  }
}

std::size_t ChargeGroups::stretches(std::size_t count, std::size_t threads) noexcept {
  return std::clamp<std::size_t>(std::min(threads, count / leastStretch), 1, maxThreads);
}

ChargeGroups::ChargeGroups(const Ledger& ledger, std::size_t count, std::size_t threads) {
  count = std::min(count, ledger.entries().size());
  const std::size_t parts = stretches(count, threads);
  std::vector<Stretch> stretches(parts);
  const auto bounds = [&](std::size_t part) { return count * part / parts; };
  runJobs(parts, parts, [&](std::size_t part) {
    group(ledger, bounds(part), bounds(part + 1), stretches[part]);
  });

  // Joined in order: a key is numbered where the ledger order first meets it, and each
  // group's charges are its charges of each stretch in turn.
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
  // Where each stretch's charges of each of its groups begin: after the group's charges of
  // the stretches before it. Then every stretch files its own charges, at once.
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
  room_ = offsets_.back();
  if (room_ == 0) return;
  charges_ = std::allocator<Charge>().allocate(room_);
  // The stretches write all over the list at once: its pages made present in one call
  // rather than by each thread's first writes, which would take turns.
  adviseHugePages(charges_, room_ * sizeof(Charge));
  prefaultPages(charges_, room_ * sizeof(Charge));
  runJobs(parts, parts, [&](std::size_t part) {
    std::vector<std::size_t>& at = starts[part];
    const Stretch& stretch = stretches[part];
    for (std::size_t i = 0; i < stretch.charges.size(); ++i) {
      charges_[at[stretch.groups[i]]++] = stretch.charges[i];
    }
  });
}

ChargeGroups::~ChargeGroups() {
  if (charges_) std::allocator<Charge>().deallocate(charges_, room_);
}

std::optional<std::size_t> ChargeGroups::find(std::string_view key) const {
  const auto found = byKey_.find(key);
  if (found == byKey_.end()) return std::nullopt;
  return found->second;
}

std::uint64_t ChargeGroups::fingerprint(const std::string& id) { return ledgerhash::text(id); }

}  // namespace vellamor::insights
