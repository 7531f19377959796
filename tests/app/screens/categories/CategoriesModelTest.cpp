// The category side of "Categories & Rules": the subtitle's counts, this month's totals
// per category and group, adding categories and groups (trimmed, never into a group the
// screen does not show), moving, colouring, choosing an emoji and opening a category's
// transactions.
#include <QTest>

#include "app/screens/categories/CategoriesModel.h"
#include "app/shell/TransactionsFilter.h"
#include "tests/app/screens/fixtures/PlanBench.h"
#include "tests/support/qt/UnitTestMain.h"

using namespace vellamor;
using testing::PlanBench;

namespace {

// Wraps a categories page model built on a planning bench and gives the tests lookups by id and
// row kind. Actions on the model change the workspace through the bench's app model, so a test
// settles the bench and then reads the stored workspace, the page's rows, or both. Changes made to
// the bench beforehand are settled before the Page is built. The last test also uses the
// process-wide transactions filter and has to leave it cleared.
struct Page {
  explicit Page(PlanBench& bench) : model(&bench.model()) {}
  CategoriesModel model;

  // The kind is needed beside the id because a group and a category can share one, as "income"
  // does.
  const CategoriesModel::Row* row(const std::string& id, CategoriesModel::RowKind kind) const {
    for (const auto& row : model.listRows()) {
      if (row.id == id && row.kind == kind) return &row;
    }
    return nullptr;
  }
  // An absent row yields a word no total can equal, so the comparison fails with readable text
  // instead of following a null pointer.
  QString total(const std::string& id) const {
    const auto* found = row(id, CategoriesModel::RowKind::Category);
    return found ? found->total : QString("missing");
  }
};

}  // namespace

class CategoriesModelTest : public QObject {
  Q_OBJECT

 private slots:
  void subtitles() {
    Workspace workspace;
    QCOMPARE(CategoriesModel::subtitle(workspace), QString("15 categories in 4 groups · 0 rules"));
    // A default workspace has 15 categories and 4 groups, so these calls shrink both lists, while
    // the one for the rules grows an empty list by one default entry.
    workspace.categories.resize(1);
    workspace.groups.resize(1);
    workspace.rules.resize(1);
    QCOMPARE(CategoriesModel::subtitle(workspace), QString("1 categories in 1 groups · 1 rules"));
  }

  // Totals are plain decimal text without a currency sign. Spending is shown as a positive figure.
  void thisMonthsTotals_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("total");
    // March up to the 17th.
    QTest::newRow("groceries") << "groceries"
                               << "190.80";
    QTest::newRow("dining") << "dining"
                            << "29.00";
    QTest::newRow("a rule's category") << "subscriptions"
                                       << "15.49";
    QTest::newRow("income shows money in") << "income"
                                           << "5200";
    // A category with no entries still has its row and reads 0, which differs from the "missing"
    // of an absent row.
    QTest::newRow("nothing this month") << "travel"
                                        << "0";
    QTest::newRow("transfers") << "transfer"
                               << "0";
  }

  void thisMonthsTotals() {
    QFETCH(QString, id);
    PlanBench bench;
    Page screen(bench);
    QTEST(screen.total(id.toStdString()), "total");
  }

  void refundsAndQuietIncome() {
    PlanBench bench;
    // A refund larger than the month's dining; and no pay this month.
    bench.model().writeStore([](WorkspaceStore& store) {
      store.modifyTransactions({}, [](std::vector<Transaction>& transactions) {
        // Removing March's pay by its id prefix leaves the income category in place with nothing
        // to add up.
        std::erase_if(transactions,
                      [](const Transaction& t) { return t.id.starts_with("t-2026-03-pay"); });
        Transaction back;
        back.id = "t-2026-03-return";
        back.accountID = "acc-card";
        back.day = "2026-03-14";
        // Positive, since money comes back. Dining stands at 29.00 in March, so 29 − 60 would be
        // −31, and the page shows 0 in place of a negative total.
        back.amount = *Decimal::parse("60");
        back.description = "CATERING RETURN";
        transactions.push_back(back);
      });
      // The category is set in an edit that refers to the transaction by id, kept apart from the
      // transaction itself.
      store.updateEdit("t-2026-03-return",
                       [](TransactionEdit& edit) { edit.categoryID = "dining"; });
    });
    bench.settle();
    Page screen(bench);
    QCOMPARE(screen.total("dining"), QString("0"));
    QCOMPARE(screen.total("income"), QString("0"));
    // A group's total adds its categories' totals.
    const auto* income = screen.row("income", CategoriesModel::RowKind::Group);
    QVERIFY(income);
    QCOMPARE(income->total, QString("0"));
    // Only income and transfer categories carry a kind label; the one for groceries, an expense,
    // is empty.
    const auto* kind = screen.row("income", CategoriesModel::RowKind::Category);
    QCOMPARE(kind->kindLabel, QString("Income"));
    QCOMPARE(screen.row("transfer", CategoriesModel::RowKind::Category)->kindLabel,
             QString("Transfer"));
    QCOMPARE(screen.row("groceries", CategoriesModel::RowKind::Category)->kindLabel, QString());
  }

  void groupsListTheirCategoriesInStoredOrder() {
    PlanBench bench;
    Page screen(bench);
    std::vector<std::string> order;
    for (const auto& row : screen.model.listRows()) {
      // The mark keeps a group apart from a category with the same id in the flat list.
      order.push_back((row.kind == CategoriesModel::RowKind::Group ? "#" : "") + row.id);
    }
    QCOMPARE(order.front(), std::string("#essentials"));
    QCOMPARE(order[1], std::string("groceries"));
    QCOMPARE(order.back(), std::string("transfer"));
    // 15 categories and 4 group headings make 19 rows.
    QCOMPARE(order.size(), std::size_t(19));
  }

  void addingACategory() {
    PlanBench bench;
    Page screen(bench);
    QCOMPARE(screen.model.newCategoryGroup(), QString("lifestyle"));
    // Nothing but white space is no name: the add is ignored and the typed text stays in the
    // field, unlike after a successful add.
    screen.model.setNewCategory(" \t ");
    screen.model.addCategory();
    QCOMPARE(screen.model.newCategory(), QString(" \t "));
    bench.settle();
    QCOMPARE(bench.stored().categories.size(), std::size_t(15));

    screen.model.setNewCategory("  Pets\t");
    screen.model.setNewCategoryGroup("essentials");
    screen.model.addCategory();
    QCOMPARE(screen.model.newCategory(), QString());
    // Only the name is cleared; the chosen group stays, so the second Pets goes to the same place
    // without choosing again.
    QCOMPARE(screen.model.newCategoryGroup(), QString("essentials"));
    screen.model.setNewCategory("Pets");
    // Added before the first write has been settled, so this also checks that two adds in quick
    // succession both survive.
    screen.model.addCategory();
    bench.settle();
    const Workspace stored = bench.stored();
    QCOMPARE(stored.categories.size(), std::size_t(17));
    // The stored list had 15 entries, so index 15 is the first one added and 16 the second.
    const Category& pets = stored.categories[15];
    QCOMPARE(pets.name, std::string("Pets"));
    QCOMPARE(pets.symbol, std::string("tag"));
    QCOMPARE(pets.groupID, std::string("essentials"));
    QCOMPARE(pets.colorIndex, std::int64_t(3));
    QCOMPARE(pets.kind, CategoryKind::expense);
    QVERIFY(!pets.emoji && !pets.fixed);
    // Same name, a new id and the next colour.
    QCOMPARE(stored.categories[16].name, std::string("Pets"));
    // Names may repeat, so the id is what tells the two categories apart.
    QVERIFY(stored.categories[16].id != pets.id);
    QCOMPARE(stored.categories[16].colorIndex, std::int64_t(4));
    QCOMPARE(CategoriesModel::subtitle(stored), screen.model.subtitle());
    QTRY_VERIFY(screen.row(pets.id, CategoriesModel::RowKind::Category) != nullptr);
  }

  void aNewCategoryNeverGoesIntoAMissingGroup() {
    PlanBench bench;
    bench.model().updateWorkspace([](Workspace& w) {
      // Only the group goes; the categories that refer to it stay in the workspace.
      std::erase_if(w.groups, [](const CategoryGroup& g) { return g.id == "lifestyle"; });
    });
    bench.settle();
    Page screen(bench);
    // The usual default, lifestyle, is gone, so the choice falls back to essentials, the group
    // listed first.
    QCOMPARE(screen.model.newCategoryGroup(), QString("essentials"));
    // A group chosen earlier that is gone by the time of the add.
    screen.model.setNewCategoryGroup("gone");
    screen.model.setNewCategory("Pets");
    screen.model.addCategory();
    bench.settle();
    // The group is checked again at the time of the add, so an unknown id is replaced instead of
    // being stored with the category.
    QCOMPARE(bench.stored().categories.back().groupID, std::string("essentials"));
  }

  void addingAGroup() {
    PlanBench bench;
    Page screen(bench);
    screen.model.setNewGroup("\tKids ");
    screen.model.addGroup();
    QCOMPARE(screen.model.newGroup(), QString());
    bench.settle();
    QCOMPARE(bench.stored().groups.back().name, std::string("Kids"));
    QTRY_VERIFY(screen.model.listRows().back().name == QString("Kids"));

    bench.breakWorkspaceFile();
    screen.model.setNewGroup("Pets");
    screen.model.addGroup();
    // The field is cleared although this write cannot succeed; the failure is reported through the
    // app model's message once the bench has settled.
    QCOMPARE(screen.model.newGroup(), QString());
    bench.settle();
    QVERIFY(!bench.model().message().isEmpty());
  }

  void menuAndEmojiWrites() {
    PlanBench bench;
    Page screen(bench);
    screen.model.moveToGroup("dining", "essentials");
    screen.model.setColor("dining", 2);
    // The emoji already shown is stored as the category's own.
    screen.model.chooseEmoji("groceries", QString::fromUtf8("\U0001F6D2"));
    // No category has this id. The call must not disturb the writes made just before it, which are
    // checked below.
    screen.model.chooseEmoji("ghost", QString::fromUtf8("\u2B50\uFE0F"));
    bench.settle();
    const Workspace stored = bench.stored();
    QCOMPARE(stored.category("dining")->groupID, std::string("essentials"));
    QCOMPARE(stored.category("dining")->colorIndex, std::int64_t(2));
    QCOMPARE(stored.category("groceries")->emoji, std::optional<std::string>("\U0001F6D2"));
    // The page's row is checked as well as the store, so the new colour must have reached the list
    // too.
    QCOMPARE(screen.row("dining", CategoriesModel::RowKind::Category)->colorIndex, 2);
    QCOMPARE(screen.model.emojiChoices().size(), 40);
  }

  // The shared filter is narrowed to the category, the rest of it kept, before the
  // transactions screen opens.
  void showTransactionsHandsTheCategoryOver() {
    PlanBench bench;
    Page screen(bench);
    TransactionsFilter& filter = TransactionsFilter::shared();
    // The filter outlives each test, so what an earlier one left in it is removed before the text
    // is set.
    filter.clearFilters();
    filter.setText("cafe");
    QString categoryWhenShown;
    // Records the filter's category at the moment the selection changes. Reading it only
    // afterwards could not show whether the filter was set before or after the screen opened.
    const QMetaObject::Connection watch =
        connect(&bench.model().navigation(), &Navigation::selectionChanged, this,
                [&] { categoryWhenShown = filter.categoryID(); });
    screen.model.showTransactions("dining");
    // The watcher holds local variables by reference, so it is cut as soon as the call has been
    // observed.
    disconnect(watch);
    QCOMPARE(bench.model().navigation().selection(), Screen::Transactions);
    QCOMPARE(categoryWhenShown, QString("dining"));
    QCOMPARE(filter.categoryID(), QString("dining"));
    // The search text set beforehand survives, so only the category part of the filter was
    // replaced.
    QCOMPARE(filter.text(), QString("cafe"));
    filter.clearFilters();
  }
};

VELLAMOR_REGISTER_TEST(CategoriesModelTest);

#include "CategoriesModelTest.moc"
