// ScreenDirectory: which view the root view loads for each screen. A screen's view is the
// QML file named after it ("BudgetsScreen.qml" for the budgets screen) in any QML module
// under "Vellamor" that the program links (app/screens/<feature>/); a screen whose module
// is not linked has no source, and the root view shows the bare page frame with its title.
//
// Main thread; the resources are scanned once, on first use.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QStringList>
#include <QUrl>

#include "app/shell/Screen.h"

namespace vellamor {

// "OverviewScreen", "CashFlowScreen" … the view type each screen is drawn by.
QString viewName(Screen screen);

class ScreenDirectory : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

  // The Ask screen's starter questions, in the order it offers them.
  Q_PROPERTY(QStringList askStarterQuestions READ askStarterQuestions CONSTANT FINAL)

 public:
  using QObject::QObject;

  // The view's file in the linked resources ("qrc:/qt/qml/Vellamor/Budgets/BudgetsScreen.qml"),
  // or an empty URL when no linked module has it.
  Q_INVOKABLE QUrl source(vellamor::Screens::Value screen) const;
  // Any other view by name ("SupportReminder"), found the same way; empty when no linked
  // module has it.
  Q_INVOKABLE QUrl view(const QString& name) const;

  static QStringList askStarterQuestions();
};

}  // namespace vellamor
