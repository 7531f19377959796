// What the fast decoders (FastDecode.h) share: the signal that a text is not one they take
// on, and the checks every part of them makes. Internal to kit/store.
#pragma once

#include <simdjson.h>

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

}  // namespace vellamor::fastdecode
