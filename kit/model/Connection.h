// Connection: one data source the user added (a SimpleFIN access, a Plaid item, a
// Coinbase key or sign-in, a CSV import, the Apple Wallet data, a manual source).
// A plain value; identified by `id`.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "kit/base/Json.h"
#include "kit/base/Timestamp.h"
#include "kit/model/Enums.h"

namespace vellamor {

struct Connection {
  std::string id;  // a fresh UUID; the Apple Wallet connection is always "apple-wallet"
  SourceKind kind = SourceKind::manual;
  std::string name;
  Timestamp createdAt{};
  // When a successful pull or import was last merged; absent before the first one.
  std::optional<Timestamp> lastSyncAt;
  // The failure of the last pull, or its warnings joined by spaces; absent when clean.
  std::optional<std::string> lastError;
  std::optional<std::string> plaidEnvironment;  // "sandbox" or "production"
  std::optional<std::string> plaidCursor;       // Plaid's transactions-sync cursor

  bool operator==(const Connection&) const = default;
  std::size_t hash() const noexcept;

  Json toJson() const;
  // Throws VellamorError::invalid when a required key is missing or null, a value has the
  // wrong type, or the kind is not a raw value of SourceKind.
  static Connection fromJson(const Json& json);
};

}  // namespace vellamor

template <>
struct std::hash<vellamor::Connection> {
  std::size_t operator()(const vellamor::Connection& value) const noexcept { return value.hash(); }
};
