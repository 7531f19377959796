// VellamorPreferences: the stored preferences of the window — the theme and the
// appearance, and later the sidebar's folded groups — kept in an INI file under
// $XDG_CONFIG_HOME.
//
// The store is the standard preferences file, "Vellamor/<bundle id>.ini", except when the
// environment holds VELLAMOR_WORKSPACE (any value, the empty text too): then it is the
// separate suite "Vellamor/<bundle id>.workspace-test.ini", so that runs on another
// workspace never change the user's own choices. When that suite cannot be opened for
// writing the standard file is used. The store is opened once, on first use, and kept for
// the life of the process; use it from the main thread.
//
// As a QML singleton the object reads and writes the two look choices and tells views
// when this process changes them.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QProcessEnvironment>
#include <QSettings>
#include <QString>

#include <memory>

#include "ui/theme/VellamorTheme.h"

class QQmlEngine;
class QJSEngine;

namespace vellamor {

class VellamorPreferences : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

  // The parsed choices: unknown or missing stored texts read as afterhours and system.
  // Writing stores the raw value.
  Q_PROPERTY(
      vellamor::VellamorThemes::Value theme READ theme WRITE setTheme NOTIFY themeChanged FINAL)
  Q_PROPERTY(vellamor::VellamorAppearances::Value appearance READ appearance WRITE setAppearance
                 NOTIFY appearanceChanged FINAL)

 public:
  static constexpr const char* themeKey = "theme";
  static constexpr const char* appearanceKey = "appearance";

  // The file of the standard preferences (shared with the command-line modes, see
  // preferencesFile in kit/platform/Paths.h) and of the separate suite, under
  // `configFolder`.
  static QString standardPath(const QString& configFolder);
  static QString suitePath(const QString& configFolder);
  // The configuration folder of this user: $XDG_CONFIG_HOME when absolute, else ~/.config.
  static QString configFolder();

  // Opens the store the environment selects (see above).
  static std::unique_ptr<QSettings> openStore(const QProcessEnvironment& environment,
                                              const QString& configFolder);
  // The process's store, opened on first use from the process environment.
  static QSettings& store();

  // The one instance QML and C++ share.
  static VellamorPreferences* instance();
  static VellamorPreferences* create(QQmlEngine*, QJSEngine*);

  VellamorTheme theme() const;
  void setTheme(VellamorTheme theme);
  VellamorAppearance appearance() const;
  void setAppearance(VellamorAppearance appearance);

 signals:
  void themeChanged();
  void appearanceChanged();

 private:
  // Not default-constructible on purpose: Qt 6.4 would build the QML singleton with a
  // default constructor instead of create(), a second object whose signals the views
  // follow while the settings write through instance().
  explicit VellamorPreferences(QObject* parent) : QObject(parent) {}
};

}  // namespace vellamor
