// Screen: the window's screens in their fixed order. Each is one row of `screenTable`: its
// title, the symbol of its icon, the category colour index of that icon (none for agents
// and settings, whose icons take the secondary text colour) and the QML type that draws it,
// which its feature module (app/screens/<feature>/) holds. The menu offers the first nine
// on ⌘1 … ⌘9. A new screen is one enumerator and its row, in the same place.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantList>

#include <array>
#include <cstddef>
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

struct ScreenInfo {
  Screen screen;
  std::string_view title;
  std::string_view symbol;
  std::optional<int> colorIndex;
  std::string_view view;
};

inline constexpr std::array screenTable = {
    ScreenInfo{Screen::Overview, "Overview", "chart.line.uptrend.xyaxis", 0, "OverviewScreen"},
    ScreenInfo{Screen::Accounts, "Accounts", "building.columns", 2, "AccountsScreen"},
    ScreenInfo{Screen::Investments, "Investments", "chart.bar.xaxis", 1, "InvestmentsScreen"},
    ScreenInfo{Screen::Transactions, "Transactions", "list.bullet.rectangle", 3,
               "TransactionsScreen"},
    ScreenInfo{Screen::CashFlow, "Cash Flow", "arrow.left.arrow.right.circle", 1, "CashFlowScreen"},
    ScreenInfo{Screen::Categories, "Categories & Rules", "square.grid.2x2", 4, "CategoriesScreen"},
    ScreenInfo{Screen::Budgets, "Budgets", "chart.pie", 1, "BudgetsScreen"},
    ScreenInfo{Screen::Recurring, "Recurring", "repeat", 2, "RecurringScreen"},
    ScreenInfo{Screen::Ask, "Ask Vellamor", "sparkles", 0, "AskScreen"},
    ScreenInfo{Screen::Agents, "Agents", "terminal", std::nullopt, "AgentsScreen"},
    ScreenInfo{Screen::Settings, "Settings", "gearshape", std::nullopt, "SettingsScreen"},
};

// Row i is the screen numbered i, so a screen finds its row by its number.
static_assert(
    [] {
      for (std::size_t i = 0; i < screenTable.size(); ++i) {
        if (static_cast<std::size_t>(screenTable[i].screen) != i) return false;
      }
      return static_cast<std::size_t>(Screen::Settings) + 1 == screenTable.size();
    }(),
    "screenTable lists every screen once, in the enumeration's order");

inline constexpr std::array<Screen, screenTable.size()> allScreens = [] {
  std::array<Screen, screenTable.size()> screens{};
  for (std::size_t i = 0; i < screenTable.size(); ++i) screens[i] = screenTable[i].screen;
  return screens;
}();

constexpr const ScreenInfo& info(Screen screen) noexcept {
  return screenTable[static_cast<std::size_t>(screen)];
}

// The catalogue for QML, and where each view is: the QML file named after it
// ("BudgetsScreen.qml") in any QML module under "Vellamor" that the program links. The
// resources are scanned once, on first use. Main thread.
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

  // The screen's view in the linked resources
  // ("qrc:/qt/qml/Vellamor/Budgets/BudgetsScreen.qml"). A screen whose module is not linked
  // is a broken build: the program stops, saying which.
  Q_INVOKABLE QUrl source(vellamor::Screens::Value screen) const;
  // Any other view by name ("SupportReminder"), found the same way; empty when no linked
  // module has it.
  Q_INVOKABLE QUrl view(const QString& name) const;
};

}  // namespace vellamor
