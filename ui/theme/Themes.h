// Themes: what QML needs of the themes beyond the palette it reads — building the palette of
// a given theme and appearance, and the names shown in the settings' pickers.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QVariantList>

#include "ui/theme/VellamorPalette.h"
#include "ui/theme/VellamorTheme.h"

namespace vellamor {

class Themes : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

  // Every theme and appearance in picker order, as their enumeration values.
  Q_PROPERTY(QVariantList allThemes READ themeList CONSTANT FINAL)
  Q_PROPERTY(QVariantList allAppearances READ appearanceList CONSTANT FINAL)
  // The palette of a view outside any themed root.
  Q_PROPERTY(vellamor::VellamorPalette defaultPalette READ defaultPalette CONSTANT FINAL)

 public:
  using QObject::QObject;

  QVariantList themeList() const;
  QVariantList appearanceList() const;
  VellamorPalette defaultPalette() const { return {}; }

  Q_INVOKABLE vellamor::VellamorPalette palette(vellamor::VellamorThemes::Value theme,
                                                bool dark) const {
    return {theme, dark};
  }
  // The palette the window draws with for a theme, an appearance and the system's mode.
  Q_INVOKABLE vellamor::VellamorPalette resolve(vellamor::VellamorThemes::Value theme,
                                                vellamor::VellamorAppearances::Value appearance,
                                                bool systemDark) const {
    return {theme, drawsDark(appearance, systemDark)};
  }

  Q_INVOKABLE QString title(vellamor::VellamorThemes::Value theme) const;
  Q_INVOKABLE QString blurb(vellamor::VellamorThemes::Value theme) const;
  // Empty for the theme that keeps the default application icon.
  Q_INVOKABLE QString appIconName(vellamor::VellamorThemes::Value theme) const;
  Q_INVOKABLE QString rawValue(vellamor::VellamorThemes::Value theme) const;
  Q_INVOKABLE QString appearanceTitle(vellamor::VellamorAppearances::Value appearance) const;
  // The contrast ratio of two colours (1 to 21), for checks of what views draw.
  Q_INVOKABLE double contrast(const QColor& a, const QColor& b) const;
};

}  // namespace vellamor
