// SystemAppearance: whether the desktop is in dark mode, as far as Qt 6.4 can tell — the
// application palette's window colour being dark — followed live when the desktop changes
// the palette.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>

class QQmlEngine;
class QJSEngine;

namespace vellamor {

class SystemAppearance : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

  Q_PROPERTY(bool dark READ dark NOTIFY darkChanged FINAL)

 public:
  static SystemAppearance* instance();
  static SystemAppearance* create(QQmlEngine*, QJSEngine*);

  bool dark() const { return dark_; }

 signals:
  void darkChanged();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  SystemAppearance();
  static bool paletteIsDark();
  bool dark_ = false;
};

}  // namespace vellamor
