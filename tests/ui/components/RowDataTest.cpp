// What rows and badges show: initials, the day label, the category chip and a transaction
// row built from a ledger entry and its workspace.
#include <QTest>

#include "kit/base/Decimal.h"
#include "tests/kit/platform/ScopedEnvironment.h"
#include "tests/support/qt/UnitTestMain.h"
#include "ui/components/RowData.h"

using namespace vellamor;

namespace {

// Checks the functions and structs that turn ledger data into the text and flags a row shows. Text
// goes in as std::string and comes out as initials or a day label, while categories and entries
// become CategoryChip and TransactionRowData. The row test joins these parts: it builds an entry
// with two ids, and make() looks both up in the workspace to fill in the account name and the
// chip. Ids that lead nowhere are tested too, since a row must still come out. The two helpers
// fill in only the fields the tests need.
LedgerEntry entry(std::string id, std::string accountID, std::string categoryID) {
  LedgerEntry result;
  result.transaction.id = std::move(id);
  result.transaction.accountID = std::move(accountID);
  result.transaction.day = "2026-03-05";
  result.transaction.amount = *Decimal::parse("-12.50");
  result.transaction.description = "CORNER CAFE";
  result.name = "Corner Cafe";
  result.categoryID = std::move(categoryID);
  return result;
}

// No nickname and an empty one are different inputs: std::nullopt falls back to the name, while ""
// is shown as it is.
Account account(std::string id, std::string name, std::optional<std::string> nickname) {
  Account result;
  result.id = std::move(id);
  result.name = std::move(name);
  result.nickname = std::move(nickname);
  return result;
}

}  // namespace

// Some slots have the same name as the function they test, so the calls inside are written with
// vellamor::. Without it the name would resolve to the slot itself.
class RowDataTest : public QObject {
  Q_OBJECT

 private slots:
  // The first two words that start with a letter give one initial each. With fewer than two such
  // words, the first letter anywhere in the text is used, and "$" stands in when there is no
  // letter.
  void initials_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("initials");
    QTest::newRow("two words of three") << "Whole Foods Market"
                                        << "WF";
    QTest::newRow("one word") << "amazon"
                              << "A";
    // The only word starts with a digit, so the search moves on to the first letter in the text,
    // the E of "Eleven".
    QTest::newRow("no word starts with a letter") << "7-Eleven"
                                                  << "E";
    // "99" is passed over without using up one of the two places, so "Store" still gives the S.
    QTest::newRow("a number word is skipped") << "The 99 Store"
                                              << "TS";
    QTest::newRow("runs of spaces") << "Whole  Foods"
                                    << "WF";
    QTest::newRow("leading and trailing spaces") << "  corner cafe "
                                                 << "CC";
    QTest::newRow("digits only") << "12345"
                                 << "$";
    QTest::newRow("empty") << ""
                           << "$";
    QTest::newRow("spaces only") << "   "
                                 << "$";
    QTest::newRow("accented letters") << QString::fromUtf8("élan vital") << QString::fromUtf8("ÉV");
    // The e and its combining accent are two code points but one letter; taking only the first
    // would lose the accent.
    QTest::newRow("decomposed accent stays whole")
        << QString::fromUtf8("e\u0301lan") << QString::fromUtf8("É");
    // One letter becomes two here, so code that lays out initials cannot count on one character
    // per word.
    QTest::newRow("full upper-case mapping") << QString::fromUtf8("ßar") << "SS";
    QTest::newRow("other scripts") << QString::fromUtf8("Кафе Пушкин") << QString::fromUtf8("КП");
    // "(the)" starts with a bracket, which leaves "shop" as the only usable word. The fallback
    // then finds the t inside the brackets, not the s.
    QTest::newRow("one letter word: first letter of all") << "(the) shop"
                                                          << "T";
    QTest::newRow("tabs do not split words") << "Corner\tCafe"
                                             << "C";
  }
  void initials() {
    QFETCH(QString, name);
    QTEST(QString::fromStdString(vellamor::initials(name.toStdString())), "initials");
  }

  void dayLabel_data() {
    QTest::addColumn<QString>("day");
    QTest::addColumn<QString>("label");
    QTest::newRow("a day") << "2026-03-05"
                           << "Mar 5";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("words") << "soon"
                           << "soon";
    // Well formed but not in the calendar, so it comes back unchanged, as "soon" does.
    QTest::newRow("no such date") << "2026-02-30"
                                  << "2026-02-30";
  }
  void dayLabel() {
    QFETCH(QString, day);
    QTEST(QString::fromStdString(vellamor::dayLabel(day.toStdString())), "label");
  }

  // Every month's label fits the width of the widest one, in English and in German, where
  // "Sept." is longer than the rest.
  void widestDayLabel_data() {
    QTest::addColumn<QByteArray>("locale");
    QTest::addColumn<QString>("widest");
    QTest::newRow("English") << QByteArray("en_US.UTF-8") << "Jan 28";
    QTest::newRow("German") << QByteArray("de_DE.UTF-8") << "28. Sept.";
  }
  void widestDayLabel() {
    QFETCH(QByteArray, locale);
    // LC_ALL and LC_TIME take precedence over LANG, so both have to be out of the way for LANG to
    // decide. The object stays in scope through the loop, so all labels are made under the same
    // locale as the widest one.
    const testing::ScopedEnvironment env{
        {"LC_ALL", std::nullopt}, {"LC_TIME", std::nullopt}, {"LANG", locale.toStdString()}};
    const QString widest = QString::fromStdString(vellamor::widestDayLabel());
    QTEST(widest, "widest");
    for (int month = 1; month <= 12; ++month) {
      // arg() fills the lowest numbered marker, so the month goes in here and %2 is left for the
      // date: month 3 gives "2026-03-%2", and date 1 then gives "2026-03-01".
      const QString day = QStringLiteral("2026-%1-%2").arg(month, 2, 10, QLatin1Char('0'));
      // These cover one-digit and two-digit dates, and every month has a 28th.
      for (int date : {1, 28}) {
        const QString key = day.arg(date, 2, 10, QLatin1Char('0'));
        // Width is compared as a number of characters, not as pixels in a font.
        QVERIFY2(
            QString::fromStdString(vellamor::dayLabel(key.toStdString())).size() <= widest.size(),
            qPrintable(key));
      }
    }
  }

  void categoryChip() {
    // A null category still gives a chip that can be drawn, with a name, an emoji and a colour;
    // present is what tells it from a real one.
    const CategoryChip none = CategoryChip::of(nullptr);
    QVERIFY(!none.present);
    QCOMPARE(none.name, QString("Uncategorized"));
    QCOMPARE(none.emoji, QString::fromUtf8("\u2754"));
    QCOMPARE(none.colorIndex, 5);

    // No emoji is given, so the one expected below has to come from the chip's own lookup.
    Category dining{"dining", "Dining", "fork.knife", "lifestyle", 1, CategoryKind::expense};
    const CategoryChip builtIn(dining);
    QVERIFY(builtIn.present);
    QCOMPARE(builtIn.name, QString("Dining"));
    QCOMPARE(builtIn.emoji, QString::fromUtf8("\U0001F354"));
    QCOMPARE(builtIn.colorIndex, 1);

    // An emoji set to empty is respected and not replaced by the built-in one.
    dining.emoji = "";
    dining.colorIndex = -3;
    QCOMPARE(CategoryChip(dining).emoji, QString());
    QCOMPARE(CategoryChip(dining).colorIndex, -3);
    // colorIndex keeps the stored number even when negative; colorSlot() is the one that turns -3
    // into 3.
    QCOMPARE(CategoryChip(dining).colorSlot(), 3);
  }

  void transactionRow() {
    Workspace workspace;
    workspace.accounts = {account("acc-1", "Sapphire", std::nullopt),
                          account("acc-2", "Online Savings", "Rainy day"),
                          account("acc-3", "Checking", "")};

    // Nearly every flag is switched on here so that one row can check them together; reviewed is
    // left alone and must stay false.
    LedgerEntry cafe = entry("t-1", "acc-2", "dining");
    cafe.transaction.pending = true;
    cafe.note = "with Sam";
    cafe.splits = {Split{"s-1", 8, "dining", std::nullopt}};
    cafe.excluded = true;
    const auto row = TransactionRowData::make(cafe, workspace);
    QCOMPARE(row.id, QString("t-1"));
    QCOMPARE(row.name, QString("Corner Cafe"));
    QCOMPARE(row.dayLabel, QString("Mar 5"));
    // The sign and the trailing zero of the parsed amount must both survive.
    QCOMPARE(row.amount, QString("-12.50"));
    QVERIFY(row.pending && row.excluded && row.hasNote && row.hasSplits && !row.reviewed);
    QCOMPARE(row.category.name, QString("Dining"));
    QVERIFY(row.hasAccount);
    QCOMPARE(row.accountName, QString("Rainy day"));

    const auto plain = TransactionRowData::make(entry("t-2", "acc-1", "groceries"), workspace);
    QCOMPARE(plain.accountName, QString("Sapphire"));
    QVERIFY(!plain.hasNote && !plain.hasSplits && !plain.pending && !plain.excluded);

    // A nickname that is present wins even when empty.
    QCOMPARE(TransactionRowData::make(entry("t-3", "acc-3", "dining"), workspace).accountName,
             QString());

    // Neither id can be found, yet a row is made: without an account, and with the same colour as
    // the chip for a null category.
    const auto orphan = TransactionRowData::make(entry("t-4", "gone", "no-such"), workspace);
    QVERIFY(!orphan.hasAccount);
    QVERIFY(!orphan.category.present);
    QCOMPARE(orphan.category.colorIndex, 5);
  }
};

VELLAMOR_REGISTER_TEST(RowDataTest);
#include "RowDataTest.moc"
