/*
 * Chooses an INI file, keeps one QSettings open on it, and reads and writes the theme and
 * appearance through it. The environment and configuration folder are consulted only when store()
 * first runs, so later changes to either have no effect. The getters parse the store on each call
 * instead of keeping a copy, and the setters write, sync, then signal if the parsed choice
 * changed. C++ and QML share a single object, so a signal reaches listeners on both sides.
 */
#include "ui/theme/VellamorPreferences.h"

#include <QDir>
#include <QJSEngine>
#include <QStandardPaths>

#include <filesystem>
#include <optional>

#include "AppInfo.h"
#include "kit/platform/Paths.h"

namespace vellamor {

namespace {

QString bundleIdentifier() { return QString::fromUtf8(AppInfo::bundleIdentifier); }

// Both tests are needed: status() reports a file that could not be accessed or parsed,
// isWritable() one that reads well but cannot be saved.
bool usable(const QSettings& settings) {
  return settings.status() == QSettings::NoError && settings.isWritable();
}

}  // namespace

QString VellamorPreferences::standardPath(const QString& configFolder) {
  // The file the command-line modes use too.
  return QString::fromStdString(preferencesFile(configFolder.toStdString()).string());
}

QString VellamorPreferences::suitePath(const QString& configFolder) {
  return QDir(configFolder)
      .filePath(QStringLiteral("Vellamor/") + bundleIdentifier() +
                QStringLiteral(".workspace-test.ini"));
}

QString VellamorPreferences::configFolder() {
  // The qualified name reaches the free function, which this member of the same name would
  // otherwise hide.
  if (const std::optional<std::filesystem::path> folder = vellamor::configFolder())
    return QString::fromStdString(folder->string());
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

std::unique_ptr<QSettings> VellamorPreferences::openStore(const QProcessEnvironment& environment,
                                                          const QString& configFolder) {
  if (environment.contains(QStringLiteral("VELLAMOR_WORKSPACE"))) {
    auto suite = std::make_unique<QSettings>(suitePath(configFolder), QSettings::IniFormat);
    if (usable(*suite)) return suite;
  }
  // Also reached when the suite is unusable. This file is not tested in turn, so the caller always
  // gets a store object.
  return std::make_unique<QSettings>(standardPath(configFolder), QSettings::IniFormat);
}

QSettings& VellamorPreferences::store() {
  // A function-local static: built exactly once even when first asked from two threads.
  static const std::unique_ptr<QSettings> settings =
      openStore(QProcessEnvironment::systemEnvironment(), configFolder());
  return *settings;
}

VellamorPreferences* VellamorPreferences::instance() {
  static VellamorPreferences* const shared = new VellamorPreferences(nullptr);
  return shared;
}

VellamorPreferences* VellamorPreferences::create(QQmlEngine*, QJSEngine*) {
  VellamorPreferences* shared = instance();
  // Without this the QML engine would own the object and could delete it while C++ still uses it.
  QJSEngine::setObjectOwnership(shared, QJSEngine::CppOwnership);
  return shared;
}

VellamorTheme VellamorPreferences::theme() const {
  return themeFromStoredValue(store().value(QLatin1String(themeKey)));
}

void VellamorPreferences::setTheme(VellamorTheme theme) {
  const QString raw =
      QString::fromLatin1(rawValue(theme).data(), static_cast<qsizetype>(rawValue(theme).size()));
  // Must be read before setValue, since theme() reads the live store. Parsed values are compared:
  // choosing Afterhours over an unknown stored text rewrites the text but emits nothing.
  const VellamorTheme before = this->theme();
  store().setValue(QLatin1String(themeKey), raw);
  store().sync();
  if (before != theme) emit themeChanged();
}

VellamorAppearance VellamorPreferences::appearance() const {
  return appearanceFromStoredValue(store().value(QLatin1String(appearanceKey)));
}

void VellamorPreferences::setAppearance(VellamorAppearance appearance) {
  const QString raw = QString::fromLatin1(rawValue(appearance).data(),
                                          static_cast<qsizetype>(rawValue(appearance).size()));
  // The same order as in setTheme. With no stored key this reads as System, so choosing System
  // stores "system" without a signal.
  const VellamorAppearance before = this->appearance();
  store().setValue(QLatin1String(appearanceKey), raw);
  store().sync();
  if (before != appearance) emit appearanceChanged();
}

}  // namespace vellamor
