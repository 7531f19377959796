// Account badge colours: brand lookup order, the hashed fallback and its letter case, and
// the table's own consistency.
#include <QTest>

#include <cstdint>
#include <limits>
#include <string>

#include "tests/support/qt/UnitTestMain.h"
#include "ui/brand/BrandColors.h"

using namespace vellamor;

// Qt Test runs accountColor and nameHash once for each row of the slot with the same name plus
// _data, and the other slots once. Columns are fetched by name and type, so renaming or retyping
// one means changing both slots.
class BrandColorsTest : public QObject {
  Q_OBJECT

 private slots:
  // `expected` is a colour, or "category N" for the palette's category colour N.
  void accountColor_data() {
    QTest::addColumn<QString>("institution");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::newRow("found in the institution") << "Chase"
                                              << "Sapphire Preferred"
                                              << "#117aca";
    // The name also contains "citi", so this row fails if the table tries citi before citizens.
    QTest::newRow("citizens before citi") << ""
                                          << "Citizens Checking"
                                          << "#008555";
    QTest::newRow("citi in a longer word") << "Citibank"
                                           << ""
                                           << "#056dae";
    QTest::newRow("institution before name") << "Capital One"
                                             << "Quicksilver"
                                             << "#d03027";
    QTest::newRow("name when the institution has none") << "Acme"
                                                        << "Amex Gold"
                                                        << "#006fcf";
    // Neither part holds the keyword alone: it appears only once the institution and the name are
    // joined as "US Bank", the space coming from the name itself.
    QTest::newRow("keyword across the seam") << "US"
                                             << " Bank"
                                             << "#0c2074";
    QTest::newRow("any letter case") << ""
                                     << "ALLY"
                                     << "#8a3291";
    QTest::newRow("inside a word") << ""
                                   << "Totally Checking"
                                   << "#8a3291";
    QTest::newRow("punctuation in a keyword") << "E*TRADE"
                                              << ""
                                              << "#6633cc";
    QTest::newRow("no brand: hash of abc") << ""
                                           << "abc"
                                           << "category 4";
    // Joined without a separator, the two parts sum to 1170. An added space would contribute 32
    // and give 1202, the sum of the next row, which expects category 2.
    QTest::newRow("no brand: joined text") << "Acme"
                                           << "Checking"
                                           << "category 0";
    QTest::newRow("fallback keeps letter case") << "acme"
                                                << "Checking"
                                                << "category 2";
    QTest::newRow("empty account") << ""
                                   << ""
                                   << "category 0";
  }
  void accountColor() {
    QFETCH(QString, institution);
    QFETCH(QString, name);
    QFETCH(QString, expected);
    for (VellamorTheme theme : allThemes) {
      for (bool dark : {false, true}) {
        // Brand colours must come out the same in every theme and mode, while a category number is
        // resolved again through each palette.
        const VellamorPalette palette(theme, dark);
        const QColor actual =
            BrandColors::color(institution.toStdString(), name.toStdString(), palette);
        QColor want;
        if (expected.startsWith("category ")) {
          // The prefix "category " is nine characters long, so "category 4" yields 4.
          want = palette.category(expected.mid(9).toInt());
        } else {
          want = QColor(expected);
        }
        QCOMPARE(actual.name(), want.name());
      }
    }
  }

  // The table above takes its fallback colours from the palette under test, so it would still pass
  // if the palette changed. These literals pin two actual colours for category 4.
  void fallbackExamples() {
    QCOMPARE(
        BrandColors::color("", "abc", VellamorPalette(VellamorTheme::Afterhours, false)).name(),
        QString("#db2350"));
    QCOMPARE(BrandColors::color("", "abc", VellamorPalette(VellamorTheme::Almanac, true)).name(),
             QString("#c58baa"));
  }

  void nameHash_data() {
    QTest::addColumn<qint64>("start");
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("hash");
    QTest::newRow("empty") << qint64(0) << "" << qint64(0);
    QTest::newRow("abc") << qint64(0) << "abc" << qint64(294);
    QTest::newRow("AcmeChecking") << qint64(0) << "AcmeChecking" << qint64(1170);
    QTest::newRow("acmeChecking") << qint64(0) << "acmeChecking" << qint64(1202);
    QTest::newRow("start value") << qint64(10) << "a" << qint64(107);
    // The text is nine bytes of UTF-8 but three code points, and the expected sum adds the code
    // points: 233 + 8364 + 128512 = 137109.
    QTest::newRow("scalars, not bytes")
        << qint64(0) << QString::fromUtf8("é€😀") << qint64(0xE9 + 0x20AC + 0x1F600);
    // Adding 97 to the largest value passes the top by one step to the minimum and then goes 96
    // further: the sum wraps and doesn't saturate.
    QTest::newRow("wraps") << std::numeric_limits<qint64>::max() << "a"
                           << qint64(std::numeric_limits<qint64>::min() + 96);
  }
  void nameHash() {
    QFETCH(qint64, start);
    QFETCH(QString, text);
    // QTEST reads the expected column as the type of the actual value, and std::int64_t may be a
    // different type from qint64 of the same width, hence the cast.
    QTEST(qint64(BrandColors::nameHash(start, text.toStdString())), "hash");
  }

  void illFormedTextCountsReplacementCharacters() {
    // The byte 0xFF can't occur in UTF-8 and counts as one U+FFFD, so the sum is 97 + 65533 =
    // 65630.
    QCOMPARE(BrandColors::nameHash(0, std::string("a\xFF")), std::int64_t('a' + 0xFFFD));
  }

  void colorForName() {
    const VellamorPalette palette(VellamorTheme::Evergreen, false);
    QCOMPARE(BrandColors::colorForName("Venmo", palette).name(), QString("#3d95ce"));
    QCOMPARE(BrandColors::colorForName("abc", palette), palette.category(4));
  }

  // Checking in order with the first match winning, every row must be reachable: no
  // keyword may contain an earlier one.
  void everyRowCanMatch() {
    const auto table = BrandColors::table();
    // Pins the number of rows, so adding or removing a brand means changing this figure too.
    QCOMPARE(table.size(), std::size_t(47));
    for (std::size_t i = 0; i < table.size(); ++i) {
      const std::string keyword(table[i].keyword);
      QCOMPARE(BrandColors::brandRGB(keyword), std::optional<std::uint32_t>(table[i].rgb));
      for (std::size_t earlier = 0; earlier < i; ++earlier) {
        // A later keyword may contain an earlier one if both rows have the same colour, since the
        // earlier match then gives the same result.
        QVERIFY2(keyword.find(table[earlier].keyword) == std::string::npos ||
                     table[earlier].rgb == table[i].rgb,
                 keyword.c_str());
      }
    }
  }

  void qmlFacade() {
    const BrandColorsObject brands;
    // Without a matching brand the variant is invalid, which QML sees as undefined. There is no
    // category fallback here, unlike in color() below.
    QVERIFY(!brands.brandColor("Corner Cafe").isValid());
    QCOMPARE(brands.brandColor("PayPal Credit").value<QColor>().name(), QString("#0079c1"));
    const VellamorPalette palette(VellamorTheme::Almanac, false);
    QCOMPARE(brands.color("Acme", "Checking", palette), palette.category(0));
  }
};

VELLAMOR_REGISTER_TEST(BrandColorsTest);
#include "BrandColorsTest.moc"
