// The user's two look choices: the theme (VellamorTheme) and the appearance
// (VellamorAppearance), each stored as a raw text preference ("theme", "appearance").
//
// Both enumerations are exposed to QML through their holder gadgets, where case names must
// begin with an upper-case letter (VellamorTheme.Almanac); the stored raw values are the
// lower-case texts below. All functions are pure and may be called from any thread.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QString>
#include <QVariant>

#include <array>
#include <optional>
#include <string_view>

namespace vellamor {

namespace VellamorThemes {
Q_NAMESPACE
QML_NAMED_ELEMENT(VellamorTheme)

// Numbered for storage order; the settings' theme picker lists them in this order.
enum class Value { Afterhours, Evergreen, Almanac };
Q_ENUM_NS(Value)
}  // namespace VellamorThemes
using VellamorTheme = VellamorThemes::Value;

namespace VellamorAppearances {
Q_NAMESPACE
QML_NAMED_ELEMENT(VellamorAppearance)

enum class Value { System, Light, Dark };
Q_ENUM_NS(Value)
}  // namespace VellamorAppearances
using VellamorAppearance = VellamorAppearances::Value;

// Every case in declared order.
inline constexpr std::array<VellamorTheme, 3> allThemes = {
    VellamorTheme::Afterhours, VellamorTheme::Evergreen, VellamorTheme::Almanac};
inline constexpr std::array<VellamorAppearance, 3> allAppearances = {
    VellamorAppearance::System, VellamorAppearance::Light, VellamorAppearance::Dark};

// "afterhours", "evergreen", "almanac".
std::string_view rawValue(VellamorTheme theme) noexcept;
// "Afterhours", …
std::string_view title(VellamorTheme theme) noexcept;
// One line describing the theme in the picker.
std::string_view blurb(VellamorTheme theme) noexcept;
// The alternate application icon; nothing for afterhours, which keeps the default icon.
std::optional<std::string_view> appIconName(VellamorTheme theme) noexcept;

// The theme whose raw value equals the text exactly (case counts), or nothing.
std::optional<VellamorTheme> themeFromRaw(std::string_view raw) noexcept;
// The theme a stored preference names: the text "evergreen" or "almanac" gives that theme;
// anything else (absent, not text, "afterhours", unknown text) gives afterhours.
VellamorTheme themeFromStoredValue(const QVariant& stored) noexcept;

// "system", "light", "dark".
std::string_view rawValue(VellamorAppearance appearance) noexcept;
// "Match System", "Light", "Dark".
std::string_view title(VellamorAppearance appearance) noexcept;
std::optional<VellamorAppearance> appearanceFromRaw(std::string_view raw) noexcept;
// The appearance a stored preference names; anything but exactly "light" or "dark" counts
// as system.
VellamorAppearance appearanceFromStoredValue(const QVariant& stored) noexcept;

// The colour scheme an appearance forces: nothing for system, else dark or not.
std::optional<bool> forcedDark(VellamorAppearance appearance) noexcept;
// Whether the window draws dark: the forced scheme, or the system's for system.
bool drawsDark(VellamorAppearance appearance, bool systemDark) noexcept;

}  // namespace vellamor
