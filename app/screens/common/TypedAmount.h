// Amounts the user types into the window's money fields, read as every money text in the
// app is (MoneyText): "$1,250", "1250", "−40" (the minus sign money text shows), "12.50"
// or "1.250,50". Nothing for text that is not an amount by those rules or lies beyond what
// anyone may enter (Money::maxEntered), so a field never stores nonsense. Pure.
#pragma once

#include <QString>

#include <optional>
#include <string_view>

#include "kit/base/Decimal.h"
#include "kit/base/MoneyText.h"
#include "kit/model/Money.h"

namespace vellamor {

inline std::optional<Decimal> typedAmount(std::string_view text) {
  const std::optional<Decimal> amount = MoneyText::read(text);
  if (!amount || !Money::isEnterable(*amount)) return std::nullopt;
  return amount;
}

inline std::optional<Decimal> typedAmount(const QString& text) {
  const QByteArray utf8 = text.trimmed().toUtf8();
  return typedAmount(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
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
