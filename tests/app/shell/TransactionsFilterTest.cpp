// The shared filter: writes notify only on change, the mode reads and writes the two flags,
// what counts as filtering, and the two ways of clearing it.
#include <QSignalSpy>
#include <QTest>

#include "app/shell/TransactionsFilter.h"
#include "tests/support/qt/UnitTestMain.h"

using namespace vellamor;
using Mode = TransactionsFilter::Mode;

class TransactionsFilterTest : public QObject {
  Q_OBJECT

 private slots:
  void writingTheSameValueNotifiesNobody() {
    TransactionsFilter filter{nullptr};
    // Set before the spies exist, so that these first, real changes are not counted.
    filter.setCategoryID("dining");
    filter.setText("cafe");
    QSignalSpy category(&filter, &TransactionsFilter::categoryIDChanged);
    QSignalSpy text(&filter, &TransactionsFilter::textChanged);
    QSignalSpy review(&filter, &TransactionsFilter::unreviewedOnlyChanged);
    QSignalSpy changed(&filter, &TransactionsFilter::changed);
    filter.setCategoryID("dining");
    filter.setText("cafe");
    // A new filter already has this flag off and its mode at All, so these two writes change
    // nothing either.
    filter.setUnreviewedOnly(false);
    filter.setMode(Mode::All);
    // Counts are never negative, so a sum of zero means that each of the four is zero.
    QCOMPARE(category.count() + text.count() + review.count() + changed.count(), 0);
    filter.setCategoryID("travel");
    // A real change sends the field's own signal and the general one, once each.
    QCOMPARE(category.count(), 1);
    QCOMPARE(changed.count(), 1);
  }

  // The mode follows from the two flags, so each of their four combinations needs an answer,
  // including the one with both set.
  void modeAndFlags_data() {
    QTest::addColumn<bool>("unreviewed");
    QTest::addColumn<bool>("suggested");
    QTest::addColumn<Mode>("mode");
    QTest::newRow("neither") << false << false << Mode::All;
    QTest::newRow("review") << true << false << Mode::Review;
    QTest::newRow("suggestions") << false << true << Mode::Suggestions;
    QTest::newRow("both: suggestions wins") << true << true << Mode::Suggestions;
  }
  void modeAndFlags() {
    QFETCH(bool, unreviewed);
    QFETCH(bool, suggested);
    TransactionsFilter filter{nullptr};
    filter.setUnreviewedOnly(unreviewed);
    filter.setSuggestedOnly(suggested);
    // QTEST compares the value with the column of that name in the current data row.
    QTEST(filter.mode(), "mode");
  }

  void writingAModeSetsBothFlags_data() {
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<bool>("unreviewed");
    QTest::addColumn<bool>("suggested");
    QTest::newRow("all") << Mode::All << false << false;
    QTest::newRow("review") << Mode::Review << true << false;
    QTest::newRow("suggestions") << Mode::Suggestions << false << true;
  }
  void writingAModeSetsBothFlags() {
    QFETCH(Mode, mode);
    // From both flags set, the state no writer of the app makes.
    TransactionsFilter filter{nullptr};
    // With both flags on, each mode has something to switch off: All clears both, Review clears
    // the suggested flag and Suggestions clears the unreviewed one. A setMode that only switched
    // its own flag on would fail in all three rows.
    filter.setUnreviewedOnly(true);
    filter.setSuggestedOnly(true);
    QSignalSpy changed(&filter, &TransactionsFilter::changed);
    filter.setMode(mode);
    QTEST(filter.unreviewedOnly(), "unreviewed");
    QTEST(filter.suggestedOnly(), "suggested");
    QCOMPARE(filter.mode(), mode);
    // All turns off two flags in one call and must still notify once, so listeners never see the
    // state halfway.
    QCOMPARE(changed.count(), 1);
  }

  void filtering_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("tag");
    QTest::addColumn<bool>("review");
    QTest::addColumn<bool>("filtering");
    QTest::newRow("nothing") << ""
                             << ""
                             << "" << false << false;
    // A mode alone does not count as filtering; only the text, category and tag rows below do.
    QTest::newRow("only a mode") << ""
                                 << ""
                                 << "" << true << false;
    // The text is not trimmed first: two spaces already count as a filter.
    QTest::newRow("a text of spaces") << "  "
                                      << ""
                                      << "" << false << true;
    QTest::newRow("a category") << ""
                                << "dining"
                                << "" << false << true;
    QTest::newRow("a tag") << ""
                           << ""
                           << "trip" << false << true;
  }
  void filtering() {
    QFETCH(QString, text);
    QFETCH(QString, category);
    QFETCH(QString, tag);
    QFETCH(bool, review);
    TransactionsFilter filter{nullptr};
    filter.setText(text);
    filter.setCategoryID(category);
    filter.setTag(tag);
    filter.setUnreviewedOnly(review);
    QTEST(filter.isFiltering(), "filtering");
  }

  void clearingAllKeepsTheMode() {
    TransactionsFilter filter{nullptr};
    filter.setText("cafe");
    filter.setAccountID("chk");
    filter.setTag("trip");
    filter.setMode(Mode::Review);
    // Created after the setup, so that only the signals of clearAll() are counted.
    QSignalSpy changed(&filter, &TransactionsFilter::changed);
    QSignalSpy category(&filter, &TransactionsFilter::categoryIDChanged);
    filter.clearAll();
    QCOMPARE(filter.text(), QString());
    QCOMPARE(filter.accountID(), QString());
    QCOMPARE(filter.tag(), QString());
    // This is the difference from clearFilters(), which puts the mode back to All.
    QCOMPARE(filter.mode(), Mode::Review);
    QVERIFY(!filter.isFiltering());
    // The list is recomputed once for the four writes; an unset field is not written.
    QCOMPARE(changed.count(), 1);
    // The category was never set, so clearing it changes nothing and its signal stays silent.
    QCOMPARE(category.count(), 0);
  }

  void clearingFiltersLeavesTheModes() {
    TransactionsFilter filter{nullptr};
    filter.setText("cafe");
    filter.setMode(Mode::Suggestions);
    QSignalSpy changed(&filter, &TransactionsFilter::changed);
    filter.clearFilters();
    QCOMPARE(filter.text(), QString());
    QCOMPARE(filter.mode(), Mode::All);
    // The text and the mode both change here, yet listeners hear of it once.
    QCOMPARE(changed.count(), 1);
  }

  void anotherScreenAddsToTheFilter() {
    TransactionsFilter& shared = TransactionsFilter::shared();
    // Compares addresses: each call must return the same object, or screens would not see each
    // other's filters.
    QCOMPARE(&shared, &TransactionsFilter::shared());
    shared.setText("cafe");
    shared.setTag("trip");
    shared.setAccountID("chk");
    // Read back only after all three writes, so a setter that cleared the other fields would be
    // noticed.
    QCOMPARE(shared.text(), QString("cafe"));
    QCOMPARE(shared.tag(), QString("trip"));
    QCOMPARE(shared.accountID(), QString("chk"));
    // The shared filter outlives this test, so what was set here would otherwise carry over to
    // later users in the same process.
    shared.clearFilters();
  }
};

VELLAMOR_REGISTER_TEST(TransactionsFilterTest);

#include "TransactionsFilterTest.moc"
