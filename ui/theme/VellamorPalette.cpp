/*
 * Turns a theme and a dark flag into colours, fonts, spacing and radii. Base colours come from two
 * constant tables indexed by theme, then by light or dark, then by role or category slot, and the
 * accessors wrap the packed values as QColor. A second layer passes those colours through
 * Contrast, with the grounds they will lie on and a colour to move towards, so that text and marks
 * stay legible. The Qt palette is assembled from both layers. Type and spacing are chosen by
 * switching on the theme alone. Nothing is cached or modified, so calls may come in any order.
 */
#include "ui/theme/VellamorPalette.h"

#include "ui/theme/Contrast.h"
#include "ui/theme/Fonts.h"

namespace vellamor {

namespace {

using Roles = std::array<std::uint32_t, VellamorPalette::roleCount>;
using Categories = std::array<std::uint32_t, VellamorPalette::categoryCount>;

// [theme][dark]; roles in VellamorPalette::Role order: accent, onAccent, text, secondaryText,
// line, positive, negative, background, surface, contentBackground.
constexpr Roles roleTable[3][2] = {
    // afterhours
    {{0x5B3DF0, 0xFFFFFF, 0x14132B, 0x66657F, 0xE1DFF0, 0x3C8500, 0xDB2350, 0xF2F1FB, 0xF5F4FC,
      0xFFFFFF},
     {0x8A6BFF, 0xFFFFFF, 0xF2F2FA, 0x9092AC, 0x272A3F, 0xB6F24A, 0xFF5C7A, 0x12131F, 0x191B2B,
      0x0D0E17}},
    // evergreen: accent and positive are the same pair
    {{0x17805E, 0xFFFFFF, 0x14201B, 0x5F6E67, 0xE1E6E3, 0x17805E, 0xC8442E, 0xF2F5F3, 0xF6F8F7,
      0xFFFFFF},
     {0x3DD6A0, 0x06241A, 0xEEF3F0, 0x96A49D, 0x28322D, 0x3DD6A0, 0xFF7A66, 0x161C19, 0x1B2320,
      0x101513}},
    // almanac
    {{0xB4532A, 0xFFF8EC, 0x211D17, 0x756B5C, 0xDCD2BD, 0x4F6B3A, 0x9B2C2C, 0xF1EADA, 0xFFFDF6,
      0xFAF6EC},
     {0xE38B5E, 0x2A150B, 0xF3ECDD, 0xAEA391, 0x3B352C, 0xA5C487, 0xEC8080, 0x221E1A, 0x27221D,
      0x1B1815}},
};

// Index 0 of every list is the theme's accent.
constexpr Categories categoryTable[3][2] = {
    {{0x5B3DF0, 0x5FA800, 0x0E9AC2, 0xE07A10, 0xDB2350, 0xA3A2B8},
     {0x8A6BFF, 0xB6F24A, 0x35C9F0, 0xFF9F43, 0xFF5C7A, 0x5B5E78}},
    {{0x17805E, 0x2F6FDE, 0xD98A1F, 0x8A5BD6, 0xD4577A, 0x98A49F},
     {0x3DD6A0, 0x6AA3FF, 0xF2B25C, 0xB08CF5, 0xF283A3, 0x6F7C76}},
    {{0xB4532A, 0x4F6B3A, 0xC0902A, 0x3F5F7A, 0x8A4A6B, 0xA39A88},
     {0xE38B5E, 0xA5C487, 0xE3BD5E, 0x86A9C7, 0xC58BAA, 0x7D7466}},
};

// The numbers returned are the row order of roleTable and categoryTable, so a new theme needs a
// case here and a row at the same place in both.
int themeIndex(VellamorTheme theme) {
  switch (theme) {
    case VellamorTheme::Afterhours:
      return 0;
    case VellamorTheme::Evergreen:
      return 1;
    case VellamorTheme::Almanac:
      return 2;
  }
  // Reached only by a value outside the declared cases; it reads row 0 instead of indexing past
  // the tables.
  return 0;
}

}  // namespace

// The role's declared position is the column: evergreen, dark, accent reads roleTable[1][1][0],
// 0x3DD6A0. The cast is not range-checked, so a role must be one of the declared ones. When adding
// a role, extend roleCount and every row together, because a row left short still compiles and its
// missing entry reads as 0x000000.
std::uint32_t VellamorPalette::rgb(Role role) const noexcept {
  return roleTable[themeIndex(theme_)][dark_ ? 1 : 0][static_cast<std::size_t>(role)];
}

// The reference points into a constant table, so it stays valid after the palette that returned it
// is gone.
const std::array<std::uint32_t, VellamorPalette::categoryCount>& VellamorPalette::categoryRGB()
    const noexcept {
  return categoryTable[themeIndex(theme_)][dark_ ? 1 : 0];
}

QList<QColor> VellamorPalette::categoryColors() const {
  QList<QColor> colors;
  for (std::uint32_t value : categoryRGB()) colors.append(colorFromHex(value));
  return colors;
}

int VellamorPalette::categorySlot(qint64 index) noexcept {
  // Truncating remainder first (it takes the index's sign), then folded up.
  const qint64 remainder = index % categoryCount;
  // For −8 the remainder is −2, and (−2 + 6) % 6 gives 4; for 8 it is 2, and (2 + 6) % 6 gives 2
  // again. Adding only after the first remainder keeps the sum small, so even the largest index
  // cannot overflow.
  return static_cast<int>((remainder + categoryCount) % categoryCount);
}

QColor VellamorPalette::category(qint64 index) const {
  return colorFromHex(categoryRGB()[static_cast<std::size_t>(categorySlot(index))]);
}

// The numbers are slots in the category table, not positions in AccountGroup, so reordering the
// enumeration leaves the colours unchanged.
int VellamorPalette::groupColorIndex(AccountGroup group) noexcept {
  switch (group) {
    case AccountGroup::cash:
      return 1;
    case AccountGroup::credit:
      return 4;
    case AccountGroup::investments:
      return 0;
    case AccountGroup::loans:
      return 3;
    case AccountGroup::other:
      return 2;
  }
  return 2;
}

// The number is checked before it indexes the case list, so −1 becomes other, then slot 2, which
// is 0x0E9AC2 in light afterhours.
QColor VellamorPalette::groupColor(int group) const {
  const auto groups = allCases<AccountGroup>();
  if (group < 0 || static_cast<std::size_t>(group) >= groups.size()) {
    return groupColor(AccountGroup::other);
  }
  return groupColor(groups[static_cast<std::size_t>(group)]);
}

QColor VellamorPalette::toneColor(MoneyTone tone) const {
  switch (tone) {
    case MoneyTone::Text:
      return text();
    case MoneyTone::Positive:
      return positive();
    case MoneyTone::Negative:
      return negative();
  }
  return text();
}

// All three page grounds are passed together because the caller does not say which one the colour
// will be drawn on.
QColor VellamorPalette::readable(const QColor& color) const {
  return Contrast::legible(color, {background(), surface(), contentBackground()}, text());
}

QColor VellamorPalette::readableOn(const QColor& color, const QColor& ground) const {
  // With a single known ground, the text colour may be the wrong direction, for instance on a fill
  // close to it. The ratios decide, and a tie goes to the text colour.
  const QColor target =
      Contrast::ratio(text(), ground) >= Contrast::ratio(contentBackground(), ground)
          ? text()
          : contentBackground();
  return Contrast::legible(color, {ground}, target);
}

// Here the foreground stays fixed and the fill moves. A light foreground such as white sends the
// fill towards black, while evergreen dark's onAccent, 0x06241A, sends it towards white.
QColor VellamorPalette::legibleFill(const QColor& fill, const QColor& foreground) const {
  const QColor black = QColor::fromRgb(0, 0, 0), white = QColor::fromRgb(255, 255, 255);
  const QColor target =
      Contrast::ratio(black, foreground) >= Contrast::ratio(white, foreground) ? black : white;
  return Contrast::legible(fill, {foreground}, target);
}

// Each ground is the category colour laid at tintOpacity over a page ground. They are mixed from
// the unadjusted colour, so the tint behind the tag must be drawn with category(index), not with
// the colour returned here.
QColor VellamorPalette::tagTone(qint64 index) const {
  const QColor tone = category(index);
  const double opacity = tintOpacity();
  return Contrast::legible(
      tone,
      {Contrast::over(tone, opacity, background()), Contrast::over(tone, opacity, surface()),
       Contrast::over(tone, opacity, contentBackground())},
      text());
}

QPalette VellamorPalette::qtPalette() const {
  // Adjusted against onAccent because HighlightedText below uses that same colour; change the two
  // together.
  const QColor highlight = legibleFill(accent(), onAccent());
  const std::pair<QPalette::ColorRole, QColor> roles[] = {
      {QPalette::Window, surface()},
      {QPalette::WindowText, text()},
      {QPalette::Base, surface()},
      {QPalette::AlternateBase, contentBackground()},
      {QPalette::Text, text()},
      {QPalette::Button, surface()},
      {QPalette::ButtonText, text()},
      {QPalette::BrightText, onAccent()},
      {QPalette::Highlight, highlight},
      {QPalette::HighlightedText, onAccent()},
      {QPalette::Link, readable(accent())},
      {QPalette::LinkVisited, readable(accent())},
      {QPalette::Light, surface()},
      {QPalette::Midlight, line()},
      {QPalette::Mid, line()},
      {QPalette::Dark, line()},
      {QPalette::Shadow, line()},
      {QPalette::PlaceholderText, readable(secondaryText())},
      {QPalette::ToolTipBase, surface()},
      {QPalette::ToolTipText, text()},
  };
  QPalette qt;
  for (const auto& [role, color] : roles) qt.setColor(QPalette::All, role, color);
  // Must follow the loop above: QPalette::All includes the Disabled group, so running that loop
  // later would overwrite these entries.
  for (const QPalette::ColorRole role :
       {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    qt.setColor(QPalette::Disabled, role, readable(secondaryText()));
  return qt;
}

// Only a value to pass on: numberFont does not apply it unless the caller hands it over as
// `tracking`.
qreal VellamorPalette::numberTracking() const noexcept {
  return theme_ == VellamorTheme::Afterhours ? -0.5 : 0.0;
}

qreal VellamorPalette::titleTracking() const noexcept {
  switch (theme_) {
    case VellamorTheme::Afterhours:
      return -0.6;
    case VellamorTheme::Evergreen:
      return -0.3;
    case VellamorTheme::Almanac:
      return -0.2;
  }
  return 0;
}

qreal VellamorPalette::cornerRadius() const noexcept {
  switch (theme_) {
    case VellamorTheme::Afterhours:
      return 14;
    case VellamorTheme::Evergreen:
      return 12;
    case VellamorTheme::Almanac:
      return 4;
  }
  return 14;
}

// The theme picks the design, while size and weight come from the caller. Only afterhours alters
// the weight, and only DemiBold; Bold, for example, passes through unchanged. A tracking of 0
// leaves the letter spacing as Fonts set it.
QFont VellamorPalette::numberFont(qreal size, int weight, qreal tracking) const {
  QFont font;
  switch (theme_) {
    case VellamorTheme::Afterhours:
      font = Fonts::font(Fonts::Design::monospaced, size,
                         weight == QFont::DemiBold ? QFont::Medium : weight);
      break;
    case VellamorTheme::Evergreen:
      font = Fonts::font(Fonts::Design::rounded, size, weight);
      break;
    case VellamorTheme::Almanac:
      font = Fonts::font(Fonts::Design::serif, size, weight);
      break;
  }
  if (tracking != 0) font.setLetterSpacing(QFont::AbsoluteSpacing, tracking);
  return font;
}

// The font carries no titleTracking; a caller that wants it adds it through withTracking.
QFont VellamorPalette::titleFont(qreal size) const {
  switch (theme_) {
    case VellamorTheme::Afterhours:
      return Fonts::font(Fonts::Design::standard, size, QFont::ExtraBold);
    case VellamorTheme::Evergreen:
      return Fonts::font(Fonts::Design::standard, size, QFont::Bold);
    case VellamorTheme::Almanac:
      return Fonts::font(Fonts::Design::serif, size, QFont::Medium);
  }
  return Fonts::font(Fonts::Design::standard, size, QFont::Bold);
}

QFont VellamorPalette::sectionFont() const {
  switch (theme_) {
    case VellamorTheme::Afterhours:
      return Fonts::font(Fonts::Design::standard, 11, QFont::Bold);
    case VellamorTheme::Evergreen:
      return Fonts::font(Fonts::Design::standard, 13, QFont::DemiBold);
    case VellamorTheme::Almanac:
      return Fonts::font(Fonts::Design::serif, 14, QFont::Normal, /*italic=*/true);
  }
  return Fonts::font(Fonts::Design::standard, 11, QFont::Bold);
}

QFont VellamorPalette::textFont(qreal size, int weight) const {
  return Fonts::font(Fonts::Design::standard, size, weight);
}

QFont VellamorPalette::serifFont(qreal size, int weight, bool italic) const {
  return Fonts::font(Fonts::Design::serif, size, weight, italic);
}

// Works on a copy, so the caller's font is unchanged. Unlike numberFont, it also sets a tracking
// of 0, replacing any spacing the font already had.
QFont VellamorPalette::withTracking(const QFont& font, qreal tracking) const {
  QFont result = font;
  result.setLetterSpacing(QFont::AbsoluteSpacing, tracking);
  return result;
}

}  // namespace vellamor
