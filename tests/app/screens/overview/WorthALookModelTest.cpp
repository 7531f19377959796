// The review panel: which flags, refund and suggestion rows it shows for given insights,
// their sentences, and the refund it records.
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "app/screens/overview/WorthALookModel.h"
#include "app/shell/TransactionsFilter.h"
#include "kit/base/DayKey.h"
#include "kit/store/WorkspaceStore.h"
#include "tests/support/LedgerFixtures.h"
#include "tests/support/qt/UnitTestMain.h"

using namespace vellamor;
using namespace vellamor::fixtures;

namespace {

// Checks the review panel, mostly by giving `worthALook::build` a small ledger and hand-made
// insights and reading the view it returns. The ledger supplies the entries that the insights name
// by id, so an id absent from it stands for an entry that is gone. The last two tests run
// `WorthALookModel` on an app model instead, one to see a refund written to the store and one to
// see the Transactions filter change. This helper gives each id the same date, amount and
// merchant, so rows differ only by id.
Ledger ledgerWith(std::initializer_list<const char*> ids) {
  LedgerBuilder builder;
  builder.account("chk");
  for (const char* id : ids) builder.add(tx(id, "chk", "2026-03-03", "-10", "SHOP"));
  return builder.build();
}

Flag flag(std::string id, FlagKind kind = FlagKind::aboveUsual) {
  return Flag{std::move(id), kind, "Reason"};
}

// An empty `categoryID` makes a placeholder, which must neither open the panel nor be counted.
CategorySuggestion suggestion(std::string id, std::string categoryID) {
  CategorySuggestion s;
  s.entryID = std::move(id);
  s.categoryID = std::move(categoryID);
  return s;
}

}  // namespace

class WorthALookModelTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { qputenv("LC_ALL", "en_US.UTF-8"); }

  void nothingToShowHidesThePanel() {
    const Ledger ledger = ledgerWith({"a"});
    AppModel::Insights insights;
    // Placeholders of the on-device model carry no category and never count.
    insights.suggestions.emplace("a", suggestion("a", ""));
    const auto view = worthALook::build(ledger, insights);
    QVERIFY(!view.visible);
    QVERIFY(view.suggestionsText.empty());
  }

  // The list is cut to the first three flags before missing entries are considered. The line about
  // more counts the flags beyond those three.
  void flagRows_data() {
    QTest::addColumn<QStringList>("flagged");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("more");
    QTest::newRow("three flags, no more line")
        << QStringList{"a", "b", "c"} << QStringList{"a", "b", "c"} << "";
    QTest::newRow("four flags") << QStringList{"a", "b", "c", "d"} << QStringList{"a", "b", "c"}
                                << "1 more in Transactions → To review";
    // Of gone, b, c, d the first three are taken, and "gone" uses up a place without being drawn.
    // So d does not move up: b and c are shown, and 4 - 3 = 1 is left over.
    QTest::newRow("a missing entry keeps its place")
        << QStringList{"gone", "b", "c", "d"} << QStringList{"b", "c"}
        << "1 more in Transactions → To review";
  }
  void flagRows() {
    QFETCH(QStringList, flagged);
    const Ledger ledger = ledgerWith({"a", "b", "c", "d"});
    AppModel::Insights insights;
    for (const QString& id : flagged) insights.flags.push_back(flag(id.toStdString()));
    const auto view = worthALook::build(ledger, insights);
    QVERIFY(view.visible);
    // The missing entry still has a row, with `present` off, so this size counts places and not
    // drawn rows. The explicit type is needed because the literal 3 and `size()` differ in type.
    QCOMPARE(view.flags.size(), std::size_t(std::min<qsizetype>(3, flagged.size())));
    QStringList drawn;
    for (const auto& row : view.flags) {
      if (row.present) drawn << row.entryID;
    }
    QFETCH(QStringList, shown);
    QCOMPARE(drawn, shown);
    QFETCH(QString, more);
    QCOMPARE(QString::fromStdString(view.moreText), more);
  }

  void flagSymbols() {
    QCOMPARE(worthALook::symbol(FlagKind::duplicate), std::string("doc.on.doc"));
    QCOMPARE(worthALook::symbol(FlagKind::aboveUsual), std::string("arrow.up.right"));
    QCOMPARE(worthALook::symbol(FlagKind::newMerchant), std::string("sparkle"));
    QCOMPARE(worthALook::symbol(FlagKind::priceChange), std::string("tag"));
  }

  void refundRow() {
    const Ledger ledger = LedgerBuilder()
                              .account("chk")
                              .add(tx("buy", "chk", "2026-03-03", "-24.99", "ACME OUTFITTERS"))
                              .add(tx("back", "chk", "2026-03-09", "24.99", "ACME OUTFITTERS"))
                              .edit(edit("back").name("Acme Outfitters"))
                              .build();
    AppModel::Insights insights;
    insights.refunds = {RefundMatch{"back", "buy"}};
    const auto view = worthALook::build(ledger, insights);
    QVERIFY(view.hasRefund);
    // The amount and name belong to the incoming entry, while the date is that of the purchase,
    // March 3, and not March 9 when the money came back.
    QCOMPARE(QString::fromStdString(view.refundSentence),
             QString("$24.99 from Acme Outfitters looks like a refund of your Mar 3 purchase."));

    // Only the first match counts, even when it is incomplete and a later one is whole.
    insights.refunds = {RefundMatch{"back", "gone"}, RefundMatch{"back", "buy"}};
    const auto incomplete = worthALook::build(ledger, insights);
    QVERIFY(!incomplete.hasRefund);
    // The panel stays visible with neither flags nor suggestions: a refund match in the insights
    // is enough, even if no row can be made from it.
    QVERIFY(incomplete.visible);
  }

  void suggestionsSentence_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("sentence");
    QTest::newRow("one") << 1 << "Vellamor can file 1 uncategorized transaction.";
    QTest::newRow("two") << 2 << "Vellamor can file 2 uncategorized transactions.";
  }
  void suggestionsSentence() {
    QFETCH(int, count);
    AppModel::Insights insights;
    for (int i = 0; i < count; ++i) {
      const std::string id = "s" + std::to_string(i);
      insights.suggestions.emplace(id, suggestion(id, "dining"));
    }
    // Adds one suggestion beyond `count` that must not be counted: the row "one" has two in the
    // map and still reads "1 uncategorized transaction".
    insights.suggestions.emplace("placeholder", suggestion("placeholder", ""));
    // The ledger is empty on purpose, as the number comes from the suggestions alone and not from
    // entries found.
    const auto view = worthALook::build(ledgerWith({}), insights);
    QFETCH(QString, sentence);
    QCOMPARE(QString::fromStdString(view.suggestionsText), sentence);
  }

  // Here the match is not handed in: the app model has to find it itself from two entries of the
  // same merchant and opposite amounts, six days apart.
  void countAsRefundFilesItUnderThePurchase() {
    QTemporaryDir folder;
    Workspace workspace;
    workspace.accounts.push_back(account("chk"));
    WorkspaceStore store(folder.path().toStdString());
    store.saveAll(workspace,
                  {tx("buy", "chk", "2026-03-03", "-24.99", "ACME OUTFITTERS"),
                   tx("back", "chk", "2026-03-09", "24.99", "ACME OUTFITTERS")},
                  {{"buy", edit("buy").category("shopping")}}, {});
    const auto noon = *DayKey::date("2026-03-15") + std::chrono::hours(12);
    AppModel app(
        folder.path().toStdString(), [](std::string_view) {}, Clock::fixed(noon));
    app.reload(true);
    WorthALookModel model(&app, nullptr);
    QTRY_VERIFY(model.hasRefund());
    model.countAsRefund();
    // "back" has no edit at the start, so its appearance in the stored edits marks the moment the
    // write has landed. Only then is it read and compared.
    QTRY_VERIFY(store.loadEdits().contains("back"));
    const TransactionEdit stored = store.loadEdits().at("back");
    QCOMPARE(stored.refundOf.value_or(""), std::string("buy"));
    // The category comes from the purchase, which was filed under shopping by its own edit; the
    // refund had none.
    QCOMPARE(stored.categoryID.value_or(""), std::string("shopping"));
    QCOMPARE(app.navigation().selection(), Screen::Overview);
  }

  void reviewingSuggestionsOpensTheSuggestionsMode() {
    QTemporaryDir folder;
    AppModel app(folder.path().toStdString(), [](std::string_view) {});
    WorthALookModel model(&app, nullptr);
    TransactionsFilter& filter = TransactionsFilter::shared();
    // Mode and text are given other values first, so the test can tell what `reviewSuggestions`
    // changes from what it leaves alone.
    filter.setMode(TransactionsFilter::Mode::Review);
    filter.setText("cafe");
    model.reviewSuggestions();
    QCOMPARE(filter.mode(), TransactionsFilter::Mode::Suggestions);
    QVERIFY(!filter.unreviewedOnly());
    // The rest of the filter stays as it was.
    QCOMPARE(filter.text(), QString("cafe"));
    QCOMPARE(app.navigation().selection(), Screen::Transactions);
    // The filter is one shared object, so the text set here would otherwise carry over to whatever
    // uses it next.
    filter.clearFilters();
  }
};

VELLAMOR_REGISTER_TEST(WorthALookModelTest);

#include "WorthALookModelTest.moc"
