// The room of the records the fast decoders read: reserved with a hint for huge pages, and
// made present ahead of the records that will fill it. Internal to kit/store.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <vector>

#include "kit/base/HugePages.h"
#include "kit/model/Transaction.h"

namespace vellamor::fastdecode {

// Room for `count` records, the fresh part advised to use huge pages.
template <class Record, class Allocator>
void reserveAdvised(std::vector<Record, Allocator>& records, std::size_t count) {
  records.reserve(count);
  adviseHugePages(records.data() + records.size(),
                  (records.capacity() - records.size()) * sizeof(Record));
}

// Makes present, in one call, the pages of `records`' room that the records of a piece of
// `pieceBytes` will take (`bytesPerRecord` on the small side, so rather more), as far as
// `present` (records from the start whose pages are already present) has not: a trap per
// fresh page costs more. Only for room too small for huge pages (adviseHugePages): each
// call holds the process's memory map lock, which a large file's several readers calling it
// a piece at a time would keep waiting for each other.
template <class Record, class Allocator>
void prefaultFor(std::vector<Record, Allocator>& records, std::size_t pieceBytes,
                 std::size_t bytesPerRecord, const Record*& at, std::size_t& present) {
  if (records.capacity() * sizeof(Record) >= 2 * hugePageBytes) return;
  if (records.data() != at) {
    at = records.data();
    present = records.size();
  }
  const std::size_t wanted =
      std::min(records.capacity(), records.size() + pieceBytes / bytesPerRecord + 1);
  if (wanted <= present) return;
  prefaultPages(records.data() + present, (wanted - present) * sizeof(Record));
  present = wanted;
}

// A new record at the end of `records`, which grows as reserveAdvised lets it.
template <class Record, class Allocator>
Record& appendRecord(std::vector<Record, Allocator>& records) {
  if (records.size() == records.capacity() && !records.empty()) {
    reserveAdvised(records, 2 * records.size());
  }
  return records.emplace_back();
}

// The same for an edit listed under `id`.
inline EntryEdit& appendRecord(EntryEditList& edits, std::string_view id) {
  std::vector<EntryEditList::Listed>& room = edits.room();
  if (room.size() == room.capacity() && !room.empty()) reserveAdvised(room, 2 * room.size());
  return edits.add(id);
}

}  // namespace vellamor::fastdecode
