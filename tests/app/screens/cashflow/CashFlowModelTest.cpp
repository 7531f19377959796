// The cash-flow page: percent texts, the window's trimmed months, tiles and table rows,
// the recap and when it is reworded.
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <memory>

#include "app/screens/cashflow/CashFlowModel.h"
#include "kit/base/DayKey.h"
#include "kit/store/WorkspaceStore.h"
#include "tests/support/LedgerFixtures.h"
#include "tests/support/qt/UnitTestMain.h"

using namespace vellamor;
using namespace vellamor::fixtures;

namespace {

// Checks the cash-flow page in two layers, with this fixed day making March 2026 the current
// month. The first layer builds ledgers in memory and passes them to plain functions that yield
// the months, tiles and table rows. The second saves a workspace to a temporary folder, opens an
// app model on it and follows the page model as it loads, asks for a wording of the recap and
// reloads. There the wording function is passed in, so a test can count the requests or let them
// come back without a result.
const std::string kToday = "2026-03-15";

// Income in the "income" category, spending in "groceries".
LedgerBuilder& earn(LedgerBuilder& builder, std::string id, std::string day, const char* amount) {
  // The category comes from the edit, which is matched to the transaction by id, so each id must
  // be unique within a ledger.
  builder.add(tx(id, "chk", day, amount, "ACME PAYROLL")).edit(edit(id).category("income"));
  return builder;
}
// Amounts are passed through with their sign, so callers give spending as a negative number.
LedgerBuilder& spend(LedgerBuilder& builder, std::string id, std::string day, const char* amount) {
  builder.add(tx(id, "chk", day, amount, "MARKET")).edit(edit(id).category("groceries"));
  return builder;
}

QStringList months(const std::vector<CashFlowMonth>& flow) {
  QStringList out;
  for (const CashFlowMonth& month : flow) out << QString::fromStdString(month.month);
  return out;
}

}  // namespace

class CashFlowModelTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test calls this before the other slots, so the locale is set before any of them formats an
  // amount or a month name.
  void initTestCase() { qputenv("LC_ALL", "en_US.UTF-8"); }

  void percentText_data() {
    QTest::addColumn<double>("fraction");
    QTest::addColumn<QString>("text");
    // Halves round away from zero: 23.5 gives 24 and 12.5 gives 13, where rounding to even would
    // give 12. Below zero, −12.5 likewise gives −13.
    QTest::newRow("0.235") << 0.235 << "24%";
    QTest::newRow("a half") << 0.5 << "50%";
    QTest::newRow("an eighth") << 0.125 << "13%";
    QTest::newRow("minus an eighth") << -0.125 << "-13%";
    QTest::newRow("nothing") << 0.0 << "0%";
    QTest::newRow("nearly all") << 0.995 << "100%";
    QTest::newRow("spent twice the income") << -1.0 << "-100%";
  }
  void percentText() {
    QFETCH(double, fraction);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdString(cashFlowPage::percentText(fraction)), text);
  }

  void theWindowStartsAtTheFirstActivity() {
    LedgerBuilder builder;
    builder.account("chk");
    earn(builder, "i1", "2025-12-01", "3000");
    spend(builder, "s1", "2026-02-10", "-500");
    // January has nothing at all; March (the current month) neither.
    const Ledger ledger = builder.build();
    // Twelve months back from March 2026 would begin in April 2025; the empty months before
    // December are cut, but those after it stay.
    const auto flow = cashFlowPage::flow(ledger, 12, "2026-03");
    QCOMPARE(months(flow), (QStringList{"2025-12", "2026-01", "2026-02", "2026-03"}));

    const auto view = cashFlowPage::build(ledger, kToday, 12);
    // The table keeps only the months with activity, newest first.
    QCOMPARE(view.table.size(), std::size_t(2));
    QCOMPARE(view.table[0].month, QString("2026-02"));
    QCOMPARE(view.table[0].title, QString("February 2026"));
    QCOMPARE(view.table[1].month, QString("2025-12"));
    // Averages over the two active months.
    QCOMPARE(view.tiles[0].value, QString("$1,500"));
    QCOMPARE(view.tiles[1].value, QString("$250"));
    QCOMPARE(view.tiles[2].value, QString("$1,250"));
    QCOMPARE(view.tiles[2].tone, MoneyTone::Positive);
    QCOMPARE(view.tiles[3].value, QString("83%"));
  }

  void monthRows_data() {
    QTest::addColumn<QString>("income");
    QTest::addColumn<QString>("spent");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QString>("saved");
    QTest::addColumn<int>("tone");
    // Without income there is nothing to divide by, so the saved share is a dash and not a
    // percentage.
    QTest::newRow("spending without income") << ""
                                             << "-120"
                                             << "−$120"
                                             << "—" << int(MoneyTone::Negative);
    // Keeping exactly nothing counts as positive in tone, and with income present the share is a
    // real 0%.
    QTest::newRow("spend equals income") << "800"
                                         << "-800"
                                         << "$0"
                                         << "0%" << int(MoneyTone::Positive);
    // 1,000 − 765 keeps 235, and 0.235 of the income rounds up to 24%.
    QTest::newRow("a good month") << "1000"
                                  << "-765"
                                  << "$235"
                                  << "24%" << int(MoneyTone::Positive);
  }
  void monthRows() {
    QFETCH(QString, income);
    QFETCH(QString, spent);
    LedgerBuilder builder;
    builder.account("chk");
    // An empty income adds no transaction at all, which is a different case from an income of 0.
    if (!income.isEmpty()) earn(builder, "i", "2026-02-01", income.toLatin1().constData());
    spend(builder, "s", "2026-02-02", spent.toLatin1().constData());
    const auto view = cashFlowPage::build(builder.build(), kToday, 12);
    QCOMPARE(view.table.size(), std::size_t(1));
    QFETCH(QString, kept);
    QFETCH(QString, saved);
    QFETCH(int, tone);
    QCOMPARE(view.table[0].kept, kept);
    QCOMPARE(view.table[0].saved, saved);
    // The tone travels through the data table as an int, so both sides are compared in that form.
    QCOMPARE(int(view.table[0].keptTone), tone);
    // The same month alone makes the averages.
    QCOMPARE(view.tiles[2].value, kept);
    QCOMPARE(view.tiles[3].value, saved);
  }

  void nothingInTheWindow() {
    LedgerBuilder builder;
    builder.account("chk");
    // Two years back from March 2026 reach only to April 2024, so this entry is in the ledger but
    // outside the window.
    spend(builder, "old", "2023-01-05", "-50");
    const auto view = cashFlowPage::build(builder.build(), kToday, 24);
    // This looks at the whole ledger, not the window, so a page with older entries can be told
    // from one that has none.
    QVERIFY(view.hasEntries);
    QVERIFY(view.flow.empty());
    QVERIFY(view.table.empty());
    QVERIFY(!view.recap);
    QCOMPARE(view.tiles[0].value, QString("$0"));
    QCOMPARE(view.tiles[1].value, QString("$0"));
    QCOMPARE(view.tiles[2].value, QString("$0"));
    QCOMPARE(view.tiles[2].tone, MoneyTone::Positive);
    QCOMPARE(view.tiles[3].value, QString("—"));
  }

  void noEntriesAtAll() {
    const auto view = cashFlowPage::build(LedgerBuilder().account("chk").build(), kToday, 12);
    QVERIFY(!view.hasEntries);
  }

  void theRecapIsRewordedOnlyWhenItChanges() {
    QTemporaryDir folder;
    Workspace workspace;
    workspace.accounts.push_back(account("chk"));
    WorkspaceStore store(folder.path().toStdString());
    // Saved before the app model is created, so its first load already finds the transaction and
    // its category.
    store.saveAll(workspace, {tx("s", "chk", "2026-02-02", "-80", "MARKET")},
                  {{"s", edit("s").category("groceries")}}, {});
    const auto noon = *DayKey::date(kToday) + std::chrono::hours(12);
    AppModel app(
        folder.path().toStdString(), [](std::string_view) {}, Clock::fixed(noon));
    // Declared before the model, whose callback holds a reference to it. It is atomic so that the
    // callback may run on another thread than the one reading the count.
    std::atomic<int> asked = 0;
    CashFlowModel model(
        &app,
        [&asked](const Recap& recap) {
          ++asked;
          return SmartModel::Reworded{"Worded: " + recap.month, true};
        },
        nullptr);
    QTRY_VERIFY(model.ready());
    QVERIFY(model.hasRecap());
    // February is the latest month with activity; March has begun but holds no entries.
    QCOMPARE(model.recapTitle(), QString("February 2026 in a nutshell"));
    QTRY_VERIFY(model.reworded());
    QCOMPARE(model.recapText(), QString("Worded: 2026-02"));
    QCOMPARE(model.rewordings(), 1);

    // Another window and a reload with the same recap: no new wording.
    model.setMonths(6);
    // The trimmed flow is February and March, so it has two months under the six-month window just
    // as under twelve.
    QTRY_COMPARE(model.flow().count(), 2);
    app.reload(true);
    // Something that must not happen cannot be waited for, so the background jobs are finished
    // first and the unchanged count is checked after them.
    QVERIFY(testing::finishPoolJobs());
    QVERIFY(!app.loading());
    QCOMPARE(model.rewordings(), 1);

    // A changed recap keeps the old wording until the new one returns.
    store.modifyTransactions({}, [](std::vector<Transaction>& transactions) {
      // February's spending rises from 80 to 100, which alters the recap's facts and so calls for
      // a new wording.
      transactions.push_back(tx("t", "chk", "2026-02-09", "-20", "MARKET"));
    });
    app.reload(true);
    QTRY_COMPARE(model.rewordings(), 2);
    QTRY_COMPARE(asked.load(), 2);
    QVERIFY(model.reworded());
  }

  void withoutTheModelThePlainSentencesStay() {
    QTemporaryDir folder;
    Workspace workspace;
    workspace.accounts.push_back(account("chk"));
    WorkspaceStore(folder.path().toStdString())
        .saveAll(workspace, {tx("s", "chk", "2026-02-02", "-80", "MARKET")}, {}, {});
    const auto noon = *DayKey::date(kToday) + std::chrono::hours(12);
    AppModel app(
        folder.path().toStdString(), [](std::string_view) {}, Clock::fixed(noon));
    // The kit's rewording with this platform's model: none is available.
    CashFlowModel model(
        &app, [](const Recap& recap) { return SmartModel::reword(recap); }, nullptr);
    // The count goes up even though no wording comes back, so it tells that the attempt is over,
    // not that it succeeded.
    QTRY_COMPARE(model.rewordings(), 1);
    QVERIFY(testing::finishPoolJobs());
    QVERIFY(!model.reworded());
    // Worked out from the app's own ledger, so the expected text follows the recap code instead of
    // repeating its sentences here.
    const Recap expected = *recap(app.ledger(), "2026-02", kToday);
    QCOMPARE(model.recapText(), QString::fromStdString(expected.facts()));
  }
};

VELLAMOR_REGISTER_TEST(CashFlowModelTest);

#include "CashFlowModelTest.moc"
