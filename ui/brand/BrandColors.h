// BrandColors: the colour of an account's badge. An account whose institution or name
// mentions one of 47 known banks, card issuers or brokers takes that brand's colour; any
// other takes one of the theme's category colours chosen by a stable hash of its text, so
// one account keeps one colour across launches.
//
// Pure functions of their arguments; safe from any thread. The table is fixed.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QObject>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "kit/model/Account.h"
#include "ui/theme/VellamorPalette.h"

namespace vellamor::BrandColors {

struct Brand {
  std::string_view keyword;  // lower case
  std::uint32_t rgb;         // 0xRRGGBB
};

// The brands in checking order: the first match wins, and a keyword that contains an
// earlier, shorter one ("citizens", "citi") comes first.
std::span<const Brand> table() noexcept;

// The colour of the first brand whose keyword occurs anywhere in the lower-cased text.
std::optional<std::uint32_t> brandRGB(std::string_view text);
std::optional<QColor> brandColor(std::string_view text);

// `start` plus the sum of the text's Unicode scalar values (ill-formed UTF-8 counts as
// U+FFFD), wrapping on overflow.
std::int64_t nameHash(std::int64_t start, std::string_view text) noexcept;

// The category index of the hashed fallback: nameHash(0, text) mod 5, so 0 … 4.
int fallbackIndex(std::string_view text) noexcept;

// The brand of the name, else the palette's category colour at fallbackIndex(name).
QColor colorForName(std::string_view name, const VellamorPalette& palette);

// The badge colour of an account: the brand of its institution, else of its name, else of
// institution and name joined without a separator (a keyword may straddle the seam), else
// the category colour at fallbackIndex of the joined text as stored (letter case counts).
QColor color(std::string_view institution, std::string_view name, const VellamorPalette& palette);
QColor color(const Account& account, const VellamorPalette& palette);

}  // namespace vellamor::BrandColors

namespace vellamor {

// The brand colours for QML, which knows accounts by their institution and name.
class BrandColorsObject : public QObject {
  Q_OBJECT
  QML_NAMED_ELEMENT(BrandColors)
  QML_SINGLETON

 public:
  using QObject::QObject;

  // The brand's colour, or undefined when no brand matches.
  Q_INVOKABLE QVariant brandColor(const QString& text) const;
  Q_INVOKABLE QColor colorForName(const QString& name,
                                  const vellamor::VellamorPalette& palette) const;
  Q_INVOKABLE QColor color(const QString& institution, const QString& name,
                           const vellamor::VellamorPalette& palette) const;
};

}  // namespace vellamor
