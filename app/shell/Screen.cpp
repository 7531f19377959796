#include "app/shell/Screen.h"
#include "ui/base/QtText.h"

namespace vellamor {

std::string_view title(Screen screen) noexcept {
  switch (screen) {
    case Screen::Overview:
      return "Overview";
    case Screen::Accounts:
      return "Accounts";
    case Screen::Investments:
      return "Investments";
    case Screen::Transactions:
      return "Transactions";
    case Screen::CashFlow:
      return "Cash Flow";
    case Screen::Categories:
      return "Categories & Rules";
    case Screen::Budgets:
      return "Budgets";
    case Screen::Recurring:
      return "Recurring";
    case Screen::Ask:
      return "Ask Vellamor";
    case Screen::Agents:
      return "Agents";
    case Screen::Settings:
      return "Settings";
  }
  return {};
}

std::string_view systemImage(Screen screen) noexcept {
  switch (screen) {
    case Screen::Overview:
      return "chart.line.uptrend.xyaxis";
    case Screen::Accounts:
      return "building.columns";
    case Screen::Investments:
      return "chart.bar.xaxis";
    case Screen::Transactions:
      return "list.bullet.rectangle";
    case Screen::CashFlow:
      return "arrow.left.arrow.right.circle";
    case Screen::Categories:
      return "square.grid.2x2";
    case Screen::Budgets:
      return "chart.pie";
    case Screen::Recurring:
      return "repeat";
    case Screen::Ask:
      return "sparkles";
    case Screen::Agents:
      return "terminal";
    case Screen::Settings:
      return "gearshape";
  }
  return {};
}

std::optional<int> colorIndex(Screen screen) noexcept {
  switch (screen) {
    case Screen::Overview:
      return 0;
    case Screen::Accounts:
      return 2;
    case Screen::Investments:
      return 1;
    case Screen::Transactions:
      return 3;
    case Screen::CashFlow:
      return 1;
    case Screen::Categories:
      return 4;
    case Screen::Budgets:
      return 1;
    case Screen::Recurring:
      return 2;
    case Screen::Ask:
      return 0;
    case Screen::Agents:
    case Screen::Settings:
      return std::nullopt;
  }
  return std::nullopt;
}

QVariantList ScreenCatalog::all() const {
  QVariantList list;
  for (Screen screen : allScreens) list.append(QVariant::fromValue(screen));
  return list;
}

QString ScreenCatalog::title(Screen screen) const { return qText(vellamor::title(screen)); }
QString ScreenCatalog::systemImage(Screen screen) const {
  return qText(vellamor::systemImage(screen));
}
int ScreenCatalog::colorIndex(Screen screen) const {
  return vellamor::colorIndex(screen).value_or(-1);
}

}  // namespace vellamor
