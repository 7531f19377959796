/*
 * Derives a dark flag from the application palette and keeps it current through an event filter on
 * the application object, with one shared instance serving C++ and QML alike.
 */
#include "ui/theme/SystemAppearance.h"

#include <QEvent>
#include <QGuiApplication>
#include <QJSEngine>
#include <QPalette>

namespace vellamor {

SystemAppearance::SystemAppearance() : dark_(paletteIsDark()) {
  // The first call of instance() needs the application object; without it no filter is installed.
  if (qApp) qApp->installEventFilter(this);
}

SystemAppearance* SystemAppearance::instance() {
  static SystemAppearance* const shared = new SystemAppearance();
  return shared;
}

SystemAppearance* SystemAppearance::create(QQmlEngine*, QJSEngine*) {
  SystemAppearance* shared = instance();
  // Keeps the QML engine from deleting an object that the static pointer still refers to.
  QJSEngine::setObjectOwnership(shared, QJSEngine::CppOwnership);
  return shared;
}

bool SystemAppearance::paletteIsDark() {
  if (!qGuiApp) return false;
  const QColor window = QGuiApplication::palette().color(QPalette::Window);
  return window.lightnessF() < 0.5;
}

bool SystemAppearance::eventFilter(QObject* watched, QEvent* event) {
  if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange) {
    const bool now = paletteIsDark();
    // Signals only when lightness crosses 0.5: going from 0.2 to 0.3 changes nothing.
    if (now != dark_) {
      dark_ = now;
      emit darkChanged();
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace vellamor
