// The transaction detail's rules without drawing: tags, the rule made from a transaction,
// the summary and card texts, and the split editor's arithmetic.
#include <QTest>

#include "app/screens/transactions/DetailText.h"
#include "tests/support/LedgerFixtures.h"
#include "tests/support/qt/UnitTestMain.h"

using namespace vellamor;
using namespace vellamor::fixtures;

namespace {

// QTEST compares a value with a table column of the same type, so the standard strings become a
// QStringList first.
QStringList qList(const std::vector<std::string>& items) {
  QStringList list;
  for (const std::string& item : items) list.append(QString::fromStdString(item));
  return list;
}

// Sets three fields and leaves the rest at their defaults. The category id is not checked against
// a workspace, which lets madeRule use one that does not exist.
LedgerEntry entryOf(const Transaction& transaction, std::string name, std::string categoryID) {
  LedgerEntry entry;
  entry.transaction = transaction;
  entry.name = std::move(name);
  entry.categoryID = std::move(categoryID);
  return entry;
}

// The amount is given as a size without a sign, the way the split editor keeps it: a purchase of
// −80 has parts that add up to 80.
Split part(std::string id, std::string_view amount, std::string categoryID) {
  Split split;
  split.id = std::move(id);
  split.amount = dec(amount);
  split.categoryID = std::move(categoryID);
  return split;
}

}  // namespace

// Qt Test runs each private slot as a test. A slot with a partner ending in _data runs once for
// each row of that partner's table.
class DetailTextTest : public QObject {
  Q_OBJECT

 private slots:
  // The text is cut at commas, each piece is trimmed of spaces and tabs, and blank pieces go.
  // "food, ,  travel\t ,food" has four pieces and gives three tags: the second "food" stays, so a
  // caller that wants each tag once has to drop repeats itself.
  void tags_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("tags");
    QTest::newRow("blank pieces, spaces and a duplicate")
        << "food, ,  travel\t ,food" << QStringList{"food", "travel", "food"};
    QTest::newRow("empty text: an empty list") << "" << QStringList();
    QTest::newRow("only commas and spaces") << " , ,," << QStringList();
    QTest::newRow("letter case and inner spaces stay")
        << "Road Trip,ROAD trip" << QStringList{"Road Trip", "ROAD trip"};
  }
  void tags() {
    QFETCH(QString, text);
    QTEST(qList(DetailText::parsedTags(text.toStdString())), "tags");
  }

  // The match text is at most two words of the cleaned name: "Whole Foods Market" gives "Whole
  // Foods". The payee column is a QVariant because a missing payee and an empty one are separate
  // cases, and a plain QString could not tell them apart.
  void ruleMatchText_data() {
    QTest::addColumn<QString>("description");
    QTest::addColumn<QVariant>("payee");  // invalid: none
    QTest::addColumn<QString>("match");
    QTest::newRow("a card processor's description")
        << "SQ *BLUE BOTTLE COFFEE #123 OAKLAND CA" << QVariant() << "Blue Bottle";
    QTest::newRow("the payee wins")
        << "POS 4411 WHOLEFDS" << QVariant("Whole Foods Market") << "Whole Foods";
    QTest::newRow("an empty payee gives way to the description")
        << "NETFLIX.COM" << QVariant("") << "Netflix.com";
    QTest::newRow("one word") << "AMAZON" << QVariant() << "Amazon";
    QTest::newRow("nothing to match") << "   " << QVariant() << "";
  }
  void ruleMatchText() {
    QFETCH(QString, description);
    QFETCH(QVariant, payee);
    Transaction transaction = tx("t1", "chk", "2026-03-01", "-5", description.toStdString());
    // Left unset for an invalid variant; an empty variant still sets an empty payee, which is the
    // case of the third row.
    if (payee.isValid()) transaction.payee = payee.toString().toStdString();
    QTEST(QString::fromStdString(DetailText::ruleMatchText(transaction)), "match");
  }

  // The description is that of the first ruleMatchText row, so the same "Blue Bottle" is expected.
  // The new rule's id comes from the caller.
  void madeRule() {
    const LedgerEntry entry =
        entryOf(tx("t1", "chk", "2026-03-01", "-5", "SQ *BLUE BOTTLE COFFEE #123 OAKLAND CA"),
                "Blue Bottle Coffee", "gone-category");
    const Rule rule = DetailText::makeRule(entry, "R-1");
    QCOMPARE(rule.id, std::string("R-1"));
    QCOMPARE(rule.matchText, std::string("Blue Bottle"));
    // A category missing from the workspace is still what the rule sets.
    QCOMPARE(rule.setCategoryID, std::optional<std::string>("gone-category"));
    QVERIFY(rule.enabled);
    QVERIFY(!rule.markReviewed);
    // The rule is tied to the text alone: neither the −5 nor the account of the transaction it was
    // made from narrows what it matches.
    QVERIFY(!rule.minAmount && !rule.maxAmount && !rule.accountID && !rule.rename);
    QVERIFY(rule.addTags.empty());

    // A default workspace already knows the category "dining"; the titles here and the "file
    // under" row below depend on that. With a null category the title ends in "this".
    const Workspace workspace;
    QCOMPARE(DetailText::ruleTitle("Blue Bottle", workspace.category("dining")),
             std::string("Always categorize \u201cBlue Bottle\u201d as Dining"));
    QCOMPARE(DetailText::ruleTitle("Blue Bottle", nullptr),
             std::string("Always categorize \u201cBlue Bottle\u201d as this"));
  }

  // The rows hold texts that DetailText has already produced, so its functions run while the table
  // is built and the slot below only compares.
  void summaryAndCards_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    const LedgerEntry purchase =
        entryOf(tx("p1", "card", "2026-02-20", "-80.00", "SHOE PALACE"), "Shoe Palace", "shopping");
    QTest::newRow("long date") << QString::fromStdString(DetailText::longDate("2026-03-03"))
                               << "March 3, 2026";
    // February has no 30th, so the date cannot be written out and comes back unchanged instead of
    // moving on to March.
    QTest::newRow("a day that does not parse")
        << QString::fromStdString(DetailText::longDate("2026-02-30")) << "2026-02-30";
    QTest::newRow("refund link") << QString::fromStdString(DetailText::refundLink(purchase))
                                 << "Refund of Shoe Palace, Feb 20";
    QTest::newRow("refund card: the purchase's minus sign")
        << QString::fromStdString(DetailText::refundCard(purchase))
        << QString::fromUtf8("Looks like a refund of Shoe Palace (\u2212$80.00 on Feb 20).");
    const Workspace workspace;
    QTest::newRow("file under") << QString::fromStdString(
                                       DetailText::fileUnderTitle(*workspace.category("dining")))
                                << QString::fromUtf8("File under \U0001F354 Dining");
  }
  void summaryAndCards() {
    QFETCH(QString, text);
    QTEST(text, "expected");
  }

  // A purchase of −80 split as the editor is used: one part of 80 to start with, changed to
  // 50, then a part added for what is left.
  void splittingAPurchase() {
    const LedgerEntry entry =
        entryOf(tx("t1", "card", "2026-03-01", "-80.00", "SHOP"), "Shop", "shopping");
    // An entry without splits starts with one part that takes the whole amount without its sign,
    // 80.00 for −80.00, and the entry's own category.
    std::vector<Split> parts = DetailText::startingParts(entry, "new");
    QCOMPARE(parts.size(), std::size_t(1));
    QCOMPARE(parts[0].amount, dec("80.00"));
    QCOMPARE(parts[0].categoryID, std::string("shopping"));
    QCOMPARE(DetailText::remainderText(DetailText::splitRemainder(entry.transaction, parts)),
             std::string("Adds up"));

    // The remainder is the size of the transaction less the sum of the parts: 80 − 50 = 30.
    parts[0].amount = dec("50");
    const Decimal left = DetailText::splitRemainder(entry.transaction, parts);
    QCOMPARE(left, dec("30"));
    QCOMPARE(DetailText::remainderText(left), std::string("$30.00 left"));
    parts.push_back(DetailText::addedPart(left, "p2"));
    QCOMPARE(parts[1].amount, dec("30"));
    // The added part does not take over the entry's "shopping"; it starts in "other".
    QCOMPARE(parts[1].categoryID, std::string("other"));
    QVERIFY(DetailText::splitRemainder(entry.transaction, parts).isZero());

    // Parts over the amount: a negative remainder, and an added part of zero.
    parts[1].amount = dec("45.5");
    // The parts now make 50 + 45.5 = 95.50, so 80 − 95.50 leaves −15.50. savedParts below still
    // returns both, which means it does not check the sum; that is up to its caller.
    const Decimal over = DetailText::splitRemainder(entry.transaction, parts);
    QCOMPARE(DetailText::remainderText(over), std::string("\u2212$15.50 left"));
    QCOMPARE(DetailText::addedPart(over, "p3").amount, Decimal());

    // Two or more parts are stored as they stand; one part unsplits.
    QCOMPARE(DetailText::savedParts(parts).size(), std::size_t(2));
    QVERIFY(DetailText::savedParts({parts[0]}).empty());
  }

  // With saved splits, startingParts hands those back and makes no part of its own. The
  // transaction is money in, 25 = 10 + 15, so the remainder has to come to zero for a positive
  // amount as well.
  void startingPartsAreTheSavedOnes() {
    LedgerEntry entry = entryOf(tx("t1", "card", "2026-03-01", "25", "REFUND"), "Refund", "other");
    entry.splits = {part("a", "10", "dining"), part("b", "15", "travel")};
    QCOMPARE(DetailText::startingParts(entry, "new"), entry.splits);
    // Money in splits by its size too.
    QVERIFY(DetailText::splitRemainder(entry.transaction, entry.splits).isZero());
  }

  // A point or a comma can be the decimal sign. When both occur the last one is, so "1.234,56" is
  // 1234.56; a lone comma before one digit is too, so "12,5" is 12.50. "1.234" is refused rather
  // than read as either 1234 or 1.234. Signs are refused because a part is a size, while zero is
  // allowed.
  void partAmounts_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("amount");  // empty: refused
    QTest::newRow("plain") << "50"
                           << "50.00";
    QTest::newRow("grouping") << "1,234.5"
                              << "1234.50";
    QTest::newRow("spaces around") << " 12.30 "
                                   << "12.30";
    QTest::newRow("zero") << "0"
                          << "0.00";
    QTest::newRow("more than cents refused") << "10.005"
                                             << "";
    QTest::newRow("decimal comma") << "12,5"
                                   << "12.50";
    QTest::newRow("thousands point, decimal comma") << "1.234,56"
                                                    << "1234.56";
    QTest::newRow("a lone point before three digits") << "1.234"
                                                      << "";
    QTest::newRow("exponent refused") << "1e3"
                                      << "";
    QTest::newRow("parentheses refused") << "(5)"
                                         << "";
    // This is U+2212, the minus sign the remainder text shows, so text copied from there is
    // refused just like an ASCII hyphen.
    QTest::newRow("minus sign refused") << "\u22125"
                                        << "";
    QTest::newRow("dollar sign") << "$7"
                                 << "7.00";
    QTest::newRow("negative refused") << "-5"
                                      << "";
    QTest::newRow("plus sign refused") << "+5"
                                       << "";
    QTest::newRow("not a number") << "abc"
                                  << "";
    QTest::newRow("empty") << ""
                           << "";
  }
  void partAmounts() {
    QFETCH(QString, text);
    QFETCH(QString, amount);
    const std::optional<Decimal> parsed = DetailText::partAmount(text.toStdString());
    if (amount.isEmpty()) {
      QVERIFY(!parsed);
    } else {
      QVERIFY(parsed);
      // The parsed amount goes back through partAmountText, so the row checks both directions:
      // "1,234.5" is read as 1234.5 and written as "1234.50", with two decimals and no grouping.
      QCOMPARE(QString::fromStdString(DetailText::partAmountText(*parsed)), amount);
    }
  }
};

// A Q_OBJECT class defined in a .cpp needs its moc output included at the end of the same file, or
// the build fails.
VELLAMOR_REGISTER_TEST(DetailTextTest);

#include "DetailTextTest.moc"
