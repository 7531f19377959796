// What the page frame (ScreenScaffold) derives from the app model: the identity of its
// scroll view, which changes — and so rebuilds the scroll view at its new start — exactly
// when the scroll-to-end flag or the anchor's vertical coordinate changes.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QVariant>

#include <optional>
#include <string>

namespace vellamor {

// "true" or "false", then the anchor's vertical coordinate when there is one, in its
// shortest decimal form with at least one fraction digit: false and 0.4 give "false0.4",
// true and 1 give "true1.0", false without anchor "false".
std::string scrollIdentity(bool scrolledToEnd, std::optional<double> anchorY);

class PageFrame : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using QObject::QObject;

  // `anchor` is a point (its y is used) or undefined.
  Q_INVOKABLE QString scrollIdentity(bool scrolledToEnd, const QVariant& anchor) const;
};

}  // namespace vellamor
