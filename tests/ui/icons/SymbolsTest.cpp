// The symbol table against the installed Material Icons font: every mapped code point has
// a glyph, and it is the glyph the icon's own name shapes to through the font's ligatures,
// so a wrong code point cannot pass for the right icon.
#include <QFont>
#include <QGlyphRun>
#include <QRawFont>
#include <QTest>
#include <QTextLayout>

#include <algorithm>
#include <set>

#include "kit/model/Defaults.h"
#include "tests/support/qt/UnitTestMain.h"
#include "ui/icons/Symbols.h"
#include "ui/theme/Fonts.h"

using namespace vellamor;

namespace {

QFont symbolFont() {
  QFont font(QString::fromLatin1(Fonts::symbolFamily));
  font.setPixelSize(48);
  return font;
}

// The glyphs a text shapes to in the symbol font.
QList<quint32> shapedGlyphs(const QString& text) {
  QTextLayout layout(text, symbolFont());
  layout.beginLayout();
  layout.createLine();
  layout.endLayout();
  QList<quint32> glyphs;
  for (const QGlyphRun& run : layout.glyphRuns()) glyphs += run.glyphIndexes();
  return glyphs;
}

}  // namespace

class SymbolsTest : public QObject {
  Q_OBJECT

 private slots:
  void tableIsSortedAndUnique() {
    const auto table = Symbols::table();
    QVERIFY(std::is_sorted(table.begin(), table.end(),
                           [](const auto& a, const auto& b) { return a.name < b.name; }));
    QVERIFY(std::adjacent_find(table.begin(), table.end(), [](const auto& a, const auto& b) {
              return a.name == b.name;
            }) == table.end());
  }

  void glyphs_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("material");
    QTest::addColumn<uint>("codePoint");
    for (const Symbols::Symbol& symbol : Symbols::table()) {
      QTest::newRow(std::string(symbol.name).c_str())
          << QString::fromLatin1(symbol.name.data(), symbol.name.size())
          << QString::fromLatin1(symbol.material.data(), symbol.material.size())
          << uint(symbol.codePoint);
    }
  }
  void glyphs() {
    QFETCH(QString, name);
    QFETCH(QString, material);
    QFETCH(uint, codePoint);
    const QRawFont raw = QRawFont::fromFont(symbolFont());
    QVERIFY2(raw.isValid(), "the Material Icons font does not load");
    QCOMPARE(raw.familyName(), QString::fromLatin1(Fonts::symbolFamily));
    QVERIFY2(raw.supportsCharacter(codePoint), qPrintable(name));

    const char32_t units[] = {codePoint};
    const QList<quint32> byCodePoint = shapedGlyphs(QString::fromUcs4(units, 1));
    QCOMPARE(byCodePoint.size(), 1);
    QVERIFY(byCodePoint.first() != 0);
    QCOMPARE(shapedGlyphs(material), byCodePoint);

    QCOMPARE(Symbols::codePoint(name.toStdString()), std::optional<char32_t>(codePoint));
    QCOMPARE(SymbolsObject().glyph(name), QString::fromUcs4(units, 1));
  }

  // Every symbol the data model names for its built-in categories, and the ones the kit's
  // own views draw, have a glyph.
  void usedNamesAreMapped() {
    std::set<std::string> names = {"text.bubble", "arrow.triangle.branch", "arrow.up.right",
                                   "sparkles", "tag"};
    for (const Category& category : Defaults::categories()) names.insert(category.symbol);
    for (const std::string& name : names) {
      QVERIFY2(Symbols::codePoint(name).has_value(), name.c_str());
    }
  }

  void unknownNamesHaveNoGlyph() {
    const SymbolsObject symbols;
    QVERIFY(!symbols.has("apple.intelligence"));
    QCOMPARE(symbols.glyph("no.such.symbol"), QString());
    QVERIFY(symbols.has("cart"));
    QCOMPARE(symbols.fontFamily(), QString("Material Icons"));
  }
};

VELLAMOR_REGISTER_TEST(SymbolsTest);
#include "SymbolsTest.moc"
