/*
 * Adapts QSettings to the UserDefaults interface and picks, once per process, the store behind it:
 * the window's own when that already is the standard file, else a separate one.
 */
#include "ui/theme/StandardDefaults.h"

#include <memory>

#include "ui/theme/VellamorPreferences.h"

namespace vellamor {

namespace {

QString keyText(std::string_view key) {
  // A string_view need not end in a null, so its length is passed along.
  return QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()));
}

}  // namespace

std::optional<std::string> SettingsUserDefaults::read(std::string_view key) const {
  const QVariant value = settings_.value(keyText(key));
  // An invalid variant means the key is absent, which callers can tell from stored empty text.
  if (!value.isValid()) return std::nullopt;
  return value.toString().toStdString();
}

void SettingsUserDefaults::write(std::string_view key, const std::string& value) {
  settings_.setValue(keyText(key), QString::fromStdString(value));
  settings_.sync();
}

UserDefaults& standardUserDefaults() {
  static const std::unique_ptr<UserDefaults> defaults = [] {
    const QString path = VellamorPreferences::standardPath(VellamorPreferences::configFolder());
    QSettings& window = VellamorPreferences::store();
    // One object per file: the window's store when it is the standard file.
    if (window.fileName() == path) return std::make_unique<SettingsUserDefaults>(window);
    // Static because the wrapper keeps only a reference; finished before `defaults`, it is also
    // destroyed after it.
    static QSettings standard(path, QSettings::IniFormat);
    return std::make_unique<SettingsUserDefaults>(standard);
  }();
  return *defaults;
}

}  // namespace vellamor
