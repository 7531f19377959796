// Screen: the window's screens in their fixed order, each with its title, the symbol of its
// icon and the category colour index of that icon (none for agents and settings, whose
// icons take the secondary text colour). The menu offers the first nine on ⌘1 … ⌘9.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QVariantList>

#include <array>
#include <optional>
#include <string_view>

namespace vellamor {

// QML knows the enumeration as `Screens` (Screens.Overview …): QtQuick has a Screen.
namespace Screens {
Q_NAMESPACE
QML_NAMED_ELEMENT(Screens)

enum class Value {
  Overview,
  Accounts,
  Investments,
  Transactions,
  CashFlow,
  Categories,
  Budgets,
  Recurring,
  Ask,
  Agents,
  Settings,
};
Q_ENUM_NS(Value)
}  // namespace Screens
using Screen = Screens::Value;

inline constexpr std::array<Screen, 11> allScreens = {
    Screen::Overview, Screen::Accounts,   Screen::Investments, Screen::Transactions,
    Screen::CashFlow, Screen::Categories, Screen::Budgets,     Screen::Recurring,
    Screen::Ask,      Screen::Agents,     Screen::Settings,
};

std::string_view title(Screen screen) noexcept;
std::string_view systemImage(Screen screen) noexcept;
std::optional<int> colorIndex(Screen screen) noexcept;

// The catalogue for QML.
class ScreenCatalog : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

  Q_PROPERTY(QVariantList all READ all CONSTANT FINAL)

 public:
  using QObject::QObject;

  QVariantList all() const;
  Q_INVOKABLE QString title(vellamor::Screens::Value screen) const;
  Q_INVOKABLE QString systemImage(vellamor::Screens::Value screen) const;
  // −1 for a screen without a colour index.
  Q_INVOKABLE int colorIndex(vellamor::Screens::Value screen) const;
};

}  // namespace vellamor
