// The support rows' and the support sheet's model without drawing: what each way of helping
// records and opens, when all four are recorded, the reminder's check (nothing is asked or
// stored while the window cannot show the sheet), and the addresses shown without their
// scheme. Links are caught by a URL handler, so no browser starts.
#include <QDesktopServices>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <chrono>

#include "app/screens/settings/SupportModel.h"
#include "kit/engagement/SupportPrompt.h"
#include "kit/engagement/UserDefaults.h"
#include "tests/support/qt/UnitTestMain.h"

using namespace vellamor;

namespace {

// Records the addresses the model asks the desktop to open.
class LinkCatcher : public QObject {
  Q_OBJECT

 public:
  QList<QUrl> opened;

 public slots:
  // QDesktopServices calls this by name through the meta-object, so it has to stay a slot called
  // "open" that takes one QUrl.
  void open(const QUrl& url) { opened << url; }
};

Timestamp at(long long seconds) { return Timestamp(std::chrono::seconds(seconds)); }

}  // namespace

class SupportModelTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    // One catcher serves all the tests, so what an earlier test opened has to go before sizes are
    // compared.
    catcher_.opened.clear();
    // Only https addresses are diverted; one with another scheme would still go to the desktop.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher_, "open");
  }
  // The handler is registered for the whole process and points at catcher_, so it is taken back
  // after each test rather than left to outlive this object.
  void cleanup() { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); }

  void eachWayRecordsItsActionAndOpensItsPage_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("page");
    // The page is compared as the end of the address, so the rows leave the host open.
    QTest::newRow("feedback") << "feedback"
                              << "/apps?app=vellamor#feedback";
    QTest::newRow("support") << "support"
                             << "/support?app=vellamor";
    QTest::newRow("apps") << "apps"
                          << "/apps";
  }
  void eachWayRecordsItsActionAndOpensItsPage() {
    QFETCH(QString, action);
    QFETCH(QString, page);
    MemoryUserDefaults defaults;
    SupportModel support;
    support.setDefaults(&defaults);
    QSignalSpy opened(&support, &SupportModel::openedChanged);
    // False means that the set of four is not complete yet, not that the call failed: the page
    // still opens.
    QVERIFY(!support.open(action));
    QCOMPARE(support.opened(), QStringList{action});
    QCOMPARE(opened.count(), 1);
    QCOMPARE(defaults.read(SupportPrompt::actionsKey),
             std::optional<std::string>(action.toStdString()));
    QCOMPARE(catcher_.opened.size(), 1);
    QVERIFY2(catcher_.opened.first().toString().endsWith(page),
             qPrintable(catcher_.opened.first().toString()));
    // Again: the same stored text, no change to tell.
    support.open(action);
    // A repeated way opens its page again, but the list of opened ways is unchanged and so is not
    // signalled.
    QCOMPARE(opened.count(), 1);
    QCOMPARE(catcher_.opened.size(), 2);
  }

  void theFourthDistinctWayCompletesTheSet() {
    MemoryUserDefaults defaults;
    SupportModel support;
    support.setDefaults(&defaults);
    QVERIFY(!support.open("feedback"));
    QVERIFY(!support.recordShare());
    // A repeat does not count towards the four. The distinct ways grow 1, 2, 2, 3 over these
    // calls, and "support" below makes the fourth.
    QVERIFY(!support.open("feedback"));
    QVERIFY(!support.open("apps"));
    QVERIFY(support.open("support"));
    // The stored text is sorted, not in the order of use, which was feedback, share, apps,
    // support.
    QCOMPARE(defaults.read(SupportPrompt::actionsKey),
             std::optional<std::string>("apps,feedback,share,support"));
    // Sharing opens no page of its own.
    QCOMPARE(catcher_.opened.size(), 4);
  }

  void anUnknownWayRecordsAndOpensNothing() {
    MemoryUserDefaults defaults;
    SupportModel support;
    support.setDefaults(&defaults);
    // Names are matched with their case. "share" is a real action too, but it is recorded through
    // recordShare() and is not accepted here.
    QVERIFY(!support.open("Feedback"));
    QVERIFY(!support.open("share"));
    QVERIFY(!defaults.read(SupportPrompt::actionsKey));
    QVERIFY(catcher_.opened.isEmpty());
  }

  void theReminderAsksOnlyWhenTheWindowCanShowTheSheet_data() {
    QTest::addColumn<int>("engagements");
    QTest::addColumn<bool>("canPresent");
    QTest::addColumn<bool>("presents");
    // The rows sit on both sides of the threshold: 5 engagements are enough, 4 are not.
    QTest::newRow("enough use, window free") << 5 << true << true;
    QTest::newRow("enough use, a dialog is up") << 5 << false << false;
    QTest::newRow("not enough use") << 4 << true << false;
  }
  void theReminderAsksOnlyWhenTheWindowCanShowTheSheet() {
    QFETCH(int, engagements);
    QFETCH(bool, canPresent);
    QFETCH(bool, presents);
    MemoryUserDefaults defaults;
    // The count is written straight to the defaults that the model is given below; the model takes
    // no part in it.
    for (int i = 0; i < engagements; ++i) SupportPrompt::noteEngagement(defaults);
    SupportModel support;
    support.setDefaults(&defaults);
    // A fixed clock puts both checks at the same instant, well inside the week.
    support.setClock(Clock::fixed(at(1'800'000'000)));
    QCOMPARE(support.check(canPresent), presents);
    // The time of presenting is stored exactly when the check says yes, so a refusal leaves no
    // trace.
    QCOMPARE(defaults.read(SupportPrompt::presentedAtKey).has_value(), presents);
    // Once presented, not again within the week.
    if (presents) QVERIFY(!support.check(true));
  }

  void aNeverShowChoiceEndsTheReminder() {
    MemoryUserDefaults defaults;
    // Five engagements would make the check say yes, as the rows above show, so the refusal can
    // only come from the choice.
    for (int i = 0; i < 5; ++i) SupportPrompt::noteEngagement(defaults);
    SupportModel support;
    support.setDefaults(&defaults);
    support.setClock(Clock::fixed(at(1'800'000'000)));
    support.neverShowAgain();
    QVERIFY(!support.check(true));
    QVERIFY(!defaults.read(SupportPrompt::presentedAtKey));
  }

  void theRemindersLoopStartsAndStops() {
    SupportModel support;
    QSignalSpy changed(&support, &SupportModel::remindingChanged);
    support.setReminding(true);
    QVERIFY(support.reminding());
    support.setReminding(true);
    support.setReminding(false);
    QVERIFY(!support.reminding());
    // Two changes for three calls: on, on again (no signal), off.
    QCOMPARE(changed.count(), 2);
  }

  void addressesAreShownWithoutTheirScheme() {
    SupportModel support;
    QVERIFY(!support.siteHost().contains("://"));
    QVERIFY(!support.siteHost().endsWith('/'));
    QVERIFY(support.appsAddress().endsWith("/apps"));
    QVERIFY(!support.appsAddress().contains("://"));
    support.openSite();
    // The whole address is compared here, scheme included: only the shown texts drop it.
    QCOMPARE(catcher_.opened, QList<QUrl>{support.siteURL()});
  }

 private:
  LinkCatcher catcher_;
};

VELLAMOR_REGISTER_TEST(SupportModelTest);

#include "SupportModelTest.moc"
