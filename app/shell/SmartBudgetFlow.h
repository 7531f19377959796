// SmartBudgetFlow: whether the smart-budget walkthrough is open and on which page. One
// instance for the app's life (the budgets and Ask screens open it); while it is open the
// budgets screen shows the walkthrough in place of its content. Pages: 0 "Your money",
// 1 "Fixed bills", 2 "Flexible spending", 3 and above "Review".
//
// Main thread only. Setters notify only when the value changes.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>

class QQmlEngine;
class QJSEngine;

namespace vellamor {

class SmartBudgetFlow final : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

  Q_PROPERTY(bool presented READ presented WRITE setPresented NOTIFY presentedChanged FINAL)
  Q_PROPERTY(int step READ step WRITE setStep NOTIFY stepChanged FINAL)

 public:
  static SmartBudgetFlow& shared();
  static SmartBudgetFlow* create(QQmlEngine*, QJSEngine*);

  bool presented() const { return presented_; }
  void setPresented(bool presented);
  int step() const { return step_; }
  void setStep(int step);

  // Opens the walkthrough at its first page.
  Q_INVOKABLE void start();

 signals:
  void presentedChanged();
  void stepChanged();

 private:
  SmartBudgetFlow() = default;

  bool presented_ = false;
  int step_ = 0;
};

}  // namespace vellamor
