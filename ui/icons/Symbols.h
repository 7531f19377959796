// Symbols: the one table from the symbol names the app uses ("cart", "fork.knife",
// "arrow.left.arrow.right") to glyphs of the Material Icons font. A name missing from the
// table has no glyph; callers that have a fallback symbol use it (has() tells).
//
// Each row keeps the Material icon's name beside its code point, so a test can shape the
// name with the font's ligatures and check that it lands on the same glyph.
// Pure; safe from any thread.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>
#include <span>
#include <string_view>

namespace vellamor::Symbols {

struct Symbol {
  std::string_view name;      // the app's symbol name
  std::string_view material;  // the Material Icons ligature name
  char32_t codePoint;         // its code point in the font
};

// Sorted by name.
std::span<const Symbol> table() noexcept;

std::optional<char32_t> codePoint(std::string_view name) noexcept;

}  // namespace vellamor::Symbols

namespace vellamor {

class SymbolsObject : public QObject {
  Q_OBJECT
  QML_NAMED_ELEMENT(Symbols)
  QML_SINGLETON

  Q_PROPERTY(QString fontFamily READ fontFamily CONSTANT FINAL)
  // Every name of the table, sorted.
  Q_PROPERTY(QStringList names READ names CONSTANT FINAL)

 public:
  using QObject::QObject;

  QString fontFamily() const;
  QStringList names() const;
  // The glyph's text for the symbol font; empty for a name the table lacks.
  Q_INVOKABLE QString glyph(const QString& name) const;
  Q_INVOKABLE bool has(const QString& name) const;
};

}  // namespace vellamor
