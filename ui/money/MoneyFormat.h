// Money text for the screens: the rules of the inline amount (MoneyText) and of the large
// headline amount (HeroMoney), and the QML singleton that applies them through the kit's
// one money formatter.
//
// QML carries amounts as decimal text ("-42.10"), never as floating point, so every digit
// reaches Money::format exactly. Pure functions; safe from any thread.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

#include <optional>

#include "kit/base/Decimal.h"
#include "ui/theme/VellamorPalette.h"

namespace vellamor {

// The colour role of an amount of the given sign (−1, 0, 1): with `colored`, positive and
// negative amounts take their roles; without it, only a `signed` positive amount is
// positive; zero and everything else is text.
MoneyTone moneyTone(int signum, bool colored, bool isSigned) noexcept;

class MoneyFormat : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using QObject::QObject;

  // The amount as "USD" currency text of the user's locale: two fraction digits with
  // `cents`, none without; "−" before amounts below zero, "+" before positive ones when
  // `isSigned`. Empty for text that is not a decimal number.
  Q_INVOKABLE QString text(const QString& value, bool cents, bool isSigned) const;
  // The colour role of the amount (text for text that is not a number).
  Q_INVOKABLE vellamor::MoneyTones::Value tone(const QString& value, bool colored,
                                               bool isSigned) const;
  // The two runs of HeroMoney: text(value, true, false) cut where the locale's fraction
  // starts ("$1,234" and ".50"; "834.261" and ",69 $" in German). Empty for text that is
  // not a decimal number.
  Q_INVOKABLE QString heroWhole(const QString& value) const;
  Q_INVOKABLE QString heroCents(const QString& value) const;

  static std::optional<Decimal> parse(const QString& value);
};

}  // namespace vellamor
