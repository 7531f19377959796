// Tour: where the page frame starts a screen's page: at the anchor when there is one, else
// at the end when scrolledToEnd, else at the top (see ScreenScaffold.qml). Nothing in the
// app moves them yet; they are hints for a guided tour of the screens. QML reads the app
// model's instance as the singleton `Tour`.
//
// Main thread only. Properties notify only when a written value differs from the old one.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointF>
#include <QVariant>

#include <optional>

class QQmlEngine;
class QJSEngine;

namespace vellamor {

class Tour final : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

  Q_PROPERTY(bool scrolledToEnd READ scrolledToEnd WRITE setScrolledToEnd NOTIFY
                 scrolledToEndChanged FINAL)
  // A point whose coordinates are fractions of the page's size, or undefined.
  Q_PROPERTY(QVariant anchor READ anchorValue WRITE setAnchorValue NOTIFY anchorChanged FINAL)

 public:
  // Not default-constructible on purpose: Qt 6.4 would build the QML singleton with a
  // default constructor instead of create(), an object apart from the app model's.
  explicit Tour(QObject* parent);

  // The live app model's instance (which C++ keeps owning); null without a model.
  static Tour* create(QQmlEngine*, QJSEngine*);

  bool scrolledToEnd() const { return scrolledToEnd_; }
  void setScrolledToEnd(bool toEnd);
  std::optional<QPointF> anchor() const { return anchor_; }
  void setAnchor(std::optional<QPointF> anchor);
  QVariant anchorValue() const;
  // Anything but a point clears the anchor.
  void setAnchorValue(const QVariant& anchor);

 signals:
  void scrolledToEndChanged();
  void anchorChanged();

 private:
  bool scrolledToEnd_ = false;
  std::optional<QPointF> anchor_;
};

}  // namespace vellamor
