/*
 * Hashes connections and maps them to and from JSON, with the first four keys required and the
 * last four optional.
 */
#include "kit/model/Connection.h"

#include "kit/base/Hashing.h"
#include "kit/model/JsonCoding.h"

namespace vellamor {

std::size_t Connection::hash() const noexcept {
  // The hash takes in all eight fields, as the defaulted == does, so a connection with a new
  // lastSyncAt no longer counts as the same key in a hashed container.
  return hashFields(id, kind, name, createdAt, lastSyncAt, lastError, plaidEnvironment,
                    plaidCursor);
}

Json Connection::toJson() const {
  RecordWriter w;
  w.put("id", id);
  w.put("kind", kind);
  w.put("name", name);
  w.put("createdAt", createdAt);
  w.putOptional("lastSyncAt", lastSyncAt);
  w.putOptional("lastError", lastError);
  w.putOptional("plaidEnvironment", plaidEnvironment);
  w.putOptional("plaidCursor", plaidCursor);
  return std::move(w).finish();
}

Connection Connection::fromJson(const Json& json) {
  RecordReader r(json, "a connection");
  // Designated initialisers must keep the declaration order of the struct.
  return {
      .id = r.required<std::string>("id"),
      .kind = r.required<SourceKind>("kind"),
      .name = r.required<std::string>("name"),
      .createdAt = r.required<Timestamp>("createdAt"),
      .lastSyncAt = r.optional<Timestamp>("lastSyncAt"),
      .lastError = r.optional<std::string>("lastError"),
      .plaidEnvironment = r.optional<std::string>("plaidEnvironment"),
      .plaidCursor = r.optional<std::string>("plaidCursor"),
  };
}

}  // namespace vellamor
