// The base of the screens' view models: a page follows exactly the app model it was last given
// (a model it left no longer refreshes it), reads that model's clock, and says `ready` once.
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "app/shell/AppModel.h"
#include "app/shell/PageModel.h"
#include "tests/support/qt/UnitTestMain.h"

using namespace vellamor;

namespace {

// Counts its refreshes; follows the range as well as the ledger.
class CountingPage : public PageModel {
 public:
  explicit CountingPage(AppModel* model, Computes computes = Computes::here)
      : PageModel(nullptr, computes) {
    setAppModel(model);
  }
  void refresh() override { ++refreshes; }
  using PageModel::Computes;
  using PageModel::currentMonth;
  using PageModel::setReady;
  using PageModel::today;
  int refreshes = 0;

 protected:
  void follow(AppModel& model) override {
    PageModel::follow(model);
    refreshOn(&model, &AppModel::rangeChanged);
  }
};

// An app model on an empty folder whose clock reads noon of `day` (UTC).
struct App {
  explicit App(std::chrono::sys_days day)
      : model(
            folder.path().toStdString(), [](std::string_view) {},
            Clock::fixed(day + std::chrono::hours(12))) {}
  QTemporaryDir folder;
  AppModel model;
};

}  // namespace

class PageModelTest : public QObject {
  Q_OBJECT

 private slots:
  void followsOnlyTheModelItWasLastGiven() {
    using namespace std::chrono;
    App first(sys_days(2026y / March / 14));
    App second(sys_days(2026y / April / 2));
    CountingPage page(&first.model);
    QCOMPARE(page.refreshes, 1);
    QCOMPARE(page.today(), std::string("2026-03-14"));

    emit first.model.ledgerChanged();
    emit first.model.rangeChanged();
    QCOMPARE(page.refreshes, 3);

    QSignalSpy changes(&page, &PageModel::appModelChanged);
    page.setAppModel(&second.model);
    QCOMPARE(changes.count(), 1);
    QCOMPARE(page.refreshes, 4);
    QCOMPARE(page.currentMonth(), std::string("2026-04"));
    // The model it left no longer reaches it; the new one does.
    emit first.model.ledgerChanged();
    emit first.model.rangeChanged();
    QCOMPARE(page.refreshes, 4);
    emit second.model.ledgerChanged();
    QCOMPARE(page.refreshes, 5);

    // The same model again changes nothing.
    page.setAppModel(&second.model);
    QCOMPARE(changes.count(), 1);
    QCOMPARE(page.refreshes, 5);

    // Without a model the page still refreshes (to show nothing) and follows nothing.
    page.setAppModel(nullptr);
    QCOMPARE(page.refreshes, 6);
    emit second.model.ledgerChanged();
    QCOMPARE(page.refreshes, 6);
  }

  void readyOnceForAPageComputedOffTheMainThread() {
    using namespace std::chrono;
    App app(sys_days(2026y / March / 14));
    CountingPage here(&app.model);
    QVERIFY(here.ready());

    CountingPage offMain(&app.model, CountingPage::Computes::offMain);
    QVERIFY(!offMain.ready());
    QSignalSpy readies(&offMain, &PageModel::readyChanged);
    offMain.setReady();
    offMain.setReady();
    QVERIFY(offMain.ready());
    QCOMPARE(readies.count(), 1);
  }
};

VELLAMOR_REGISTER_TEST(PageModelTest);

#include "PageModelTest.moc"
