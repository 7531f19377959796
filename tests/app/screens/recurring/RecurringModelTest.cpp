// The recurring page: the subtitle's count and monthly figure, this month's bills with
// the paid share, the rows of each section, and the decisions written to the workspace.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "app/screens/recurring/RecurringModel.h"
#include "kit/base/DayKey.h"
#include "kit/store/WorkspaceStore.h"
#include "tests/support/LedgerFixtures.h"
#include "tests/support/qt/UnitTestMain.h"

using namespace vellamor;
using namespace vellamor::fixtures;

namespace {

// Checks the recurring page in three layers: the subtitle and bill sums on hand-made items, the
// whole page built from a ledger, and `RecurringModel` on an app model with a store in a temporary
// folder. The last two share one set of charges whose dates are chosen around this day, so moving
// it changes which bills are paid, due or overdue. Decisions are keyed by the merchant's name in
// lower case and move an item between the detected, confirmed and dismissed lists. The model's
// lists change later than the call, so those tests wait for row counts.
const std::string kToday = "2026-03-15";

// Every item gets the same id, which is fine for the subtitle: it counts items, not distinct ids.
RecurringItem item(const char* amount, Cadence cadence,
                   RecurringStatus status = RecurringStatus::detected) {
  RecurringItem i;
  i.id = "x";
  i.amount = dec(amount);
  i.cadence = cadence;
  i.status = status;
  return i;
}

// An empty `paid` means the bill is still open. A value is what was really charged and may differ
// from the expected `amount`.
MonthBill bill(const char* amount, std::optional<const char*> paid) {
  MonthBill b;
  b.item = item(amount, Cadence::monthly);
  if (paid) b.paid = dec(*paid);
  return b;
}

// Three monthly merchants: one paid this month, one due later, one overdue.
std::vector<Transaction> monthlyCharges() {
  // The page lists a merchant only after three charges on a steady schedule, so each has at least
  // three. Ids are a letter and a number, which lets a test edit the gym's charges as g0 to g2.
  std::vector<Transaction> out;
  const char* netflix[] = {"2025-12-05", "2026-01-05", "2026-02-05", "2026-03-05"};
  for (int i = 0; i < 4; ++i) {
    out.push_back(tx("n" + std::to_string(i), "chk", netflix[i], "-15.99", "NETFLIX"));
  }
  // The next charge falls on March 20, after kToday, so this bill is open but not late.
  const char* spotify[] = {"2025-12-20", "2026-01-20", "2026-02-20"};
  for (int i = 0; i < 3; ++i) {
    out.push_back(tx("s" + std::to_string(i), "chk", spotify[i], "-10.99", "SPOTIFY"));
  }
  // The next charge was expected on March 10 and has not come by March 15, which makes this the
  // overdue one.
  const char* gym[] = {"2025-12-10", "2026-01-10", "2026-02-10"};
  for (int i = 0; i < 3; ++i) {
    out.push_back(tx("g" + std::to_string(i), "chk", gym[i], "-30.00", "IRONWORKS GYM"));
  }
  return out;
}

Workspace workspaceWithChecking() {
  Workspace workspace;
  workspace.accounts.push_back(account("chk"));
  return workspace;
}

}  // namespace

class RecurringModelTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { qputenv("LC_ALL", "en_US.UTF-8"); }

  void subtitle_data() {
    QTest::addColumn<std::vector<RecurringItem>>("items");
    QTest::addColumn<QString>("subtitle");
    const QString none = "Charges that repeat show up here after three on a steady schedule.";
    QTest::newRow("no items") << std::vector<RecurringItem>{} << none;
    // The yearly 120 adds about 10 a month, so with 15.99 the sum comes close to 26.
    QTest::newRow("monthly and yearly")
        << std::vector{item("15.99", Cadence::monthly), item("120", Cadence::yearly)}
        << "2 recurring · about $26 a month";
    QTest::newRow("a half rounds to even, down")
        << std::vector{item("12.5", Cadence::monthly)} << "1 recurring · about $12 a month";
    QTest::newRow("a half rounds to even, up")
        << std::vector{item("13.5", Cadence::monthly)} << "1 recurring · about $14 a month";
    // A month counts as 30 days, a week as 7 and a quarter as 91: 7 * 30 / 7 = 30 and 91 * 30 / 91
    // = 30. Using 52 / 12 weeks and a third of a quarter would give 60.67 and read $61.
    QTest::newRow("weekly 7 and quarterly 91 make 30 each")
        << std::vector{item("7", Cadence::weekly), item("91", Cadence::quarterly)}
        << "2 recurring · about $60 a month";
    // The sum of 1.5 rounds to 2. Rounding each 0.5 to even first would give 0 three times.
    QTest::newRow("rounded once after the sum: three of 0.5")
        << std::vector{item("0.5", Cadence::monthly), item("0.5", Cadence::monthly),
                       item("0.5", Cadence::monthly)}
        << "3 recurring · about $2 a month";
    QTest::newRow("dismissed ones leave the count and the figure")
        << std::vector{item("10", Cadence::monthly, RecurringStatus::confirmed),
                       item("99", Cadence::monthly, RecurringStatus::dismissed)}
        << "1 recurring · about $10 a month";
    // With nothing left to count, the page falls back to the same text as for no items at all.
    QTest::newRow("every item dismissed")
        << std::vector{item("10", Cadence::monthly, RecurringStatus::dismissed)} << none;
  }
  void subtitle() {
    QFETCH(std::vector<RecurringItem>, items);
    QFETCH(QString, subtitle);
    QCOMPARE(QString::fromStdString(recurringPage::subtitle(items)), subtitle);
  }

  // The percentage is paid / (paid + left), where `left` adds the expected amounts of open bills
  // only.
  void billTotals_data() {
    QTest::addColumn<std::vector<MonthBill>>("bills");
    QTest::addColumn<QString>("paid");
    QTest::addColumn<QString>("left");
    QTest::addColumn<int>("percent");
    // The first bill was expected at 10 and charged 12, so 32 is paid and nothing is left.
    // Measured against the expected 30 the share would exceed 100 percent.
    QTest::newRow("all paid, at other amounts")
        << std::vector{bill("10", "12"), bill("20", "20")} << "32"
        << "0" << 100;
    QTest::newRow("none paid") << std::vector{bill("10", {}), bill("20", {})} << "0"
                               << "30" << 0;
    // Paid and left are both zero, and the share must come out as 0 instead of a division by zero.
    QTest::newRow("nothing to pay at all") << std::vector{bill("0", {})} << "0"
                                           << "0" << 0;
    QTest::newRow("a third") << std::vector{bill("10", "10"), bill("20", {})} << "10"
                             << "20" << 33;
    QTest::newRow("two thirds") << std::vector{bill("20", "20"), bill("10", {})} << "20"
                                << "10" << 67;
    // 1 / 8 is 12.5 percent and becomes 13. The subtitle rounds halves to even and turns 12.5 into
    // 12, so the two must not share one rounding rule.
    QTest::newRow("an eighth rounds half away from zero")
        << std::vector{bill("1", "1"), bill("7", {})} << "1"
        << "7" << 13;
  }
  void billTotals() {
    QFETCH(std::vector<MonthBill>, bills);
    QFETCH(QString, paid);
    QFETCH(QString, left);
    QFETCH(int, percent);
    const auto totals = recurringPage::billTotals(bills);
    QCOMPARE(totals.paid, dec(paid.toStdString()));
    QCOMPARE(totals.left, dec(left.toStdString()));
    QCOMPARE(totals.percent, percent);
    if (percent == 100) QCOMPARE(totals.fraction, 1.0);
  }

  void pageOfAWorkspace() {
    LedgerBuilder builder;
    builder.account("chk").add(monthlyCharges());
    // The gym's charges are filed under an id that names no category.
    for (const char* id : {"g0", "g1", "g2"}) builder.edit(edit(id).category("gone"));
    // The gym gets no decision and must therefore land among the detected ones.
    builder.workspace.recurring["netflix"] = RecurringStatus::confirmed;
    builder.workspace.recurring["spotify"] = RecurringStatus::dismissed;
    const Ledger ledger = builder.build();
    const auto view = recurringPage::build(ledger, kToday);

    QVERIFY(!view.connectFirst);
    // Dismissed Spotify is left out: 15.99 + 30.00 = 45.99, shown as $46.
    QCOMPARE(view.subtitle, std::string("2 recurring · about $46 a month"));
    QCOMPARE(view.confirmed.size(), std::size_t(1));
    QCOMPARE(view.confirmed[0].itemID, QString("netflix"));
    QCOMPARE(view.confirmed[0].detail, QString("Monthly · 4 charges · last Mar 5"));
    QCOMPARE(view.confirmed[0].nextText, QString("next Apr 5"));
    // Charges are negative in the ledger, but the page shows their size without a sign.
    QCOMPARE(view.confirmed[0].amount, QString("15.99"));
    QCOMPARE(view.detected.size(), std::size_t(1));
    QCOMPARE(view.detected[0].itemID, QString("ironworks gym"));
    QCOMPARE(view.dismissed.size(), std::size_t(1));

    // The dismissed merchant has no bill; Netflix's is paid on the 5th, the gym's overdue
    // since the 10th.
    QVERIFY(view.hasBills);
    // Bills are ordered by day, so Netflix on the 5th comes before the gym on the 10th; the
    // indexes below rely on it.
    QCOMPARE(view.bills.size(), std::size_t(2));
    const RecurringBillRow& gym = view.bills[1];
    QCOMPARE(gym.itemID, QString("ironworks gym"));
    QVERIFY(gym.overdue);
    QCOMPARE(gym.dayText, QString("Overdue"));
    QVERIFY(!gym.paid);
    QCOMPARE(gym.amount, QString("30.00"));
    const RecurringBillRow& netflix = view.bills[0];
    QCOMPARE(netflix.dayText, QString("Mar 5"));
    QVERIFY(netflix.paid);
    QCOMPARE(view.totals.left, dec("30"));
    QCOMPARE(view.totals.paid, dec("15.99"));

    // A category id that names nothing: the fallback badge colour, emoji and tag.
    QCOMPARE(view.detected[0].colorIndex, 5);
    QCOMPARE(gym.emoji, QString("🔁"));
    QVERIFY(!gym.category.present);
  }

  // The invitation depends on accounts, not on charges: an account with a single charge has
  // nothing to list but no longer needs connecting.
  void emptyLedgersInviteToConnect() {
    const auto empty = recurringPage::build(LedgerBuilder().build(), kToday);
    QVERIFY(empty.connectFirst);
    QVERIFY(!empty.hasBills);
    const auto quiet = recurringPage::build(
        LedgerBuilder().account("chk").add(tx("t", "chk", "2026-03-01", "-4")).build(), kToday);
    QVERIFY(!quiet.connectFirst);
    QVERIFY(quiet.confirmed.empty() && quiet.detected.empty() && quiet.dismissed.empty());
  }

  void decisionsAreWrittenAndFollowed() {
    QTemporaryDir folder;
    WorkspaceStore store(folder.path().toStdString());
    store.saveAll(workspaceWithChecking(), monthlyCharges(), {}, {});
    const auto noon = *DayKey::date(kToday) + std::chrono::hours(12);
    AppModel app(
        folder.path().toStdString(), [](std::string_view) {}, Clock::fixed(noon));
    RecurringModel model(&app, nullptr);
    // Wait for all three merchants first, so that the counts below show the effect of the
    // decisions and not of loading.
    QTRY_COMPARE(model.detected()->rowCount(), 3);

    model.dismiss("spotify");
    QTRY_COMPARE(model.dismissed()->rowCount(), 1);
    // Read without waiting, which requires that the decision is already stored by the time the
    // list shows it.
    QCOMPARE(store.loadWorkspace().recurring.at("spotify"), RecurringStatus::dismissed);
    QCOMPARE(model.subtitle(), QString("2 recurring · about $46 a month"));

    // Confirming replaces the earlier dismissal, so the item leaves that list and counts again:
    // 15.99 + 10.99 + 30.00 = 56.98, shown as $57.
    model.confirm("spotify");
    QTRY_COMPARE(model.confirmed()->rowCount(), 1);
    QCOMPARE(model.dismissed()->rowCount(), 0);
    QCOMPARE(model.subtitle(), QString("3 recurring · about $57 a month"));

    model.reset("spotify");
    QTRY_COMPARE(model.detected()->rowCount(), 3);
    // A reset removes the entry from the stored map instead of storing "detected" as a decision.
    QVERIFY(!store.loadWorkspace().recurring.contains("spotify"));

    // Resetting an item without a decision still writes. The file's date is set back
    // first: the write before may have landed within the file system's clock tick.
    const auto file = store.path(WorkspaceStore::File::workspace);
    // One hour back is far enough that any new write gives the file a different date, which is
    // what the final check waits for.
    const auto before = std::filesystem::last_write_time(file) - std::chrono::hours(1);
    std::filesystem::last_write_time(file, before);
    model.reset("netflix");
    QTRY_VERIFY(std::filesystem::last_write_time(file) != before);
  }

  void aFailedDecisionShowsItsMessage() {
    QTemporaryDir folder;
    WorkspaceStore(folder.path().toStdString())
        .saveAll(workspaceWithChecking(), monthlyCharges(), {}, {});
    const auto noon = *DayKey::date(kToday) + std::chrono::hours(12);
    AppModel app(
        folder.path().toStdString(), [](std::string_view) {}, Clock::fixed(noon));
    RecurringModel model(&app, nullptr);
    QTRY_COMPARE(model.detected()->rowCount(), 3);
    const QString file = QDir(folder.path()).filePath("workspace.json");
    // The file is replaced by a folder of the same name, so the workspace can no longer be saved
    // there. This has to follow the wait above, as the page needs the workspace to fill its list.
    QVERIFY(QFile::remove(file));
    QVERIFY(QDir().mkdir(file));
    model.dismiss("spotify");
    QTRY_VERIFY(!app.message().isEmpty());
    // Once the message is there, the lists must still be as before the failed call: three
    // detected, none dismissed.
    QCOMPARE(model.detected()->rowCount(), 3);
    QCOMPARE(model.dismissed()->rowCount(), 0);
  }
};

VELLAMOR_REGISTER_TEST(RecurringModelTest);

#include "RecurringModelTest.moc"
