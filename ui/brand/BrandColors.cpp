/*
 * Finds a badge colour by searching a fixed keyword table, then falls back to a palette category
 * picked by hashing the text. Only the keyword search lower-cases its input; the hash reads the
 * text as given. The string_view functions hold the logic, and the QObject methods at the end
 * convert QString to UTF-8 and forward to them. Nothing is stored between calls, so equal text and
 * palette give an equal colour.
 */
#include "ui/brand/BrandColors.h"

#include <unicode/utf8.h>

#include <array>
#include <string>

#include "kit/base/UnicodeText.h"

namespace vellamor::BrandColors {

namespace {

// The declared size must equal the number of entries. A missing entry would be value-initialised
// with an empty keyword, which find() reports in every text, so everything unmatched until then
// would turn black.
constexpr std::array<Brand, 47> brands = {{
    {"bank of america", 0xE31837},
    {"bofa", 0xE31837},
    {"merrill", 0x0060A9},
    {"chase", 0x117ACA},
    {"jpmorgan", 0x117ACA},
    {"fidelity", 0x4AA74A},
    {"wells fargo", 0xD71E28},
    {"citizens", 0x008555},
    {"citi", 0x056DAE},
    {"capital one", 0xD03027},
    {"american express", 0x006FCF},
    {"amex", 0x006FCF},
    {"discover", 0xFF6000},
    {"schwab", 0x00A0DF},
    {"vanguard", 0x96151D},
    {"u.s. bank", 0x0C2074},
    {"us bank", 0x0C2074},
    {"pnc", 0xEF7622},
    {"td bank", 0x54B848},
    {"ally", 0x8A3291},
    {"sofi", 0x00A8E1},
    {"robinhood", 0x00C805},
    {"coinbase", 0x0052FF},
    {"usaa", 0x00529B},
    {"navy federal", 0x2B5BA8},
    {"marcus", 0x4D6A8E},
    {"goldman", 0x7399C6},
    {"e*trade", 0x6633CC},
    {"etrade", 0x6633CC},
    {"betterment", 0x1F4FDA},
    {"wealthfront", 0x4840BB},
    {"paypal", 0x0079C1},
    {"venmo", 0x3D95CE},
    {"synchrony", 0xF2B705},
    {"barclays", 0x00AEEF},
    {"apple", 0x9AA0A6},
    {"truist", 0x7C2D8E},
    {"regions", 0x5E9732},
    {"hsbc", 0xDB0011},
    {"santander", 0xEC0000},
    {"sapphire", 0x117ACA},
    {"freedom", 0x117ACA},
    {"cma-edge", 0x0060A9},
    {"venture", 0xD03027},
    {"quicksilver", 0xD03027},
    {"costco anywhere", 0x056DAE},
    {"double cash", 0x056DAE},
}};

}  // namespace

std::span<const Brand> table() noexcept { return brands; }

std::optional<std::uint32_t> brandRGB(std::string_view text) {
  const std::string lower = unicode::lowerCased(text);
  for (const Brand& brand : brands) {
    // This is a plain substring test, so a short keyword also matches inside a longer word.
    if (lower.find(brand.keyword) != std::string::npos) return brand.rgb;
  }
  return std::nullopt;
}

std::optional<QColor> brandColor(std::string_view text) {
  if (auto rgb = brandRGB(text)) return colorFromHex(*rgb);
  return std::nullopt;
}

// Addition ignores order, so "ab" and "ba" both give 97 + 98 = 195.
std::int64_t nameHash(std::int64_t start, std::string_view text) noexcept {
  // Unsigned arithmetic wraps by definition; the result is read back as two's complement.
  std::uint64_t sum = static_cast<std::uint64_t>(start);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  const auto length = static_cast<std::int32_t>(text.size());
  for (std::int32_t i = 0; i < length;) {
    UChar32 scalar;
    // The macro moves i past the whole UTF-8 sequence, which is why the loop header has no
    // increment.
    U8_NEXT_OR_FFFD(bytes, i, length, scalar);
    sum += static_cast<std::uint64_t>(scalar);
  }
  return static_cast<std::int64_t>(sum);
}

int fallbackIndex(std::string_view text) noexcept {
  // The hash is never negative for real text; a wrapped one still folds into 0 … 4.
  const std::int64_t remainder = nameHash(0, text) % 5;
  // In C++ the remainder takes the sign of the dividend: a remainder of -3 becomes index 2, while
  // "abc" sums to 294 and gives 4 directly.
  return static_cast<int>(remainder < 0 ? remainder + 5 : remainder);
}

QColor colorForName(std::string_view name, const VellamorPalette& palette) {
  if (auto brand = brandColor(name)) return *brand;
  return palette.category(fallbackIndex(name));
}

QColor color(std::string_view institution, std::string_view name, const VellamorPalette& palette) {
  if (auto brand = brandColor(institution)) return *brand;
  if (auto brand = brandColor(name)) return *brand;
  std::string joined;
  joined.reserve(institution.size() + name.size());
  joined.append(institution).append(name);
  // Both parts have failed alone by now, so a hit here spans the seam.
  if (auto brand = brandColor(joined)) return *brand;
  // The hash sees only the joined text, so "ab" with "c" and "a" with "bc" share an index.
  return palette.category(fallbackIndex(joined));
}

QColor color(const Account& account, const VellamorPalette& palette) {
  return color(account.institution, account.name, palette);
}

}  // namespace vellamor::BrandColors

namespace vellamor {

QVariant BrandColorsObject::brandColor(const QString& text) const {
  const QByteArray utf8 = text.toUtf8();
  if (auto color = BrandColors::brandColor(utf8.toStdString())) return QVariant::fromValue(*color);
  return {};
}

QColor BrandColorsObject::colorForName(const QString& name, const VellamorPalette& palette) const {
  return BrandColors::colorForName(name.toStdString(), palette);
}

QColor BrandColorsObject::color(const QString& institution, const QString& name,
                                const VellamorPalette& palette) const {
  return BrandColors::color(institution.toStdString(), name.toStdString(), palette);
}

}  // namespace vellamor
