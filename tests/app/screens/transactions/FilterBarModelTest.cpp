// The filter bar's model and its pills: which arrangement of the controls fits a width, the
// modes the picker offers, when the tag pill shows, and what a pill says for its choice.
#include <QSignalSpy>
#include <QTest>

#include "app/screens/transactions/FilterPillModel.h"
#include "app/screens/transactions/TransactionFilterBarModel.h"
#include "tests/app/screens/transactions/TransactionsWorkspace.h"
#include "tests/support/qt/UnitTestMain.h"

using namespace vellamor;
using namespace vellamor::testing;
using Arrangement = TransactionFilterBarModel::Arrangement;
using Mode = TransactionsFilter::Mode;

namespace {

// QVariant::value gives a default-made ModeOption when the type does not match, so a wrong entry
// would show up as an unexpected title.
QStringList modeTitles(const TransactionFilterBarModel& bar) {
  QStringList titles;
  for (const QVariant& mode : bar.modeOptions()) titles.append(mode.value<ModeOption>().title);
  return titles;
}

// Keeps the order of the options, so a comparison with a list checks their order too.
QStringList optionIDs(const QVariantList& options) {
  QStringList ids;
  for (const FilterOption& option : filterOptions(options)) ids.append(option.id);
  return ids;
}

// Leaving out detail and passing an empty QString differ: the first keeps hasDetail unset, the
// second sets it with an empty text. The pill's tooltip depends on that difference.
FilterOption option(QString id, QString title, QString pillTitle = {},
                    std::optional<QString> detail = std::nullopt) {
  FilterOption made(std::move(id), std::move(title));
  made.pillTitle = std::move(pillTitle);
  if (detail) {
    made.hasDetail = true;
    made.detail = *detail;
  }
  return made;
}

}  // namespace

class FilterBarModelTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test calls this before the first test, so the variable is in place before a
  // TransactionsBench opens its app model.
  void initTestCase() { qputenv("VELLAMOR_MEMORY_KEYCHAIN", "1"); }

  // Search field at least 170, picker 200, button 110 with its title and 30 without: one
  // line needs 170 + 200 + 110 and four gaps of 8 (512); the second line 200 + 110 and
  // three gaps (334), or 200 + 30 with the icon alone (254).
  void arrangements_data() {
    // The widths are written as 900.0 and not 900 because a table column accepts only values of
    // its exact type, here qreal.
    QTest::addColumn<qreal>("offered");
    QTest::addColumn<Arrangement>("expected");
    QTest::newRow("wide") << 900.0 << Arrangement::OneLine;
    QTest::newRow("one line exactly") << 512.0 << Arrangement::OneLine;
    QTest::newRow("a point short of one line") << 511.0 << Arrangement::StackedTitled;
    QTest::newRow("second line exactly") << 334.0 << Arrangement::StackedTitled;
    QTest::newRow("the button loses its title") << 333.0 << Arrangement::StackedIcon;
    QTest::newRow("icon line exactly") << 254.0 << Arrangement::StackedIcon;
    QTest::newRow("picker and button on lines of their own")
        << 253.0 << Arrangement::StackedTwoLines;
    QTest::newRow("nothing offered") << 0.0 << Arrangement::StackedTwoLines;
  }
  void arrangements() {
    QFETCH(qreal, offered);
    QFETCH(Arrangement, expected);
    // The arguments after the offered width are search field, picker, button with title and button
    // with icon. A limit itself still fits: 512 gives one line and 511 does not.
    QCOMPARE(TransactionFilterBarModel::arrangement(offered, 170, 200, 110, 30), expected);
  }

  // "Suggestions" is offered while suggestions exist, or while its mode is on; it goes once
  // the user leaves it with nothing left to suggest.
  void modeOptions() {
    TransactionsFilter filter{nullptr};
    TransactionFilterBarModel bar;
    // The bar has to work without an app model; it then offers the two fixed modes.
    bar.setAppModel(nullptr);
    bar.setFilter(&filter);
    QCOMPARE(modeTitles(bar), (QStringList{"All", "To review"}));

    // The spy starts after the setup, so it counts only the changes made from here on.
    QSignalSpy modes(&bar, &TransactionFilterBarModel::modeOptionsChanged);
    bar.setHasSuggestions(true);
    QCOMPARE(modeTitles(bar), (QStringList{"All", "To review", "Suggestions"}));
    filter.setMode(Mode::Suggestions);
    bar.setHasSuggestions(false);
    QCOMPARE(modeTitles(bar), (QStringList{"All", "To review", "Suggestions"}));
    // Still one signal, from the first setHasSuggestions. Choosing the mode and then losing the
    // suggestions both left the list as it was, so neither may announce a change.
    QCOMPARE(modes.count(), 1);
    // Leaving the mode removes its option, as hasSuggestions is already false; that is the second
    // signal.
    filter.setMode(Mode::Review);
    QCOMPARE(modeTitles(bar), (QStringList{"All", "To review"}));
    QCOMPARE(modes.count(), 2);
  }

  void pillsFollowTheLedger() {
    TransactionsBench bench;
    bench.open();
    // The filter and the bench are declared before the bar, so the bar, which is given pointers to
    // both, is destroyed first. The other tests here keep the same order.
    TransactionsFilter filter{nullptr};
    TransactionFilterBarModel bar;
    bar.setFilter(&filter);
    bar.setAppModel(bench.model.get());
    QVERIFY(bar.showsTagPill());
    QCOMPARE(optionIDs(bar.tagOptions()), (QStringList{"home", "monthly"}));
    QCOMPARE(optionIDs(bar.accountOptions()).size(), 5);
    // Asks for one known category instead of the full list, so the test does not depend on which
    // others exist.
    QVERIFY(optionIDs(bar.categoryOptions()).contains("groceries"));
  }

  // No tagged entry: no tag pill, until a tag filter is set, which must stay visible to be
  // cleared.
  void theTagPillShowsASetTagWithoutTags() {
    TransactionsFiles files = transactionsFiles();
    // The checks below need this to be the fixture's only tagged entry. The edit stays and its tag
    // list becomes empty; at() throws if the fixture has no edit for t-rent.
    files.edits.at("t-rent").tags = std::vector<std::string>{};
    TransactionsBench bench(files);
    bench.open();
    TransactionsFilter filter{nullptr};
    TransactionFilterBarModel bar;
    bar.setFilter(&filter);
    bar.setAppModel(bench.model.get());
    QVERIFY(!bar.showsTagPill());
    QVERIFY(bar.tagOptions().isEmpty());
    QSignalSpy shown(&bar, &TransactionFilterBarModel::showsTagPillChanged);
    // No entry carries "home" any more, so the pill now shows because of the filter alone.
    filter.setTag("home");
    QVERIFY(bar.showsTagPill());
    QCOMPARE(shown.count(), 1);
    filter.setTag({});
    QVERIFY(!bar.showsTagPill());
  }

  // The text is the option's pill title, then its title, then the bare id. The tooltip takes the
  // detail if there is one, even an empty one, which gives "Account: . Click to change.";
  // otherwise it takes the title.
  void pillTexts_data() {
    QTest::addColumn<QString>("selection");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("tooltip");
    QTest::newRow("nothing chosen") << ""
                                    << "Account"
                                    << "Filter by account";
    QTest::newRow("the pill title and the detail")
        << "chk" << QString::fromUtf8("TOTAL CHECKING ••1234")
        << "Account: TOTAL CHECKING (...1234). Click to change.";
    QTest::newRow("an empty detail is still the detail") << "blank"
                                                         << "Blank"
                                                         << "Account: . Click to change.";
    QTest::newRow("no detail: the title") << "plain"
                                          << "Plain"
                                          << "Account: Plain. Click to change.";
    QTest::newRow("an id that names no option shows as it is") << "gone"
                                                               << "gone"
                                                               << "Account: gone. Click to change.";
  }
  void pillTexts() {
    QFETCH(QString, selection);
    QFETCH(QString, text);
    QFETCH(QString, tooltip);
    FilterPillModel pill;
    pill.setTitle("Account");
    pill.setOptions(std::vector<FilterOption>{
        option("chk", "TOTAL CHECKING", QString::fromUtf8("TOTAL CHECKING ••1234"),
               QString("TOTAL CHECKING (...1234)")),
        option("blank", "Blank", {}, QString()), option("plain", "Plain")});
    pill.setSelection(selection);
    // Whether something is chosen depends on the id alone: "gone" matches no option and still
    // counts as a choice, so a stale filter stays visible.
    QCOMPARE(pill.chosen(), !selection.isEmpty());
    QCOMPARE(pill.text(), text);
    QCOMPARE(pill.tooltip(), tooltip);
  }
};

VELLAMOR_REGISTER_TEST(FilterBarModelTest);

#include "FilterBarModelTest.moc"
