/*
 * Builds the counted text blocks and the pool that lets equal texts share one. The pool is a hash
 * table with linear probing: a lookup walks from the hash's slot to a match or an empty slot, and
 * a miss adds a new block while there is room. Each kept block carries one holding for the pool,
 * released by its destructor, so records may outlive the pool.
 */
#include "kit/base/SharedText.h"

#include <algorithm>
#include <optional>
#include <ostream>

#include "kit/base/Hashing.h"

namespace vellamor {

namespace sharedtext {

Block* make(std::string text) { return new Block(std::move(text)); }

const std::string& emptyText() noexcept {
  static const std::string empty;
  return empty;
}

}  // namespace sharedtext

std::string operator+(const SharedText& a, std::string_view b) {
  std::string joined;
  joined.reserve(a.size() + b.size());
  joined.append(a.str()).append(b);
  return joined;
}

std::string operator+(std::string_view a, const SharedText& b) {
  std::string joined;
  joined.reserve(a.size() + b.size());
  joined.append(a).append(b.str());
  return joined;
}

std::ostream& operator<<(std::ostream& out, const SharedText& text) { return out << text.str(); }

const std::string& OptionalSharedText::value() const {
  if (!block_) throw std::bad_optional_access();
  return block_->text;
}

std::size_t OptionalSharedText::hash() const noexcept {
  std::size_t seed = block_ ? 1 : 0;
  if (block_) hashCombine(seed, hashValue(block_->text));
  return seed;
}

SharedTextPool::~SharedTextPool() {
  for (const Slot& slot : slots_) sharedtext::drop(slot.block);
}

sharedtext::Block* SharedTextPool::block(std::string_view text) {
  if (text.size() > longest_ || most_ == 0) return sharedtext::make(std::string(text));
  const std::uint64_t hash = std::hash<std::string_view>{}(text);
  if (!slots_.empty()) {
    const std::size_t mask = slots_.size() - 1;
    // The mask wraps the index because the size is a power of two, and the walk ends because at
    // least half the slots are empty.
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
      Slot& slot = slots_[at];
      if (!slot.block) break;
      if (slot.hash == hash && slot.block->text == text) {
        sharedtext::hold(slot.block);
        return slot.block;
      }
    }
  }
  sharedtext::Block* made = sharedtext::make(std::string(text));
  if (count_ >= most_) return made;
  // Checked before inserting: with 64 slots, the 33rd text gives 66 > 64 and doubles the table
  // first.
  if (2 * (count_ + 1) > slots_.size()) grow();
  const std::size_t mask = slots_.size() - 1;
  std::size_t at = hash & mask;
  while (slots_[at].block) at = (at + 1) & mask;
  slots_[at] = {hash, made};
  // make() left one holding for the caller; this second one is the pool's.
  sharedtext::hold(made);
  ++count_;
  return made;
}

void SharedTextPool::grow() {
  std::vector<Slot> old = std::exchange(slots_, {});
  slots_.resize(std::max<std::size_t>(64, 2 * old.size()));
  const std::size_t mask = slots_.size() - 1;
  for (const Slot& slot : old) {
    if (!slot.block) continue;
    std::size_t at = slot.hash & mask;
    while (slots_[at].block) at = (at + 1) & mask;
    // The pool's holding moves with the slot, so no count changes.
    slots_[at] = slot;
  }
}

}  // namespace vellamor
