/*
 * Finds icon font code points by symbol name with a binary search over a constant array.
 * SymbolsObject offers the same lookup to QML: it converts the QString name, calls codePoint() and
 * turns the answer into text or a bool, while names() walks table(). The search depends on the
 * rows being in byte order of their names, so a new row goes in its sorted place, not at the end.
 * The data is constant, so there is no setup call.
 */
#include "ui/icons/Symbols.h"

#include <algorithm>
#include <array>

#include "ui/theme/Fonts.h"

namespace vellamor::Symbols {

namespace {

// Keep sorted by name (a test checks).
constexpr std::array<Symbol, 75> symbols = {{
    {"airplane", "flight", 0xE539},
    {"arrow.clockwise", "refresh", 0xE5D5},
    {"arrow.down.circle", "arrow_circle_down", 0xF181},
    {"arrow.down.right", "south_east", 0xF1E4},
    {"arrow.left.arrow.right", "swap_horiz", 0xE8D4},
    {"arrow.left.arrow.right.circle", "swap_horizontal_circle", 0xE933},
    {"arrow.right", "arrow_forward", 0xE5C8},
    {"arrow.triangle.branch", "call_split", 0xE0B6},
    {"arrow.up", "arrow_upward", 0xE5D8},
    {"arrow.up.right", "north_east", 0xF1E1},
    {"arrow.uturn.backward", "undo", 0xE166},
    {"bag", "shopping_bag", 0xF1CC},
    {"bitcoinsign.circle", "currency_bitcoin", 0xEBC5},
    {"bolt", "bolt", 0xEA0B},
    {"bolt.horizontal", "cable", 0xEFE6},
    {"bubble.left.and.bubble.right.fill", "forum", 0xE0BF},
    {"building.columns", "account_balance", 0xE84F},
    {"car", "directions_car", 0xE531},
    {"cart", "shopping_cart", 0xE8CC},
    {"chart.bar.xaxis", "bar_chart", 0xE26B},
    {"chart.line.uptrend.xyaxis", "show_chart", 0xE6E1},
    {"chart.pie", "pie_chart", 0xE6C4},
    {"checkmark", "check", 0xE5CA},
    {"checkmark.circle.fill", "check_circle", 0xE86C},
    {"chevron.down", "expand_more", 0xE5CF},
    {"chevron.left", "chevron_left", 0xE5CB},
    {"chevron.right", "chevron_right", 0xE5CC},
    {"chevron.up.chevron.down", "unfold_more", 0xE5D7},
    {"circle", "radio_button_unchecked", 0xE836},
    {"clock", "schedule", 0xE8B5},
    {"clock.arrow.circlepath", "history", 0xE889},
    {"cross.case", "medical_services", 0xF109},
    {"doc.on.doc", "content_copy", 0xE14D},
    {"doc.text", "description", 0xE873},
    {"ellipsis", "more_horiz", 0xE5D3},
    {"ellipsis.circle", "pending", 0xEF64},
    {"externaldrive", "storage", 0xE1DB},
    {"eye", "visibility", 0xE8F4},
    {"folder.badge.plus", "create_new_folder", 0xE2CC},
    {"fork.knife", "restaurant", 0xE56C},
    {"fuelpump", "local_gas_station", 0xE546},
    {"gearshape", "settings", 0xE8B8},
    {"headphones", "headphones", 0xF01F},
    {"house", "home", 0xE88A},
    {"key.fill", "vpn_key", 0xE0DA},
    {"list.bullet.rectangle", "list_alt", 0xE0EE},
    {"lock.shield", "security", 0xE32A},
    {"magnifyingglass", "search", 0xE8B6},
    {"minus", "remove", 0xE15B},
    {"minus.circle", "remove_circle_outline", 0xE15D},
    {"number", "tag", 0xE9EF},
    {"person.badge.key", "manage_accounts", 0xF02E},
    {"plus", "add", 0xE145},
    {"plus.circle", "add_circle_outline", 0xE148},
    {"puzzlepiece.extension", "extension", 0xE87B},
    {"questionmark.circle", "help_outline", 0xE8FD},
    {"repeat", "repeat", 0xE040},
    {"shield", "shield", 0xE9E0},
    {"sparkle", "flare", 0xE3E4},
    {"sparkles", "auto_awesome", 0xE65F},
    {"square.and.arrow.up", "ios_share", 0xE6B8},
    {"square.and.arrow.up.fill", "ios_share", 0xE6B8},
    {"square.grid.2x2", "grid_view", 0xE9B0},
    {"square.grid.2x2.fill", "apps", 0xE5C3},
    {"star.fill", "star", 0xE838},
    {"tablecells", "table_chart", 0xE265},
    {"tag", "local_offer", 0xE54E},
    {"terminal", "terminal", 0xEB8E},
    {"text.bubble", "chat", 0xE0B7},
    {"text.quote", "format_quote", 0xE244},
    {"ticket", "confirmation_number", 0xE638},
    {"trash", "delete", 0xE872},
    {"wallet.pass", "account_balance_wallet", 0xE850},
    {"xmark", "close", 0xE5CD},
    {"xmark.circle.fill", "cancel", 0xE5C9},
}};

}  // namespace

// The span points at static data and stays valid for the whole run of the program.
std::span<const Symbol> table() noexcept { return symbols; }

std::optional<char32_t> codePoint(std::string_view name) noexcept {
  // Finds the first row whose name is not less than the key. The comparison is bytewise and
  // case-sensitive, and a prefix sorts first: "bolt" stands before "bolt.horizontal". A row out of
  // order could make existing names unfindable.
  const auto found = std::lower_bound(
      symbols.begin(), symbols.end(), name,
      [](const Symbol& symbol, std::string_view key) { return symbol.name < key; });
  // The row found may only be the next name in order: "cat" lands on "chart.bar.xaxis", so
  // equality is checked too. A key after "xmark.circle.fill" gives end(), which must be ruled out
  // before the row is read.
  if (found == symbols.end() || found->name != name) return std::nullopt;
  return found->codePoint;
}

}  // namespace vellamor::Symbols

namespace vellamor {

// The table's code points lie in Unicode's private use area, where fonts assign their own shapes,
// so text from glyph() has to be set in this family.
QString SymbolsObject::fontFamily() const { return QString::fromLatin1(Fonts::symbolFamily); }

QStringList SymbolsObject::names() const {
  QStringList names;
  for (const Symbols::Symbol& symbol : Symbols::table()) {
    // A string_view doesn't promise a terminating null, so the length is passed explicitly. The
    // names are plain ASCII, which Latin-1 conversion keeps exactly.
    names.append(
        QString::fromLatin1(symbol.name.data(), static_cast<qsizetype>(symbol.name.size())));
  }
  return names;
}

QString SymbolsObject::glyph(const QString& name) const {
  const auto point = Symbols::codePoint(name.toStdString());
  // An unknown name gives an empty string instead of a placeholder glyph, so a caller can test the
  // result itself.
  if (!point) return {};
  // fromUcs4 takes a pointer and a count, hence the array of one. "cart" becomes the one-character
  // string U+E8CC.
  const char32_t units[] = {*point};
  return QString::fromUcs4(units, 1);
}

bool SymbolsObject::has(const QString& name) const {
  // Uses the same lookup as glyph(), so this is true exactly when glyph() returns text for the
  // name.
  return Symbols::codePoint(name.toStdString()).has_value();
}

}  // namespace vellamor
