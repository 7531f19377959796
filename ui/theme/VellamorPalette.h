// VellamorPalette: everything a view draws with — colours, type styles, letter spacing and
// corner radii — as a pure function of two inputs, the theme and whether the dark variant
// is drawn. Nothing else configures it; every value is a constant of the kit.
//
// A small copyable value (a QML value type); views read the one installed above them
// through the `Vellamor.palette` attached property (VellamorEnvironment.h). Colours are
// opaque sRGB. Every member may be called from any thread.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QFont>
#include <QList>
#include <QPalette>

#include <array>
#include <cstdint>

#include "kit/model/Enums.h"
#include "ui/theme/VellamorTheme.h"

namespace vellamor {

// The colour of a 0xRRGGBB value; bits above 23 are ignored.
inline QColor colorFromHex(std::uint32_t rgb) {
  return QColor::fromRgb((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

// Which colour an amount takes (money text, rows).
namespace MoneyTones {
Q_NAMESPACE
QML_NAMED_ELEMENT(MoneyTone)

enum class Value { Text, Positive, Negative };
Q_ENUM_NS(Value)
}  // namespace MoneyTones
using MoneyTone = MoneyTones::Value;

class VellamorPalette {
  Q_GADGET
  QML_VALUE_TYPE(vellamorPalette)

  Q_PROPERTY(vellamor::VellamorThemes::Value theme READ theme CONSTANT FINAL)
  Q_PROPERTY(bool dark READ dark CONSTANT FINAL)
  Q_PROPERTY(bool isAlmanac READ isAlmanac CONSTANT FINAL)
  Q_PROPERTY(bool fillsSelection READ fillsSelection CONSTANT FINAL)

  Q_PROPERTY(QColor accent READ accent CONSTANT FINAL)
  Q_PROPERTY(QColor onAccent READ onAccent CONSTANT FINAL)
  Q_PROPERTY(QColor text READ text CONSTANT FINAL)
  Q_PROPERTY(QColor secondaryText READ secondaryText CONSTANT FINAL)
  Q_PROPERTY(QColor line READ line CONSTANT FINAL)
  Q_PROPERTY(QColor positive READ positive CONSTANT FINAL)
  Q_PROPERTY(QColor negative READ negative CONSTANT FINAL)
  Q_PROPERTY(QColor background READ background CONSTANT FINAL)
  Q_PROPERTY(QColor surface READ surface CONSTANT FINAL)
  Q_PROPERTY(QColor contentBackground READ contentBackground CONSTANT FINAL)
  Q_PROPERTY(QList<QColor> categoryColors READ categoryColors CONSTANT FINAL)
  Q_PROPERTY(QColor focusRing READ focusRing CONSTANT FINAL)

  Q_PROPERTY(qreal numberTracking READ numberTracking CONSTANT FINAL)
  Q_PROPERTY(qreal titleTracking READ titleTracking CONSTANT FINAL)
  Q_PROPERTY(qreal cornerRadius READ cornerRadius CONSTANT FINAL)
  Q_PROPERTY(qreal tintOpacity READ tintOpacity CONSTANT FINAL)
  Q_PROPERTY(QFont sectionFont READ sectionFont CONSTANT FINAL)

  // The names the screens use for the same roles.
  Q_PROPERTY(QColor accentText READ onAccent CONSTANT FINAL)
  Q_PROPERTY(QColor muted READ secondaryText CONSTANT FINAL)
  Q_PROPERTY(QColor card READ surface CONSTANT FINAL)
  Q_PROPERTY(QColor canvas READ contentBackground CONSTANT FINAL)
  Q_PROPERTY(QColor sidebar READ background CONSTANT FINAL)
  Q_PROPERTY(QColor gain READ positive CONSTANT FINAL)
  Q_PROPERTY(QColor loss READ negative CONSTANT FINAL)
  Q_PROPERTY(qreal cardRadius READ cornerRadius CONSTANT FINAL)
  Q_PROPERTY(qreal figureTracking READ numberTracking CONSTANT FINAL)

 public:
  // The colour roles, in the order of the tables.
  enum class Role {
    accent,
    onAccent,
    text,
    secondaryText,
    line,
    positive,
    negative,
    background,
    surface,
    contentBackground,
  };
  static constexpr int roleCount = 10;
  static constexpr int categoryCount = 6;

  // The palette outside any themed root: afterhours, dark.
  constexpr VellamorPalette() = default;
  constexpr VellamorPalette(VellamorTheme theme, bool dark) : theme_(theme), dark_(dark) {}

  VellamorTheme theme() const noexcept { return theme_; }
  bool dark() const noexcept { return dark_; }
  bool isAlmanac() const noexcept { return theme_ == VellamorTheme::Almanac; }
  // Selected navigation items sit on a filled tile (afterhours, almanac).
  bool fillsSelection() const noexcept { return theme_ != VellamorTheme::Evergreen; }

  // The 0xRRGGBB value of a role; the colour accessors below wrap it.
  std::uint32_t rgb(Role role) const noexcept;
  QColor color(Role role) const { return colorFromHex(rgb(role)); }

  QColor accent() const { return color(Role::accent); }
  QColor onAccent() const { return color(Role::onAccent); }
  QColor text() const { return color(Role::text); }
  QColor secondaryText() const { return color(Role::secondaryText); }
  QColor line() const { return color(Role::line); }
  QColor positive() const { return color(Role::positive); }
  QColor negative() const { return color(Role::negative); }
  QColor background() const { return color(Role::background); }
  QColor surface() const { return color(Role::surface); }
  QColor contentBackground() const { return color(Role::contentBackground); }

  // The theme's six category colours as 0xRRGGBB, index 0 to 5.
  const std::array<std::uint32_t, categoryCount>& categoryRGB() const noexcept;
  QList<QColor> categoryColors() const;
  // Any integer index folded into 0 … 5 (−1 gives 5, 13 gives 1).
  static int categorySlot(qint64 index) noexcept;
  Q_INVOKABLE QColor category(qint64 index) const;
  Q_INVOKABLE QColor color(qint64 index) const { return category(index); }

  // The category colour index of an account group: cash 1, credit 4, investments 0,
  // loans 3, other 2.
  static int groupColorIndex(AccountGroup group) noexcept;
  QColor groupColor(AccountGroup group) const { return category(groupColorIndex(group)); }
  // QML passes the group as its number in AccountGroup's declared order; out of range
  // counts as other.
  Q_INVOKABLE QColor groupColor(int group) const;

  // Positive for an amount above zero, the text colour for zero and below.
  static MoneyTone amountTone(int signum) noexcept {
    return signum > 0 ? MoneyTone::Positive : MoneyTone::Text;
  }
  QColor amountColor(int signum) const { return toneColor(amountTone(signum)); }
  Q_INVOKABLE QColor toneColor(vellamor::MoneyTones::Value tone) const;

  // Legibility. The tables are kept as designed; where a colour drawn as text or as a mark
  // that carries meaning falls short of 4.5:1 against what lies behind it, these give the
  // nearest colour that reaches it (the colour itself when it already does).
  //
  // `color` on any of the page grounds (background, surface, contentBackground), moved
  // towards the text colour.
  Q_INVOKABLE QColor readable(const QColor& color) const;
  // `color` on `ground`, moved towards whichever of the text and content colours stands
  // further from the ground.
  Q_INVOKABLE QColor readableOn(const QColor& color, const QColor& ground) const;
  // The ring around the control that has the keyboard focus and the border of a focused
  // field: the accent, legible on every page ground.
  QColor focusRing() const { return readable(accent()); }
  // A fill behind `foreground`, moved towards black or white, whichever stands further
  // from the foreground.
  Q_INVOKABLE QColor legibleFill(const QColor& fill, const QColor& foreground) const;
  // The text and mark colour of a category tag: the category colour, legible on the tag's
  // own tint of it (0.14 light, 0.2 dark) over any page ground.
  Q_INVOKABLE QColor tagTone(qint64 index) const;
  // The opacity of a category's tint behind its tag or badge.
  qreal tintOpacity() const noexcept { return dark_ ? 0.2 : 0.14; }

  // The colours in Qt's own roles, for what Qt draws by itself: Qt Quick Controls (menus,
  // tooltips, scroll bars, text selection) and Qt's widget dialogs. Disabled text takes
  // the secondary text colour.
  QPalette qtPalette() const;

  // Letter spacing in points (as logical pixels).
  qreal numberTracking() const noexcept;
  qreal titleTracking() const noexcept;
  // Panels and cards.
  qreal cornerRadius() const noexcept;

  // Figures and money: monospaced in afterhours (semibold asked becomes medium), rounded in
  // evergreen, serif in almanac. The font's digits are all of one width. `tracking` is
  // the letter spacing to draw with (numberTracking for amounts).
  Q_INVOKABLE QFont numberFont(qreal size, int weight, qreal tracking = 0) const;
  Q_INVOKABLE QFont figure(qreal size, int weight, qreal tracking = 0) const {
    return numberFont(size, weight, tracking);
  }
  // Headlines: heavy default design, bold default design, medium serif.
  Q_INVOKABLE QFont titleFont(qreal size) const;
  Q_INVOKABLE QFont title(qreal size) const { return titleFont(size); }
  // Section headers: bold 11, semibold 13, regular 14 serif italic.
  QFont sectionFont() const;
  // Theme-independent text in the default design.
  Q_INVOKABLE QFont textFont(qreal size, int weight) const;
  // Theme-independent text in the serif design.
  Q_INVOKABLE QFont serifFont(qreal size, int weight, bool italic = false) const;
  // `font` drawn with `tracking` points of letter spacing.
  Q_INVOKABLE QFont withTracking(const QFont& font, qreal tracking) const;

  friend bool operator==(const VellamorPalette&, const VellamorPalette&) = default;

 private:
  VellamorTheme theme_ = VellamorTheme::Afterhours;
  bool dark_ = true;
};

}  // namespace vellamor
