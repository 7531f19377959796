/*
 * Wraps the free theme functions and constant lists for QML, converting their text to QString and
 * their enumeration values to variants.
 */
#include "ui/theme/Themes.h"

#include "ui/base/QtText.h"
#include "ui/theme/Contrast.h"

namespace vellamor {

QVariantList Themes::themeList() const {
  QVariantList list;
  for (VellamorTheme theme : allThemes) list.append(QVariant::fromValue(theme));
  return list;
}

QVariantList Themes::appearanceList() const {
  QVariantList list;
  for (VellamorAppearance appearance : allAppearances) list.append(QVariant::fromValue(appearance));
  return list;
}

// The `vellamor::` qualifier is needed: inside the class, plain `title` would find this member
// instead of the free function.
QString Themes::title(VellamorTheme theme) const { return qText(vellamor::title(theme)); }
QString Themes::blurb(VellamorTheme theme) const { return qText(vellamor::blurb(theme)); }
QString Themes::appIconName(VellamorTheme theme) const {
  return qText(vellamor::appIconName(theme).value_or(std::string_view()));
}
QString Themes::rawValue(VellamorTheme theme) const { return qText(vellamor::rawValue(theme)); }
QString Themes::appearanceTitle(VellamorAppearance appearance) const {
  return qText(vellamor::title(appearance));
}

// Black on white gives (1 + 0.05) / (0 + 0.05) = 21; alpha is ignored, so blend translucent
// colours first.
double Themes::contrast(const QColor& a, const QColor& b) const { return Contrast::ratio(a, b); }

}  // namespace vellamor
