#include "app/shell/ScreenDirectory.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QHash>

namespace vellamor {

namespace {

// Every QML file under the program's "Vellamor" modules, by file name; the first found of
// a name wins (the scan order is fixed by the resource tree).
const QHash<QString, QString>& qmlFiles() {
  static const QHash<QString, QString> files = [] {
    QHash<QString, QString> found;
    QDirIterator it(QStringLiteral(":/qt/qml/Vellamor"), {QStringLiteral("*.qml")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString path = it.next();
      found.insert(QFileInfo(path).fileName(), path);
    }
    return found;
  }();
  return files;
}

}  // namespace

QString viewName(Screen screen) {
  switch (screen) {
    case Screen::Overview:
      return QStringLiteral("OverviewScreen");
    case Screen::Accounts:
      return QStringLiteral("AccountsScreen");
    case Screen::Investments:
      return QStringLiteral("InvestmentsScreen");
    case Screen::Transactions:
      return QStringLiteral("TransactionsScreen");
    case Screen::CashFlow:
      return QStringLiteral("CashFlowScreen");
    case Screen::Categories:
      return QStringLiteral("CategoriesScreen");
    case Screen::Budgets:
      return QStringLiteral("BudgetsScreen");
    case Screen::Recurring:
      return QStringLiteral("RecurringScreen");
    case Screen::Ask:
      return QStringLiteral("AskScreen");
    case Screen::Agents:
      return QStringLiteral("AgentsScreen");
    case Screen::Settings:
      return QStringLiteral("SettingsScreen");
  }
  return {};
}

QUrl ScreenDirectory::source(Screen screen) const { return view(viewName(screen)); }

QUrl ScreenDirectory::view(const QString& name) const {
  const QString path = qmlFiles().value(name + QStringLiteral(".qml"));
  if (path.isEmpty()) return {};
  // ":/qt/qml/…" as a URL the engine resolves against the module's own folder.
  return QUrl(QStringLiteral("qrc") + path);
}

QStringList ScreenDirectory::askStarterQuestions() {
  return {QStringLiteral("Help me set up budgets"),
          QStringLiteral("Where could I cut back next month?"),
          QStringLiteral("What are my subscriptions costing me?"),
          QStringLiteral("How much did I spend on dining this month?")};
}

}  // namespace vellamor
