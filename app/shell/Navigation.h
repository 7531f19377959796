// Navigation: where the user is in the window: the screen beside the sidebar, the
// transaction selected in the transactions screen, the menu's request that the settings
// screen open its CSV importer, and a question handed to the Ask screen. The sidebar, the
// menu commands and screens that jump to another screen write it; the root view reads it.
// QML reads the app model's instance as the singleton `Navigation`.
//
// Main thread only. Properties notify only when a written value differs from the old one.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

#include "app/shell/Screen.h"

class QQmlEngine;
class QJSEngine;

namespace vellamor {

class Navigation final : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

  Q_PROPERTY(vellamor::Screens::Value selection READ selection WRITE setSelection NOTIFY
                 selectionChanged FINAL)
  // Empty when no transaction is selected.
  Q_PROPERTY(QString selectedTransactionID READ selectedTransactionID WRITE setSelectedTransactionID
                 NOTIFY selectedTransactionIDChanged FINAL)
  // Set by the CSV-import menu command; the settings screen opens its importer and clears it.
  Q_PROPERTY(bool wantsCSVImport READ wantsCSVImport WRITE setWantsCSVImport NOTIFY
                 wantsCSVImportChanged FINAL)
  // A question another screen (the overview's question field) hands to the Ask screen,
  // which sends it as a new question and clears it when it finds it set; empty for none.
  Q_PROPERTY(QString pendingQuestion READ pendingQuestion WRITE setPendingQuestion NOTIFY
                 pendingQuestionChanged FINAL)

 public:
  // Not default-constructible on purpose: Qt 6.4 would build the QML singleton with a
  // default constructor instead of create(), an object apart from the app model's.
  explicit Navigation(QObject* parent);

  // The live app model's instance (which C++ keeps owning); null without a model.
  static Navigation* create(QQmlEngine*, QJSEngine*);

  Screen selection() const { return selection_; }
  void setSelection(Screen selection);
  QString selectedTransactionID() const { return selectedTransactionID_; }
  void setSelectedTransactionID(const QString& id);
  bool wantsCSVImport() const { return wantsCSVImport_; }
  void setWantsCSVImport(bool wants);
  QString pendingQuestion() const { return pendingQuestion_; }
  void setPendingQuestion(const QString& question);

 signals:
  void selectionChanged();
  void selectedTransactionIDChanged();
  void wantsCSVImportChanged();
  void pendingQuestionChanged();

 private:
  Screen selection_ = Screen::Overview;
  QString selectedTransactionID_;
  bool wantsCSVImport_ = false;
  QString pendingQuestion_;
};

}  // namespace vellamor
