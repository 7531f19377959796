#include "ui/money/MoneyFormat.h"

#include "kit/model/Money.h"

namespace vellamor {

MoneyTone moneyTone(int signum, bool colored, bool isSigned) noexcept {
  if (signum > 0 && (colored || isSigned)) return MoneyTone::Positive;
  if (signum < 0 && colored) return MoneyTone::Negative;
  return MoneyTone::Text;
}

HeroText heroText(std::string_view text) {
  const std::size_t dot = text.find('.');
  if (dot == std::string_view::npos) return {std::string(text), std::nullopt};
  const std::string_view before = text.substr(0, dot);
  const std::string_view after = text.substr(dot + 1);
  if (before.empty() && after.empty()) return {std::string(text), std::nullopt};
  if (before.empty()) return {std::string(after), std::nullopt};
  if (after.empty()) return {std::string(before), std::nullopt};
  return {std::string(before), "." + std::string(after)};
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
  return moneyTone(amount ? amount->signum() : 0, colored, isSigned);
}

QString MoneyFormat::heroWhole(const QString& moneyText) const {
  return QString::fromStdString(heroText(moneyText.toStdString()).whole);
}

QString MoneyFormat::heroCents(const QString& moneyText) const {
  return QString::fromStdString(heroText(moneyText.toStdString()).cents.value_or(std::string()));
}

QString MoneyFormat::compact(const QString& value) const {
  const auto amount = parse(value);
  if (!amount) return {};
  return QString::fromStdString(Money::shortText(*amount));
}

}  // namespace vellamor
