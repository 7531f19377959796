// Account: one account a connection delivers; Holding: one investment position in it.
// Plain values; both identified by `id`.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "kit/base/Decimal.h"
#include "kit/base/Json.h"
#include "kit/base/Timestamp.h"
#include "kit/model/Enums.h"

namespace vellamor {

struct Holding {
  std::string id;  // the source's identifier of the position
  std::optional<std::string> symbol;
  std::string name;
  std::optional<Decimal> shares;
  Decimal marketValue;  // in the account's currency
  std::optional<Decimal> costBasis;

  // marketValue − costBasis, exact; absent without a cost basis.
  std::optional<Decimal> gain() const;

  bool operator==(const Holding&) const = default;
  std::size_t hash() const noexcept;

  Json toJson() const;
  // Throws VellamorError::invalid when a required key is missing or null or a value has
  // the wrong type.
  static Holding fromJson(const Json& json);
};

struct Account {
  std::string id;
  std::string connectionID;
  std::string name;  // as the source reports it
  std::string institution;
  AccountKind kind = AccountKind::other;  // guessed by the connector or picked by the user
  Decimal balance;                        // money owed is negative
  std::optional<Decimal> available;
  std::string currency;  // "USD"
  Timestamp balanceDate{};
  bool hidden = false;  // hidden accounts leave the ledger, the account lists and net worth
  std::optional<std::string> nickname;
  std::optional<bool> kindChosen;     // true when the user picked `kind`
  std::optional<bool> historyLoaded;  // absent means false
  std::optional<std::vector<Holding>> holdings;

  // The nickname when present (even when empty), otherwise the name.
  const std::string& displayName() const noexcept { return nickname ? *nickname : name; }
  // The name the window titles the account with: an empty nickname counts as none there.
  const std::string& shownName() const noexcept {
    return nickname && !nickname->empty() ? *nickname : name;
  }

  bool operator==(const Account&) const = default;
  std::size_t hash() const noexcept;

  Json toJson() const;
  // Throws VellamorError::invalid when a required key (including "hidden") is missing or
  // null, a value has the wrong type, or the kind is not a raw value of AccountKind.
  static Account fromJson(const Json& json);
};

}  // namespace vellamor

template <>
struct std::hash<vellamor::Holding> {
  std::size_t operator()(const vellamor::Holding& value) const noexcept { return value.hash(); }
};

template <>
struct std::hash<vellamor::Account> {
  std::size_t operator()(const vellamor::Account& value) const noexcept { return value.hash(); }
};
