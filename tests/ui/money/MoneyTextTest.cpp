// The rules of the kit's money texts: which colour an amount takes, how the headline
// amount is cut into its whole and cents runs, and the texts QML receives. Runs in the
// US English locale (LANG=C reads as en_US) unless a case names another.
#include <QTest>

#include "tests/kit/platform/ScopedEnvironment.h"
#include "tests/support/qt/UnitTestMain.h"
#include "ui/money/MoneyFormat.h"

using namespace vellamor;

// Checks moneyTone and MoneyFormat through Qt Test tables: a slot ending in _data fills the rows,
// and the slot of the same name without it runs once per row and fetches the columns by name. The
// cases go from the bare sign rule, through the formatted text and its split into two runs, to the
// tone taken straight from a value's text. Values go in as text, so unreadable input is a case of
// its own and gives empty text or the neutral tone.
Q_DECLARE_METATYPE(vellamor::MoneyTone)

class MoneyTextTest : public QObject {
  Q_OBJECT

 private slots:
  void tone_data() {
    QTest::addColumn<int>("signum");
    QTest::addColumn<bool>("colored");
    QTest::addColumn<bool>("isSigned");
    QTest::addColumn<MoneyTone>("tone");
    const auto text = MoneyTone::Text;
    const auto positive = MoneyTone::Positive;
    const auto negative = MoneyTone::Negative;
    // With colored set the sign alone decides: 1 gives Positive, -1 gives Negative and 0 gives
    // Text.
    QTest::newRow("colored, money in") << 1 << true << false << positive;
    QTest::newRow("colored, money out") << -1 << true << false << negative;
    QTest::newRow("colored, zero") << 0 << true << true << text;
    QTest::newRow("colored and signed, money out") << -1 << true << true << negative;
    // With isSigned alone, money in still turns Positive, in step with its plus sign, while money
    // out stays Text.
    QTest::newRow("signed only, money in") << 1 << false << true << positive;
    QTest::newRow("signed only, money out") << -1 << false << true << text;
    QTest::newRow("plain, money in") << 1 << false << false << text;
    QTest::newRow("plain, money out") << -1 << false << false << text;
  }
  void tone() {
    QFETCH(int, signum);
    QFETCH(bool, colored);
    QFETCH(bool, isSigned);
    QTEST(moneyTone(signum, colored, isSigned), "tone");
  }

  void text_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("cents");
    QTest::addColumn<bool>("isSigned");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero without sign") << "0" << false << true << "$0";
    QTest::newRow("zero with cents") << "0.00" << true << true << "$0.00";
    // A zero carries no sign, whether isSigned asks for one or the input itself has a minus.
    QTest::newRow("negative zero") << "-0.00" << true << true << "$0.00";
    QTest::newRow("money out") << "-42.10" << false << false << "\u2212$42";
    QTest::newRow("money in, signed") << "42.10" << false << true << "+$42";
    QTest::newRow("money in, not signed") << "42.10" << true << false << "$42.10";
    QTest::newRow("grouping") << "1234.5" << true << false << "$1,234.50";
    // Ties go to the even digit: 2.5 lies halfway between 2 and 3 and gives 2, and 0.125 with
    // cents gives 0.12, not 0.13.
    QTest::newRow("halves to even") << "2.5" << false << false << "$2";
    QTest::newRow("more digits than a double keeps") << "0.125" << true << false << "$0.12";
    QTest::newRow("blank around") << " 7 " << false << false << "$7";
    QTest::newRow("not a number") << "abc" << true << true << "";
    QTest::newRow("empty") << "" << true << true << "";
  }
  void text() {
    QFETCH(QString, value);
    QFETCH(bool, cents);
    QFETCH(bool, isSigned);
    QTEST(MoneyFormat().text(value, cents, isSigned), "text");
  }

  // The cents run starts at the locale's decimal separator, wherever its symbol stands.
  void heroText_data() {
    QTest::addColumn<QByteArray>("locale");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("whole");
    QTest::addColumn<QString>("cents");
    QTest::newRow("dollars and cents") << QByteArray("C") << "1234.5"
                                       << "$1,234"
                                       << ".50";
    QTest::newRow("minus stays with the whole part") << QByteArray("C") << "-12.3"
                                                     << "\u2212$12"
                                                     << ".30";
    // The two runs joined give the full amount, so the no-break space and the dollar sign that
    // follow a German number belong to the cents run.
    QTest::newRow("German: cut at the comma") << QByteArray("de_DE.UTF-8") << "834261.69"
                                              << "834.261"
                                              << ",69\u00a0$";
    QTest::newRow("German: negative") << QByteArray("de_DE.UTF-8") << "-5"
                                      << "\u2212"
                                         "5"
                                      << ",00\u00a0$";
    QTest::newRow("not a number") << QByteArray("C") << "abc"
                                  << ""
                                  << "";
  }
  void heroText() {
    QFETCH(QByteArray, locale);
    QFETCH(QString, value);
    // LC_ALL and LC_MONETARY outrank LANG, so neither may be set if the row's locale is to count.
    // The guard is made before MoneyFormat and outlives both calls, so it covers a locale read at
    // either time.
    const testing::ScopedEnvironment env{
        {"LC_ALL", std::nullopt}, {"LC_MONETARY", std::nullopt}, {"LANG", locale.toStdString()}};
    const MoneyFormat format;
    QTEST(format.heroWhole(value), "whole");
    QTEST(format.heroCents(value), "cents");
  }

  void toneOfText() {
    const MoneyFormat format;
    // The tone follows the value, not its rounded text: -0.01 rounds to zero without cents, yet it
    // counts as money out.
    QCOMPARE(format.tone("-0.01", true, false), MoneyTone::Negative);
    QCOMPARE(format.tone("0.01", false, true), MoneyTone::Positive);
    // Text that is no number has no sign, so it stays neutral even with both flags set.
    QCOMPARE(format.tone("junk", true, true), MoneyTone::Text);
  }
};

VELLAMOR_REGISTER_TEST(MoneyTextTest);
#include "MoneyTextTest.moc"
