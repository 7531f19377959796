/*
 * Turns decimal text into currency text, colour tones and headline runs; each call parses its text
 * afresh, and text that does not parse ends as an empty string or the neutral tone.
 */
#include "ui/money/MoneyFormat.h"

#include "kit/model/Money.h"

namespace vellamor {

MoneyTone moneyTone(int signum, bool colored, bool isSigned) noexcept {
  // With `isSigned` alone, a sign of 1 gives Positive but −1 falls through to Text, because the
  // negative case looks only at `colored`.
  if (signum > 0 && (colored || isSigned)) return MoneyTone::Positive;
  if (signum < 0 && colored) return MoneyTone::Negative;
  return MoneyTone::Text;
}

std::optional<Decimal> MoneyFormat::parse(const QString& value) {
  return Decimal::parse(value.trimmed().toStdString());
}

QString MoneyFormat::text(const QString& value, bool cents, bool isSigned) const {
  const auto amount = parse(value);
  if (!amount) return {};
  return QString::fromStdString(Money::format(*amount, cents, isSigned, "USD"));
}

MoneyTone MoneyFormat::tone(const QString& value, bool colored, bool isSigned) const {
  const auto amount = parse(value);
  // Unparsable text counts as sign 0, which neither test in moneyTone accepts.
  return moneyTone(amount ? amount->signum() : 0, colored, isSigned);
}

QString MoneyFormat::heroWhole(const QString& value) const {
  const auto amount = parse(value);
  return amount ? QString::fromStdString(Money::formatSplit(*amount).whole) : QString();
}

QString MoneyFormat::heroCents(const QString& value) const {
  const auto amount = parse(value);
  return amount ? QString::fromStdString(Money::formatSplit(*amount).fraction) : QString();
}

}  // namespace vellamor
