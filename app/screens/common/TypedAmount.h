// Amounts the user types into the planning screens' money fields: "$1,250", "1250",
// "−40" (the minus sign money text shows) or "12.50". Nothing for text that is not an
// amount or lies beyond what anyone may enter (Money::maxEntered), so a field keeps its
// last good value instead of storing nonsense. Pure.
#pragma once

#include <QString>

#include <optional>

#include "kit/base/Decimal.h"
#include "kit/model/Money.h"

namespace vellamor {

inline std::optional<Decimal> typedAmount(QString text) {
  text.replace(QChar(0x2212), QLatin1Char('-'));
  const QByteArray utf8 = text.trimmed().toUtf8();
  const std::optional<Decimal> amount =
      Decimal::fromMoney({utf8.constData(), static_cast<std::size_t>(utf8.size())});
  if (!amount || !Money::isEnterable(*amount)) return std::nullopt;
  return amount;
}

// Decimal text for QML (MoneyText's value).
inline QString decimalText(const Decimal& amount) {
  return QString::fromStdString(amount.toString());
}

// "USD" currency text of the user's locale.
inline QString moneyText(const Decimal& amount, bool cents = false) {
  return QString::fromStdString(Money::format(amount, cents, false));
}

}  // namespace vellamor
