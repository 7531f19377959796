/*
 * Maps the theme and appearance choices to their stored texts, display texts and icon names, and
 * maps stored texts back. The way back searches the declared cases with rawValue, so each text is
 * written in one place. Stored values are parsed leniently, with anything unrecognised becoming
 * the default. A last step combines the appearance with the system's scheme to decide whether the
 * window draws dark.
 */
#include "ui/theme/VellamorTheme.h"

namespace vellamor {

// These texts are what the preferences hold. Changing one makes choices saved under the old text
// read as afterhours.
std::string_view rawValue(VellamorTheme theme) noexcept {
  switch (theme) {
    case VellamorTheme::Afterhours:
      return "afterhours";
    case VellamorTheme::Evergreen:
      return "evergreen";
    case VellamorTheme::Almanac:
      return "almanac";
  }
  return "afterhours";
}

std::string_view title(VellamorTheme theme) noexcept {
  switch (theme) {
    case VellamorTheme::Afterhours:
      return "Afterhours";
    case VellamorTheme::Evergreen:
      return "Evergreen";
    case VellamorTheme::Almanac:
      return "Almanac";
  }
  return "Afterhours";
}

std::string_view blurb(VellamorTheme theme) noexcept {
  switch (theme) {
    case VellamorTheme::Afterhours:
      return "Dark-first and vivid, with dense numbers";
    case VellamorTheme::Evergreen:
      return "Quiet and native; the charts carry the color";
    case VellamorTheme::Almanac:
      return "Warm and editorial, with serif figures";
  }
  // Unlike title, a value outside the declared cases gives an empty view, not the afterhours text.
  return {};
}

std::optional<std::string_view> appIconName(VellamorTheme theme) noexcept {
  switch (theme) {
    case VellamorTheme::Afterhours:
      return std::nullopt;
    case VellamorTheme::Evergreen:
      return "AppIcon-Evergreen";
    case VellamorTheme::Almanac:
      return "AppIcon-Almanac";
  }
  return std::nullopt;
}

std::optional<VellamorTheme> themeFromRaw(std::string_view raw) noexcept {
  // Searches allThemes, so a theme missing from that array is never recognised, even if rawValue
  // knows it.
  for (VellamorTheme theme : allThemes) {
    if (rawValue(theme) == raw) return theme;
  }
  return std::nullopt;
}

VellamorTheme themeFromStoredValue(const QVariant& stored) noexcept {
  // Only real text counts: a number or a list that happens to print as "almanac" does not.
  if (stored.typeId() != QMetaType::QString) return VellamorTheme::Afterhours;
  // Kept in a named variable because the string_view below only points into its bytes; the parsed
  // result is an enum value and does not depend on them.
  const QByteArray text = stored.toString().toUtf8();
  return themeFromRaw(std::string_view(text.constData(), static_cast<std::size_t>(text.size())))
      .value_or(VellamorTheme::Afterhours);
}

std::string_view rawValue(VellamorAppearance appearance) noexcept {
  switch (appearance) {
    case VellamorAppearance::System:
      return "system";
    case VellamorAppearance::Light:
      return "light";
    case VellamorAppearance::Dark:
      return "dark";
  }
  return "system";
}

std::string_view title(VellamorAppearance appearance) noexcept {
  switch (appearance) {
    case VellamorAppearance::System:
      return "Match System";
    case VellamorAppearance::Light:
      return "Light";
    case VellamorAppearance::Dark:
      return "Dark";
  }
  return "Match System";
}

std::optional<VellamorAppearance> appearanceFromRaw(std::string_view raw) noexcept {
  for (VellamorAppearance appearance : allAppearances) {
    if (rawValue(appearance) == raw) return appearance;
  }
  return std::nullopt;
}

// Parsed like the theme, with System as the default: "dark" gives Dark, while "Dark" or a stored
// boolean gives System.
VellamorAppearance appearanceFromStoredValue(const QVariant& stored) noexcept {
  if (stored.typeId() != QMetaType::QString) return VellamorAppearance::System;
  const QByteArray text = stored.toString().toUtf8();
  return appearanceFromRaw(
             std::string_view(text.constData(), static_cast<std::size_t>(text.size())))
      .value_or(VellamorAppearance::System);
}

std::optional<bool> forcedDark(VellamorAppearance appearance) noexcept {
  switch (appearance) {
    case VellamorAppearance::System:
      return std::nullopt;
    case VellamorAppearance::Light:
      return false;
    case VellamorAppearance::Dark:
      return true;
  }
  return std::nullopt;
}

bool drawsDark(VellamorAppearance appearance, bool systemDark) noexcept {
  // value_or tests whether a value is present, not whether it is true. Light therefore holds a
  // real false and stays light when systemDark is true; only System, which holds nothing, takes
  // systemDark.
  return forcedDark(appearance).value_or(systemDark);
}

}  // namespace vellamor
