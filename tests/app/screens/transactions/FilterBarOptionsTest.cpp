// The filter bar's options: short account labels, digit runs, and the category, account and
// tag options with their details and dots.
#include <QTest>

#include "app/screens/transactions/FilterBarOptions.h"
#include "tests/support/LedgerFixtures.h"
#include "tests/support/qt/UnitTestMain.h"
#include "ui/brand/BrandColors.h"

using namespace vellamor;
using namespace vellamor::fixtures;

namespace {

// The id is the same for each account made here, so a test that puts several into one workspace
// has to set its own. A nickname that is left out stays unset, while an empty one is stored as
// empty.
Account named(const QString& name, const QString& institution,
              std::optional<QString> nickname = std::nullopt) {
  Account account;
  account.id = "a";
  account.name = name.toStdString();
  account.institution = institution.toStdString();
  if (nickname) account.nickname = nickname->toStdString();
  return account;
}

}  // namespace

class FilterBarOptionsTest : public QObject {
  Q_OBJECT

 private slots:
  // Digit runs of three or more leave the name, and the last of them becomes the suffix: "Account
  // 123 456" turns into "Account ••456". A name that is too long is cut to 23 characters and an
  // ellipsis, and the suffix comes on top of that. A nickname may have 28 characters and gets no
  // suffix.
  void shortLabels_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("institution");
    QTest::addColumn<QVariant>("nickname");  // invalid: none
    QTest::addColumn<QString>("label");
    const QVariant none;
    QTest::newRow("parenthesised number") << "TOTAL CHECKING (...1234)"
                                          << "Chase" << none << "TOTAL CHECKING ••1234";
    QTest::newRow("x before the number") << "Rewards Card x4321"
                                         << "Amex" << none << "Rewards Card ••4321";
    QTest::newRow("both numbers stripped, suffix from the last")
        << "Account 123 456"
        << "Bank" << none << "Account ••456";
    QTest::newRow("digits inside a word stay") << "401k Plan 5555"
                                               << "Bank" << none << "401k Plan ••5555";
    QTest::newRow("two digits neither stripped nor used") << "Savings 12"
                                                          << "Bank" << none << "Savings 12";
    // The suffix is handled as text, so the leading zeros of 007 survive.
    QTest::newRow("three digits make a three-digit suffix") << "Checking 007"
                                                            << "Bank" << none << "Checking ••007";
    // The hyphen goes along with 3456, while #12 stays because two digits are too few to strip.
    QTest::newRow("hash and hyphen") << "Card #12-3456"
                                     << "Bank" << none << "Card #12 ••3456";
    QTest::newRow("nothing left: the institution")
        << "1234"
        << "Credit Union" << none << "Credit Union ••1234";
    // Without its number the name has 33 characters, so only the piece before the dash is kept, 17
    // characters long.
    QTest::newRow("cut at the dash") << "Everyday Checking - Joint Account 4455"
                                     << "Bank" << none << "Everyday Checking ••4455";
    // The piece before the dash has 25 characters, which is still too long, so it is cut as well.
    QTest::newRow("cut at the dash, still too long")
        << "Premier Rewards Gold Card - Primary 5555"
        << "Bank" << none << "Premier Rewards Gold Ca… ••5555";
    QTest::newRow("too long without numbers") << "Everyday Rewards Platinum Credit Card"
                                              << "Bank" << none << "Everyday Rewards Platin…";
    // The piece before the dash is just "Ab", so the cut is made on the whole name instead.
    QTest::newRow("first piece too short to use") << "Ab - Everyday Rewards Platinum Card"
                                                  << "Bank" << none << "Ab - Everyday Rewards P…";
    // An x before the number is taken as part of it even with a space between them, which costs
    // "Flex" its last letter.
    QTest::newRow("the x of the name goes with the number") << "Flex 1005"
                                                            << "Bank" << none << "Fle ••1005";
    QTest::newRow("a nickname gets no suffix") << "Checking 7788"
                                               << "Bank" << QVariant("House") << "House";
    QTest::newRow("nickname of 28 characters")
        << "Checking"
        << "Bank" << QVariant("Twenty eight characters long") << "Twenty eight characters long";
    QTest::newRow("nickname of 29 characters")
        << "Checking"
        << "Bank" << QVariant("Twenty-nine characters, long!") << "Twenty-nine characters, lon…";
    // The 27 characters kept before the ellipsis end in a space, which is dropped, so the label
    // comes to 27 characters and not 28.
    QTest::newRow("cut before a space is trimmed")
        << "Checking"
        << "Bank" << QVariant("Twenty-six characters long and more")
        << "Twenty-six characters long…";
    QTest::newRow("an empty nickname counts as none") << "Savings 9876"
                                                      << "Bank" << QVariant("") << "Savings ••9876";
    // Counted in characters, the cut falls after "for". Counted in UTF-16 units, where each emoji
    // takes two, it would fall inside that word.
    QTest::newRow("an emoji is one character")
        << QString::fromUtf8("\U0001F3E6\U0001F3E6 Savings account for the family") << "Bank"
        << none << QString::fromUtf8("\U0001F3E6\U0001F3E6 Savings account for…");
  }
  void shortLabels() {
    QFETCH(QString, name);
    QFETCH(QString, institution);
    QFETCH(QVariant, nickname);
    const auto nick =
        nickname.isValid() ? std::optional<QString>(nickname.toString()) : std::nullopt;
    QTEST(accountShortLabel(named(name, institution, nick)), "label");
  }

  // Runs of any length are listed, in the order of the text. The 12 and the 7 appear here although
  // the labels above make no use of runs that short.
  void digitRunsOfTexts_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("runs");
    QTest::newRow("none") << "Checking" << QStringList();
    QTest::newRow("several") << "Card #12-3456 x7" << QStringList{"12", "3456", "7"};
    QTest::newRow("other scripts count") << QString::fromUtf8("Konto \u0661\u0662\u0663")
                                         << QStringList{QString::fromUtf8("\u0661\u0662\u0663")};
    // U+00BD is a number character but not a decimal digit, so a test with QChar::isDigit would
    // end the run after the 1.
    QTest::newRow("vulgar fractions count")
        << QString::fromUtf8("1\u00bd off") << QStringList{QString::fromUtf8("1\u00bd")};
  }
  void digitRunsOfTexts() {
    QFETCH(QString, text);
    QTEST(digitRuns(text), "runs");
  }

  void accountOptionsTellAccountsApart() {
    Workspace workspace;
    Account plain = named("Brokerage", "Fidelity");
    plain.id = "brk";
    Account numbered = named("TOTAL CHECKING (...1234)", "Chase");
    numbered.id = "chk";
    // The suffix takes the last four digits of 991234, so this label equals that of the account
    // above.
    Account twin = named("TOTAL CHECKING 991234", "Chase");
    twin.id = "chk2";
    // The empty nickname is set, not missing: the label falls back to the name, but the detail
    // does not.
    Account emptyNickname = named("Savings 9876", "Ally", QString());
    emptyNickname.id = "sav";
    // Hidden accounts are offered too; this one is expected as the fifth option.
    Account hidden = named("Old", "Wells Fargo");
    hidden.id = "old";
    hidden.hidden = true;
    workspace.accounts = {plain, numbered, twin, emptyNickname, hidden};
    const VellamorPalette palette(VellamorTheme::Evergreen, false);

    const std::vector<FilterOption> options = accountOptions(workspace, palette);
    QCOMPARE(options.size(), std::size_t(5));
    // A label equal to the display name gets the institution as detail.
    QCOMPARE(options[0].title, QString("Brokerage"));
    QCOMPARE(options[0].detail, QString("Fidelity"));
    // A shortened label gets the full name; two equal labels stay two options.
    QCOMPARE(options[1].title, QString::fromUtf8("TOTAL CHECKING ••1234"));
    QCOMPARE(options[1].pillTitle, options[1].title);
    QCOMPARE(options[1].detail, QString("TOTAL CHECKING (...1234)"));
    QCOMPARE(options[2].title, options[1].title);
    // With equal labels, the id is what tells the two options apart when one is chosen.
    QVERIFY(options[2].id != options[1].id);
    // An empty nickname is the display name: the detail is that empty text.
    QVERIFY(options[3].hasDetail);
    QCOMPARE(options[3].detail, QString());
    QCOMPARE(options[4].id, QString("old"));
    QCOMPARE(options[1].tint, BrandColors::color(numbered, palette));
    QVERIFY(options[0].emoji.isEmpty());
  }

  // The two entries carry four tags. "travel" is on both and counts once, while "Food" and "food"
  // differ in case and stay apart, which makes three options, with "Food" first and "travel" last.
  void categoryAndTagOptions() {
    const Ledger ledger = LedgerBuilder()
                              .account("chk")
                              .add(tx("t1", "chk", "2026-03-01", "-5"))
                              .add(tx("t2", "chk", "2026-03-02", "-5"))
                              .edit(edit("t1").tags({"travel", "Food"}))
                              .edit(edit("t2").tags({"food", "travel"}))
                              .build();
    const std::vector<FilterOption> tags = tagOptions(ledger);
    QCOMPARE(tags.size(), std::size_t(3));
    QCOMPARE(tags[0].id, QString("Food"));
    // The # belongs to the title only; the id stays the bare tag.
    QCOMPARE(tags[0].title, QString("#Food"));
    QCOMPARE(tags[2].title, QString("#travel"));
    QVERIFY(tagOptions(LedgerBuilder().account("chk").build()).empty());

    const std::vector<FilterOption> categories = categoryOptions(ledger.workspace());
    // There is one option for each category of the workspace, used or not: the ledger holds just
    // two transactions.
    QCOMPARE(categories.size(), ledger.workspace().categories.size());
    QCOMPARE(categories.front().id, QString::fromStdString(ledger.workspace().categories[0].id));
    QCOMPARE(categories.front().emoji,
             QString::fromStdString(ledger.workspace().categories[0].icon()));
    // Without a detail, a pill's tooltip falls back to the title.
    QVERIFY(!categories.front().hasDetail);
  }
};

VELLAMOR_REGISTER_TEST(FilterBarOptionsTest);

#include "FilterBarOptionsTest.moc"
