// The palette's tables for every theme in light and dark, its derived colours, metrics and
// type styles, and the type faces it relies on being installed.
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "tests/support/qt/UnitTestMain.h"
#include "ui/theme/Contrast.h"
#include "ui/theme/Fonts.h"
#include "ui/theme/VellamorPalette.h"

using namespace vellamor;

namespace {

using Role = VellamorPalette::Role;

// Compares VellamorPalette with colours written out by hand, then checks what is derived from
// them: folded category indexes, group and amount colours, metrics, fonts and contrast. The
// expected table feeds the colour tables as well as the legibility cases, so a new theme or mode
// added there is picked up by all of them. Theme numbers in the other tables are cast straight to
// VellamorTheme and depend on the order of that enum. The contrast helpers are tested on known
// pairs first, since the legibility cases measure with them.
constexpr Role roles[] = {
    Role::accent,   Role::onAccent, Role::text,       Role::secondaryText, Role::line,
    Role::positive, Role::negative, Role::background, Role::surface,       Role::contentBackground};
// Runs parallel to roles: the same index must mean the same role in both, or a failing row is
// reported under the wrong name.
constexpr const char* roleNames[] = {"accent",  "onAccent",         "text",     "secondaryText",
                                     "line",    "positive",         "negative", "background",
                                     "surface", "contentBackground"};

// One theme in one mode, with its colours as text so that a failure prints readable values. The
// rows are built from string literals, so the pointers stay valid for the whole run.
struct ThemeMode {
  const char* name;
  VellamorTheme theme;
  bool dark;
  // The size is written by hand, while roleColors_data counts up to VellamorPalette::roleCount. A
  // role added to the palette needs an entry here in every row, as well as in roles and roleNames,
  // or the loop reads past the end.
  const char* roles[10];  // in `roles` order
  // In slot order, which carries meaning: slot 0 repeats the accent, and slot 5 is the one the
  // legibility rows call the uncategorized tag.
  const char* categories[6];
};

// Written out from the design tables, row by row.
const ThemeMode expected[] = {
    {"afterhours light",
     VellamorTheme::Afterhours,
     false,
     {"#5b3df0", "#ffffff", "#14132b", "#66657f", "#e1dff0", "#3c8500", "#db2350", "#f2f1fb",
      "#f5f4fc", "#ffffff"},
     {"#5b3df0", "#5fa800", "#0e9ac2", "#e07a10", "#db2350", "#a3a2b8"}},
    {"afterhours dark",
     VellamorTheme::Afterhours,
     true,
     {"#8a6bff", "#ffffff", "#f2f2fa", "#9092ac", "#272a3f", "#b6f24a", "#ff5c7a", "#12131f",
      "#191b2b", "#0d0e17"},
     {"#8a6bff", "#b6f24a", "#35c9f0", "#ff9f43", "#ff5c7a", "#5b5e78"}},
    {"evergreen light",
     VellamorTheme::Evergreen,
     false,
     {"#17805e", "#ffffff", "#14201b", "#5f6e67", "#e1e6e3", "#17805e", "#c8442e", "#f2f5f3",
      "#f6f8f7", "#ffffff"},
     {"#17805e", "#2f6fde", "#d98a1f", "#8a5bd6", "#d4577a", "#98a49f"}},
    {"evergreen dark",
     VellamorTheme::Evergreen,
     true,
     {"#3dd6a0", "#06241a", "#eef3f0", "#96a49d", "#28322d", "#3dd6a0", "#ff7a66", "#161c19",
      "#1b2320", "#101513"},
     {"#3dd6a0", "#6aa3ff", "#f2b25c", "#b08cf5", "#f283a3", "#6f7c76"}},
    {"almanac light",
     VellamorTheme::Almanac,
     false,
     {"#b4532a", "#fff8ec", "#211d17", "#756b5c", "#dcd2bd", "#4f6b3a", "#9b2c2c", "#f1eada",
      "#fffdf6", "#faf6ec"},
     {"#b4532a", "#4f6b3a", "#c0902a", "#3f5f7a", "#8a4a6b", "#a39a88"}},
    {"almanac dark",
     VellamorTheme::Almanac,
     true,
     {"#e38b5e", "#2a150b", "#f3ecdd", "#aea391", "#3b352c", "#a5c487", "#ec8080", "#221e1a",
      "#27221d", "#1b1815"},
     {"#e38b5e", "#a5c487", "#e3bd5e", "#86a9c7", "#c58baa", "#7d7466"}},
};

}  // namespace

class PaletteTest : public QObject {
  Q_OBJECT

 private slots:
  void roleColors_data() {
    QTest::addColumn<int>("theme");
    QTest::addColumn<bool>("dark");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("color");
    for (const ThemeMode& mode : expected) {
      for (int i = 0; i < VellamorPalette::roleCount; ++i) {
        // The row name joins mode and role, as in "afterhours light accent", so names stay unique
        // over the whole table.
        QTest::addRow("%s %s", mode.name, roleNames[i])
            << static_cast<int>(mode.theme) << mode.dark << i << QString(mode.roles[i]);
      }
    }
  }
  void roleColors() {
    QFETCH(int, theme);
    QFETCH(bool, dark);
    QFETCH(int, role);
    QFETCH(QString, color);
    const VellamorPalette palette(static_cast<VellamorTheme>(theme), dark);
    // The row holds a position in roles, not the enum's own number, so reordering the enum does
    // not upset the table.
    const QColor actual = palette.color(roles[role]);
    // QColor::name() writes lower-case hex and leaves alpha out. The expected texts must therefore
    // be lower case, and opacity needs its own check.
    QCOMPARE(actual.name(), color);
    QCOMPARE(actual.alpha(), 255);
  }

  void categoryColors_data() {
    QTest::addColumn<int>("theme");
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QStringList>("colors");
    for (const ThemeMode& mode : expected) {
      QStringList colors;
      for (const char* color : mode.categories) colors << color;
      QTest::addRow("%s", mode.name) << static_cast<int>(mode.theme) << mode.dark << colors;
    }
  }
  void categoryColors() {
    QFETCH(int, theme);
    QFETCH(bool, dark);
    QFETCH(QStringList, colors);
    const VellamorPalette palette(static_cast<VellamorTheme>(theme), dark);
    QStringList actual;
    for (const QColor& color : palette.categoryColors()) actual << color.name();
    // Comparing whole lists checks their length and order along with the colours.
    QCOMPARE(actual, colors);
    // The lists are built to agree with the roles: index 0 is the accent everywhere, and
    // afterhours' index 4 is its negative colour.
    QCOMPARE(palette.category(0), palette.accent());
    if (palette.theme() == VellamorTheme::Afterhours) {
      QCOMPARE(palette.category(4), palette.negative());
    }
    // Evergreen uses one green for both roles, #17805e in light and #3dd6a0 in dark, so changing
    // one without the other fails here.
    if (palette.theme() == VellamorTheme::Evergreen) {
      QCOMPARE(palette.accent(), palette.positive());
    }
  }

  void categoryIndexFolds_data() {
    QTest::addColumn<qint64>("index");
    QTest::addColumn<int>("slot");
    QTest::newRow("0") << qint64(0) << 0;
    QTest::newRow("5") << qint64(5) << 5;
    QTest::newRow("6 wraps") << qint64(6) << 0;
    QTest::newRow("7") << qint64(7) << 1;
    QTest::newRow("13") << qint64(13) << 1;
    // The fold counts backwards below zero, so -1 is the last slot. C++ gives -1 % 6 as -1, not 5,
    // so a plain remainder would not do for negative indexes.
    QTest::newRow("-1") << qint64(-1) << 5;
    QTest::newRow("-6") << qint64(-6) << 0;
    QTest::newRow("-7") << qint64(-7) << 5;
    // The ends of the range guard against overflow. 2^63 leaves 2 when divided by 6, so the
    // largest value, one less, lands on 1, and the smallest, -2^63, leaves -2 and lands on 4.
    // Negating the smallest value to fold it would overflow.
    QTest::newRow("largest") << std::numeric_limits<qint64>::max() << 1;
    QTest::newRow("smallest") << std::numeric_limits<qint64>::min() << 4;
  }
  void categoryIndexFolds() {
    QFETCH(qint64, index);
    QFETCH(int, slot);
    QCOMPARE(VellamorPalette::categorySlot(index), slot);
    // Almanac's six light colours all differ, so a wrong slot cannot pass by having the same
    // colour.
    const VellamorPalette palette(VellamorTheme::Almanac, false);
    QCOMPARE(palette.category(index), palette.categoryColors().at(slot));
  }

  void categoryExamples() {
    const VellamorPalette afterhoursLight(VellamorTheme::Afterhours, false);
    // Worked through: -1 folds to slot 5, the last colour in the afterhours light row, and 7 folds
    // to slot 1, the second.
    QCOMPARE(afterhoursLight.category(-1).name(), QString("#a3a2b8"));
    QCOMPARE(afterhoursLight.category(7).name(), QString("#5fa800"));
  }

  void groupColors_data() {
    QTest::addColumn<int>("group");
    QTest::addColumn<int>("index");
    QTest::newRow("cash") << static_cast<int>(AccountGroup::cash) << 1;
    QTest::newRow("credit") << static_cast<int>(AccountGroup::credit) << 4;
    QTest::newRow("investments") << static_cast<int>(AccountGroup::investments) << 0;
    QTest::newRow("loans") << static_cast<int>(AccountGroup::loans) << 3;
    QTest::newRow("other") << static_cast<int>(AccountGroup::other) << 2;
    // groupColor is handed a plain int, so numbers outside the enum can reach it. They take the
    // colour of other, slot 2, and do not fold as category indexes do.
    QTest::newRow("out of range counts as other") << 9 << 2;
    QTest::newRow("negative counts as other") << -1 << 2;
  }
  void groupColors() {
    QFETCH(int, group);
    QFETCH(int, index);
    const VellamorPalette palette(VellamorTheme::Evergreen, true);
    QCOMPARE(palette.groupColor(group), palette.category(index));
  }

  void amountColors_data() {
    QTest::addColumn<int>("signum");
    QTest::addColumn<bool>("positive");
    QTest::newRow("zero is text") << 0 << false;
    // Only money in is coloured here: a negative amount gets the text colour, not
    // palette.negative().
    QTest::newRow("money out is text") << -1 << false;
    QTest::newRow("money in is positive") << 1 << true;
  }
  void amountColors() {
    QFETCH(int, signum);
    QFETCH(bool, positive);
    const VellamorPalette palette(VellamorTheme::Afterhours, false);
    QCOMPARE(palette.amountColor(signum), positive ? palette.positive() : palette.text());
  }

  void metrics_data() {
    QTest::addColumn<int>("theme");
    QTest::addColumn<qreal>("numberTracking");
    QTest::addColumn<qreal>("titleTracking");
    QTest::addColumn<qreal>("cornerRadius");
    QTest::addColumn<bool>("isAlmanac");
    QTest::addColumn<bool>("fillsSelection");
    QTest::newRow("afterhours") << 0 << -0.5 << -0.6 << 14.0 << false << true;
    QTest::newRow("evergreen") << 1 << 0.0 << -0.3 << 12.0 << false << false;
    QTest::newRow("almanac") << 2 << 0.0 << -0.2 << 4.0 << true << true;
  }
  void metrics() {
    QFETCH(int, theme);
    // The same expected values serve both modes, which pins the metrics to the theme alone.
    for (bool dark : {false, true}) {
      const VellamorPalette palette(static_cast<VellamorTheme>(theme), dark);
      QTEST(palette.numberTracking(), "numberTracking");
      QTEST(palette.titleTracking(), "titleTracking");
      QTEST(palette.cornerRadius(), "cornerRadius");
      QTEST(palette.isAlmanac(), "isAlmanac");
      QTEST(palette.fillsSelection(), "fillsSelection");
    }
  }

  void defaultIsAfterhoursDark() {
    const VellamorPalette palette;
    QCOMPARE(palette.theme(), VellamorTheme::Afterhours);
    QVERIFY(palette.dark());
  }

  void typeFacesInstalled_data() {
    QTest::addColumn<QString>("family");
    for (const char* family : {Fonts::textFamily, Fonts::monospacedFamily, Fonts::roundedFamily,
                               Fonts::serifFamily, Fonts::symbolFamily, Fonts::emojiFamily}) {
      QTest::newRow(family) << QString::fromLatin1(family);
    }
  }
  void typeFacesInstalled() {
    QFETCH(QString, family);
    // Qt quietly substitutes another face for a missing family, which would make the font cases
    // below fail in less obvious ways. This check names the missing one.
    QVERIFY2(QFontDatabase::families().contains(family),
             qPrintable(family + " is missing; run scripts/setup.sh"));
  }

  void numberFonts_data() {
    QTest::addColumn<int>("theme");
    QTest::addColumn<int>("weight");
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("drawnWeight");
    // Afterhours alone lightens a weight, and only this one: DemiBold is drawn as Medium, while
    // Normal and Bold pass through. The other two themes keep DemiBold.
    QTest::newRow("afterhours semibold becomes medium")
        << 0 << int(QFont::DemiBold) << "JetBrains Mono" << int(QFont::Medium);
    QTest::newRow("afterhours bold stays bold")
        << 0 << int(QFont::Bold) << "JetBrains Mono" << int(QFont::Bold);
    QTest::newRow("afterhours regular")
        << 0 << int(QFont::Normal) << "JetBrains Mono" << int(QFont::Normal);
    QTest::newRow("evergreen semibold")
        << 1 << int(QFont::DemiBold) << "Lato" << int(QFont::DemiBold);
    QTest::newRow("almanac semibold")
        << 2 << int(QFont::DemiBold) << "Linux Libertine O" << int(QFont::DemiBold);
  }
  void numberFonts() {
    QFETCH(int, theme);
    QFETCH(int, weight);
    const QFont font =
        VellamorPalette(static_cast<VellamorTheme>(theme), true).numberFont(13, weight);
    QTEST(font.family(), "family");
    QTEST(int(font.weight()), "drawnWeight");
    // pixelSize() is -1 for a font sized in points, so this also proves the size was set in
    // pixels.
    QCOMPARE(font.pixelSize(), 13);
    // QFont repeats the family that was asked for, while QFontInfo tells which one was matched.
    // They differ when the face was substituted.
    QCOMPARE(QFontInfo(font).family(), font.family());
  }

  // Amounts line up in columns only when every digit is as wide as every other.
  void numberFontsHaveEqualDigits_data() {
    QTest::addColumn<int>("theme");
    QTest::addColumn<int>("weight");
    for (int theme = 0; theme < 3; ++theme) {
      // Bold cuts of a face can have other digit widths than the regular one, so each weight is
      // measured by itself: 3 themes times 4 weights, 12 rows.
      for (int weight :
           {int(QFont::Normal), int(QFont::Medium), int(QFont::DemiBold), int(QFont::Bold)}) {
        QTest::addRow("theme %d weight %d", theme, weight) << theme << weight;
      }
    }
  }
  void numberFontsHaveEqualDigits() {
    QFETCH(int, theme);
    QFETCH(int, weight);
    // At 40 pixels a difference between two digits is larger than at reading sizes, so less of it
    // can vanish in rounding.
    const QFontMetricsF metrics(
        VellamorPalette(static_cast<VellamorTheme>(theme), false).numberFont(40, weight));
    const qreal zero = metrics.horizontalAdvance(QLatin1Char('0'));
    for (char digit = '1'; digit <= '9'; ++digit) {
      QCOMPARE(metrics.horizontalAdvance(QLatin1Char(digit)), zero);
    }
  }

  void trackingIsApplied() {
    const VellamorPalette palette(VellamorTheme::Afterhours, false);
    const QFont font = palette.numberFont(13, QFont::DemiBold, palette.numberTracking());
    // The type matters as much as the number: with PercentageSpacing, -0.5 would be read as a
    // percentage instead of half a pixel less between letters.
    QCOMPARE(font.letterSpacingType(), QFont::AbsoluteSpacing);
    QCOMPARE(font.letterSpacing(), -0.5);
  }

  void titleAndSectionFonts_data() {
    QTest::addColumn<int>("theme");
    QTest::addColumn<QString>("titleFamily");
    QTest::addColumn<int>("titleWeight");
    QTest::addColumn<QString>("sectionFamily");
    QTest::addColumn<int>("sectionSize");
    QTest::addColumn<int>("sectionWeight");
    QTest::addColumn<bool>("sectionItalic");
    QTest::newRow("afterhours") << 0 << "Inter" << int(QFont::ExtraBold) << "Inter" << 11
                                << int(QFont::Bold) << false;
    QTest::newRow("evergreen") << 1 << "Inter" << int(QFont::Bold) << "Inter" << 13
                               << int(QFont::DemiBold) << false;
    // The section style brings its own size, 11, 13 or 14 by theme, while the title takes its size
    // from the caller. Almanac alone sets its sections in italics.
    QTest::newRow("almanac") << 2 << "Linux Libertine O" << int(QFont::Medium)
                             << "Linux Libertine O" << 14 << int(QFont::Normal) << true;
  }
  void titleAndSectionFonts() {
    QFETCH(int, theme);
    const VellamorPalette palette(static_cast<VellamorTheme>(theme), false);
    const QFont title = palette.titleFont(24);
    QTEST(title.family(), "titleFamily");
    QTEST(int(title.weight()), "titleWeight");
    QCOMPARE(title.pixelSize(), 24);
    const QFont section = palette.sectionFont();
    QTEST(section.family(), "sectionFamily");
    QTEST(section.pixelSize(), "sectionSize");
    QTEST(int(section.weight()), "sectionWeight");
    QTEST(section.italic(), "sectionItalic");
  }

  void contrastRatios_data() {
    QTest::addColumn<QColor>("a");
    QTest::addColumn<QColor>("b");
    QTest::addColumn<double>("ratio");
    // The ratio is the lighter luminance plus 0.05 over the darker plus 0.05: white on black is
    // 1.05 / 0.05 = 21, and a colour on itself is 1, the lowest possible.
    QTest::newRow("black on white") << QColor("#000000") << QColor("#ffffff") << 21.0;
    QTest::newRow("same colour") << QColor("#8a6bff") << QColor("#8a6bff") << 1.0;
    QTest::newRow("white on afterhours dark accent")
        << QColor("#ffffff") << QColor("#8a6bff") << 3.73;
    QTest::newRow("grey on white") << QColor("#767676") << QColor("#ffffff") << 4.54;
  }
  void contrastRatios() {
    QFETCH(QColor, a);
    QFETCH(QColor, b);
    QFETCH(double, ratio);
    // The expected ratios are rounded to two decimals, so they are compared within 0.01 and not
    // exactly.
    QVERIFY2(std::abs(Contrast::ratio(a, b) - ratio) < 0.01,
             qPrintable(QString::number(Contrast::ratio(a, b))));
    // The ratio has to sort out the lighter colour itself, so callers may pass text and ground in
    // either order.
    QCOMPARE(Contrast::ratio(a, b), Contrast::ratio(b, a));
  }

  void tintIsPaintedOverItsGround() {
    // Half black over white is 127.5 in each channel, which rounds up to 128, or 80 in hex.
    // Opacity 0 leaves the bare ground and 1 hides it.
    QCOMPARE(Contrast::over(QColor("#000000"), 0.5, QColor("#ffffff")).name(), "#808080");
    QCOMPARE(Contrast::over(QColor("#17805e"), 0, QColor("#ffffff")).name(), "#ffffff");
    QCOMPARE(Contrast::over(QColor("#17805e"), 1, QColor("#ffffff")).name(), "#17805e");
  }

  // Every colour the kit draws text or a meaningful mark with, on what lies behind it, in
  // every theme and mode: at least 4.5:1.
  void meaningfulColoursAreLegible_data() {
    QTest::addColumn<QColor>("foreground");
    QTest::addColumn<QColor>("ground");
    for (const ThemeMode& mode : expected) {
      // The colours are worked out while the table is built, and the test slot only measures the
      // pair it gets. With six categories a mode gives 3 grounds times 12 rows plus 2 more, 38 in
      // all, or 228 for the six modes.
      const VellamorPalette p(mode.theme, mode.dark);
      const std::pair<const char*, QColor> grounds[] = {{"background", p.background()},
                                                        {"surface", p.surface()},
                                                        {"content", p.contentBackground()}};
      for (const auto& [groundName, ground] : grounds) {
        // The colour behind is passed separately because a tag lies on its tint and not on the
        // bare ground. The row name still tells which ground is underneath.
        auto row = [&](const char* what, QColor foreground, QColor behind) {
          QTest::addRow("%s %s on %s", mode.name, what, groundName) << foreground << behind;
        };
        // The text colour and the focus ring are measured as the palette gives them. The other
        // roles first go through readable(), which may shift them.
        row("text", p.text(), ground);
        row("secondary text", p.readable(p.secondaryText()), ground);
        row("money in", p.readable(p.positive()), ground);
        row("money out", p.readable(p.negative()), ground);
        row("accent", p.readable(p.accent()), ground);
        row("focus ring", p.focusRing(), ground);
        for (int index = 0; index < VellamorPalette::categoryCount; ++index) {
          const QString what = index == 5 ? QStringLiteral("uncategorized tag")
                                          : QStringLiteral("tag %1").arg(index);
          // A tag's ground is its own category colour laid over the surface at tintOpacity, so
          // changing that opacity changes what tagTone must reach.
          row(qPrintable(what), p.tagTone(index),
              Contrast::over(p.category(index), p.tintOpacity(), ground));
        }
      }
      // Here the fill gives way and the text on it stays. Afterhours dark shows why: white on its
      // accent #8a6bff reaches only 3.73:1, so the designed accent cannot serve as the fill.
      QTest::addRow("%s on-accent text on an accent fill", mode.name)
          << p.onAccent() << p.legibleFill(p.accent(), p.onAccent());
      // The ground passed to readableOn must be the same mix as the one measured on the next line.
      // If the 0.14 differs between them, the accent is adjusted for one ground and tested on
      // another.
      QTest::addRow("%s accent text on its own tint", mode.name)
          << p.readableOn(p.accent(), Contrast::over(p.accent(), 0.14, p.background()))
          << Contrast::over(p.accent(), 0.14, p.background());
    }
  }
  void meaningfulColoursAreLegible() {
    QFETCH(QColor, foreground);
    QFETCH(QColor, ground);
    const double ratio = Contrast::ratio(foreground, ground);
    QVERIFY2(ratio >= Contrast::textMinimum, qPrintable(QStringLiteral("%1 on %2 is %3:1")
                                                            .arg(foreground.name(), ground.name())
                                                            .arg(ratio, 0, 'f', 2)));
  }

  // The designed colours stay as they are wherever they are legible; where one is moved,
  // it moves only as far as it must.
  void legibilityChangesOnlyWhatFallsShort() {
    for (const ThemeMode& mode : expected) {
      const VellamorPalette p(mode.theme, mode.dark);
      QCOMPARE(p.readable(p.text()), p.text());
      for (QColor color : {p.secondaryText(), p.positive(), p.negative(), p.accent()}) {
        // readable() is given no ground, so its result has to hold on all three, and the weakest
        // one decides. Afterhours light's #3c8500 reaches about 4.6:1 on the white content ground
        // but only about 4.1:1 on the background, so it counts as falling short.
        const double worst =
            std::min({Contrast::ratio(color, p.background()), Contrast::ratio(color, p.surface()),
                      Contrast::ratio(color, p.contentBackground())});
        const QColor shown = p.readable(color);
        if (worst >= Contrast::textMinimum) {
          QCOMPARE(shown, color);
        } else {
          const double reached =
              std::min({Contrast::ratio(shown, p.background()), Contrast::ratio(shown, p.surface()),
                        Contrast::ratio(shown, p.contentBackground())});
          // This is the upper bound: a moved colour may pass the minimum by less than 0.15. That
          // it reaches the minimum at all is checked by meaningfulColoursAreLegible.
          QVERIFY2(
              reached < Contrast::textMinimum + 0.15,
              qPrintable(
                  QStringLiteral("%1: %2 went to %3:1").arg(mode.name, color.name()).arg(reached)));
        }
      }
    }
    // Spot checks: afterhours dark money in keeps its designed green; the light theme's
    // uncategorised grey (about 2.3:1 on its tint) is darkened.
    const VellamorPalette dark(VellamorTheme::Afterhours, true);
    QCOMPARE(dark.readable(dark.positive()).name(), QString("#b6f24a"));
    const VellamorPalette light(VellamorTheme::Afterhours, false);
    // Comparing luminance fixes the direction of the change and leaves the exact shade free.
    QVERIFY(Contrast::luminance(light.tagTone(5)) < Contrast::luminance(light.category(5)));
  }

  void pointSizesBecomeWholePixels_data() {
    QTest::addColumn<qreal>("size");
    QTest::addColumn<int>("pixels");
    QTest::newRow("whole") << 13.0 << 13;
    QTest::newRow("half rounds up") << 10.5 << 11;
    QTest::newRow("just below half") << 11.4 << 11;
    // 0.2 would round to 0, which QFont does not accept as a pixel size, so the result is held at
    // 1 or more.
    QTest::newRow("never below one") << 0.2 << 1;
  }
  void pointSizesBecomeWholePixels() {
    QFETCH(qreal, size);
    QTEST(Fonts::pixelSize(size), "pixels");
  }
};

VELLAMOR_REGISTER_TEST(PaletteTest);
#include "PaletteTest.moc"
