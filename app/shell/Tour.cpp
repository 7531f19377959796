/*
 * Holds the scroll hints and converts the anchor between an optional point in C++ and a QVariant
 * for QML, where an invalid variant stands for no anchor.
 */
#include "app/shell/Tour.h"

#include <QJSEngine>

#include "app/shell/AppModel.h"

namespace vellamor {

Tour::Tour(QObject* parent) : QObject(parent) {}

Tour* Tour::create(QQmlEngine*, QJSEngine*) {
  AppModel* model = AppModel::shared();
  if (!model) return nullptr;
  // Without this the QML engine would take ownership of the object create() returns and delete it
  // with itself.
  QJSEngine::setObjectOwnership(&model->tour(), QJSEngine::CppOwnership);
  return &model->tour();
}

void Tour::setScrolledToEnd(bool toEnd) {
  if (scrolledToEnd_ == toEnd) return;
  scrolledToEnd_ = toEnd;
  emit scrolledToEndChanged();
}

void Tour::setAnchor(std::optional<QPointF> anchor) {
  if (anchor_ == anchor) return;
  anchor_ = anchor;
  emit anchorChanged();
}

QVariant Tour::anchorValue() const { return anchor_ ? QVariant::fromValue(*anchor_) : QVariant(); }

void Tour::setAnchorValue(const QVariant& anchor) {
  if (!anchor.isValid() || anchor.isNull() || !anchor.canConvert<QPointF>()) {
    setAnchor(std::nullopt);
  } else {
    setAnchor(anchor.toPointF());
  }
}

}  // namespace vellamor
