// The app's standard preferences file as the core's UserDefaults: what the support prompt
// counts into. It is the standard file even when VELLAMOR_WORKSPACE moves the window's own
// choices to a separate suite, so engagement counted on any workspace is the user's.
//
// Main thread only, like the preferences store it wraps.
#pragma once

#include <QSettings>

#include <optional>
#include <string>
#include <string_view>

#include "kit/engagement/UserDefaults.h"

namespace vellamor {

// A QSettings store seen as text values; writes reach the file at once.
class SettingsUserDefaults final : public UserDefaults {
 public:
  explicit SettingsUserDefaults(QSettings& settings) : settings_(settings) {}

  std::optional<std::string> read(std::string_view key) const override;
  void write(std::string_view key, const std::string& value) override;

 private:
  QSettings& settings_;
};

// The process's standard preferences file, opened on first use.
UserDefaults& standardUserDefaults();

}  // namespace vellamor
