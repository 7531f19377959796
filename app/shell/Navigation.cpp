/*
 * Holds the window's navigation state and hands QML the app model's own instance. Each setter
 * ignores an equal value and stores a new one before it signals, so receivers read the new state.
 */
#include "app/shell/Navigation.h"

#include <QJSEngine>

#include "app/shell/AppModel.h"

namespace vellamor {

Navigation::Navigation(QObject* parent) : QObject(parent) {}

Navigation* Navigation::create(QQmlEngine*, QJSEngine*) {
  AppModel* model = AppModel::shared();
  if (!model) return nullptr;
  // The model owns this object; without the explicit ownership the QML engine could delete it.
  QJSEngine::setObjectOwnership(&model->navigation(), QJSEngine::CppOwnership);
  return &model->navigation();
}

void Navigation::setSelection(Screen selection) {
  if (selection_ == selection) return;
  selection_ = selection;
  emit selectionChanged();
}

void Navigation::setSelectedTransactionID(const QString& id) {
  if (selectedTransactionID_ == id) return;
  selectedTransactionID_ = id;
  emit selectedTransactionIDChanged();
}

void Navigation::setWantsCSVImport(bool wants) {
  if (wantsCSVImport_ == wants) return;
  wantsCSVImport_ = wants;
  emit wantsCSVImportChanged();
}

void Navigation::setPendingQuestion(const QString& question) {
  // Handing over the same question twice signals again only if it was cleared in between.
  if (pendingQuestion_ == question) return;
  pendingQuestion_ = question;
  emit pendingQuestionChanged();
}

}  // namespace vellamor
