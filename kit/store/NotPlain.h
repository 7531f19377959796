// What the fast decoders (FastDecode.h) share: the signal that a text is not one they take
// on, and the checks every part of them makes. Internal to kit/store.
#pragma once

#include <simdjson.h>

#include <string>
#include <string_view>

namespace vellamor::fastdecode {

// The text is not one the fast path takes on; the Json path decides what it is. Every
// check of the fast decoders mirrors one of Json::parse or of the record decoders, so that
// whatever is accepted there reads the same through Json, and anything Json would refuse
// ends up here.
struct NotPlain {};

[[noreturn]] inline void notPlain() { throw NotPlain{}; }

inline void check(simdjson::error_code error) {
  if (error != simdjson::SUCCESS) notPlain();
}

inline bool isSpace(char c) noexcept { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The ids of edits.json as met, which must rise strictly, as the store writes them: then
// none repeats, and the Json path, which refuses a repeated id, decides any other text.
struct IdOrder {
  std::string first, last;
  bool any = false;

  // Whether `id` comes after every id met so far; taken as met either way.
  bool next(std::string_view id) {
    const bool rises = !any || std::string_view(last) < id;
    if (!any) first.assign(id);
    last.assign(id);
    any = true;
    return rises;
  }
  // Whether the ids of `later` (met after these) all come after these.
  bool before(const IdOrder& later) const noexcept {
    return !any || !later.any || std::string_view(last) < std::string_view(later.first);
  }
  // These followed by `later`'s.
  void extend(const IdOrder& later) {
    if (!later.any) return;
    if (!any) first = later.first;
    last = later.last;
    any = true;
  }
};

}  // namespace vellamor::fastdecode
