// The searchable pick list: which rows match the typed text, which row is the choice, the
// Find field, the all-row, Return's pick and the scrolling area's height.
#include <QSignalSpy>
#include <QTest>

#include "tests/support/qt/UnitTestMain.h"
#include "ui/components/FilterOption.h"

using namespace vellamor;

namespace {

// Tests the list model behind a searchable picker: its heights, its filter, the marked row and
// what Return submits. One helper makes any number of numbered options for the size tests, the
// other three named places whose accent, capitals and detail line give the search something to
// tell apart. Options go in first, then the optional all-row title, the query or the selection,
// and the tests read back what the model derives from them. The last test leaves the list model
// aside and checks the options themselves, including their trip through QVariant and back.
std::vector<FilterOption> numbered(int count, bool details) {
  std::vector<FilterOption> options;
  for (int i = 0; i < count; ++i) {
    FilterOption option(QString::number(i), QStringLiteral("Option %1").arg(i));
    // One option with a detail is enough, since the row height is shared by the whole list: it
    // goes from 30 to 42.
    if (details && i == 0) {
      option.hasDetail = true;
      option.detail = QStringLiteral("More");
    }
    options.push_back(option);
  }
  return options;
}

std::vector<FilterOption> places() {
  FilterOption cafe("cafe", QString::fromUtf8("Caf\u00e9 Rouge"));
  FilterOption bakery("bakery", "Bakery");
  bakery.hasDetail = true;
  bakery.detail = "Corner of Main";
  FilterOption hardware("hw", "HARDWARE");
  return {cafe, bakery, hardware};
}

}  // namespace

class FilterOptionListTest : public QObject {
  Q_OBJECT

 private slots:
  // Each row takes its height plus 1, and the all-row takes 31. Eight plain options give 8 * 31 +
  // 31 = 279; with details it would be 8 * 43 + 31 = 375, so the limit of 330 applies.
  void heights_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("details");
    QTest::addColumn<bool>("allRow");
    QTest::addColumn<int>("rowHeight");
    QTest::addColumn<int>("area");
    QTest::newRow("8 plain options and an all-row") << 8 << false << true << 30 << 279;
    QTest::newRow("8 with details: held to 330") << 8 << true << true << 42 << 330;
    QTest::newRow("none, with an all-row") << 0 << false << true << 30 << 31;
    QTest::newRow("none, without one") << 0 << false << false << 30 << 0;
    QTest::newRow("2 plain options, no all-row") << 2 << false << false << 30 << 62;
  }
  void heights() {
    QFETCH(int, count);
    QFETCH(bool, details);
    QFETCH(bool, allRow);
    FilterOptionListModel list;
    list.setOptions(numbered(count, details));
    if (allRow) list.setAllTitle("All categories");
    QTEST(list.rowHeight(), "rowHeight");
    QTEST(list.areaHeight(), "area");
  }

  // Eight options and nine are the two sides of the limit, and the same model must follow when its
  // options are replaced.
  void theFindFieldFromNineOptions() {
    FilterOptionListModel list;
    list.setOptions(numbered(8, false));
    QVERIFY(!list.showsFind());
    list.setOptions(numbered(9, false));
    QVERIFY(list.showsFind());
  }

  void searching_data() {
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<bool>("allRow");
    QTest::newRow("nothing typed") << "" << QStringList{"cafe", "bakery", "hw"} << true;
    QTest::newRow("letter case is ignored") << "hard" << QStringList{"hw"} << false;
    QTest::newRow("accents are not") << "Cafe" << QStringList() << false;
    QTest::newRow("the accented letter finds it")
        << QString::fromUtf8("caf\u00e9") << QStringList{"cafe"} << false;
    QTest::newRow("the detail is searched") << "main" << QStringList{"bakery"} << false;
    // "HARDWARE" contains no space and has no detail, yet it must be shown, so a lone space cannot
    // be searched for literally. The all-row still goes, because the query is not empty.
    QTest::newRow("a space matches every option")
        << " " << QStringList{"cafe", "bakery", "hw"} << false;
  }
  void searching() {
    QFETCH(QString, query);
    FilterOptionListModel list;
    list.setOptions(places());
    list.setAllTitle("All places");
    list.setQuery(query);
    QTEST(list.shownIDs(), "shown");
    QTEST(list.showsAllRow(), "allRow");
    QCOMPARE(list.nothingMatches(), list.shownIDs().isEmpty());
    // The area keeps the height of the whole list while filtering.
    QCOMPARE(list.areaHeight(), 3 * 43 + 31);
  }

  // No all-row title is set here, so the first row is an option even before anything is typed.
  // With no match the submission is an invalid QVariant, which callers can tell from an id.
  void returnPicksTheFirstRowShown() {
    FilterOptionListModel list;
    list.setOptions(places());
    QCOMPARE(list.submission(), QVariant("cafe"));
    list.setQuery("bak");
    QCOMPARE(list.submission(), QVariant("bakery"));
    list.setQuery("zzz");
    QVERIFY(!list.submission().isValid());
  }

  void theChoiceIsMarked() {
    FilterOptionListModel list;
    list.setOptions(places());
    list.setAllTitle("All places");
    // With no selection made, the all-row counts as the choice.
    QVERIFY(list.allRowOn());
    list.setSelection("hw");
    QVERIFY(!list.allRowOn());
    QVERIFY(list.data(list.index(2), FilterOptionListModel::OnRole).toBool());
    QVERIFY(!list.data(list.index(0), FilterOptionListModel::OnRole).toBool());
    // A selection that names no option marks no row, the all-row neither.
    list.setSelection("gone");
    for (int row = 0; row < list.rowCount(); ++row) {
      QVERIFY(!list.data(list.index(row), FilterOptionListModel::OnRole).toBool());
    }
    QVERIFY(!list.allRowOn());
  }

  void optionsCrossIntoQmlAndBack() {
    const std::vector<FilterOption> options = places();
    // The comparison covers whole options, so a field lost on the way to QVariant or back fails
    // here if places() sets it.
    QCOMPARE(filterOptions(toVariantList(options)), options);
    // described() gives the detail where there is one and otherwise the title.
    QCOMPARE(options[1].described(), QString("Corner of Main"));
    QCOMPARE(options[0].described(), QString::fromUtf8("Caf\u00e9 Rouge"));
    FilterOption labelled("a", "Checking");
    // A pill title replaces the full title in shownTitle().
    labelled.pillTitle = "Chk";
    QCOMPARE(labelled.shownTitle(), QString("Chk"));
  }
};

VELLAMOR_REGISTER_TEST(FilterOptionListTest);

#include "FilterOptionListTest.moc"
