/*
 * Keeps the walkthrough's open flag and page in one heap object that C++ and QML share, with each
 * setter storing its value before it signals.
 */
#include "app/shell/SmartBudgetFlow.h"

#include <QJSEngine>

namespace vellamor {

SmartBudgetFlow& SmartBudgetFlow::shared() {
  static SmartBudgetFlow* const flow = new SmartBudgetFlow();
  return *flow;
}

SmartBudgetFlow* SmartBudgetFlow::create(QQmlEngine*, QJSEngine*) {
  SmartBudgetFlow* flow = &shared();
  QJSEngine::setObjectOwnership(flow, QJSEngine::CppOwnership);
  return flow;
}

void SmartBudgetFlow::setPresented(bool presented) {
  if (presented_ == presented) return;
  presented_ = presented;
  emit presentedChanged();
}

void SmartBudgetFlow::setStep(int step) {
  if (step_ == step) return;
  step_ = step;
  emit stepChanged();
}

void SmartBudgetFlow::start() {
  // The page is reset first, so a listener to presentedChanged already reads step 0.
  setStep(0);
  setPresented(true);
}

}  // namespace vellamor
