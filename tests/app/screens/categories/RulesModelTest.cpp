// The rules column: each rule's summary and count (computed off the main thread), the live
// preview of the form's rule, what "Add rule" stores (first in line, match text trimmed, a
// blank rename dropped) with and without taking over the hand-filed matches, moving
// hand-filed transactions into a rule's category in batches with their progress, and
// switching and deleting rules.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <fstream>
#include <sstream>

#include "app/screens/categories/RulesModel.h"
#include "app/shell/StoreWrites.h"
#include "tests/app/screens/fixtures/PlanBench.h"
#include "tests/app/screens/fixtures/PlanWorkspace.h"
#include "tests/support/qt/UnitTestMain.h"

using namespace vellamor;
using testing::PlanBench;

namespace {

// The column once its rules' rows are in.
void waitForRules(const RulesModel& model) { QTRY_VERIFY(model.ready()); }

// Finds a row by its rule id, or gives nullptr when there is none. Callers dereference the result
// at once, so the rows must be in first. Look the row up again after a change rather than keep the
// pointer, since it leads to a row of the old list.
const RulesModel::RuleRow* card(const RulesModel& model, const std::string& id) {
  for (const auto& row : model.ruleRows()) {
    if (row.id == id) return &row;
  }
  return nullptr;
}

// The café rule: it would take the visit the user filed under groceries.
void addCafeRule(PlanBench& bench, bool enabled = true) {
  // The rule goes to the end of the list, behind the two the workspace comes with. Tests that look
  // at the first stored rule count on this: it is still the netflix rule unless the form has added
  // one.
  bench.model().updateWorkspace([enabled](Workspace& w) {
    Rule cafe;
    cafe.id = "rule-cafe";
    cafe.matchText = "corner cafe";
    cafe.setCategoryID = "dining";
    cafe.enabled = enabled;
    w.rules.push_back(cafe);
  });
  // Callers build a model or read the store right after this, so the write has to be through by
  // then.
  bench.settle();
}

// Gives the raw text, so two files can be compared byte for byte. A file that can't be opened
// reads as an empty string.
std::string fileText(const QString& folder, const char* name) {
  std::ifstream input(QDir(folder).filePath(name).toStdString());
  std::stringstream text;
  text << input.rdbuf();
  return text.str();
}

// Three more café visits filed by hand under groceries (one with a note and a tag), so the
// café rule takes four. Gives the four ids.
std::vector<std::string> fileVisitsByHand(PlanBench& bench) {
  // This visit already has an edit putting it under groceries. It takes the first place, so the
  // writing loop below can pass over it.
  std::vector<std::string> visits{"t-2026-02-cafe-13"};
  for (const Transaction& t : bench.store().loadTransactions()) {
    // Stops at four ids in all and leaves out the visit already in the list, so no id comes twice.
    if (visits.size() < 4 && t.id.find("-cafe-") != std::string::npos && t.id != visits[0]) {
      visits.push_back(t.id);
    }
  }
  bench.model().writeStore([visits](WorkspaceStore& store) {
    // Starts at 1 because the first visit is filed already. The visit at index 1 gets the note and
    // the tag, and the filing test looks at that same index to see that they last.
    for (std::size_t i = 1; i < visits.size(); ++i) {
      store.updateEdit(visits[i], [i](TransactionEdit& edit) {
        edit.categoryID = "groceries";
        if (i == 1) {
          edit.note = "with Sam";
          edit.tags = {"treats"};
        }
      });
    }
  });
  bench.settle();
  return visits;
}

// Moves the café rule's hand-filed visits to dining: through the rule's button, or with a
// new rule of the form that takes them over.
void fileUnderTheRule(RulesModel& model, bool fromTheForm) {
  // The button needs the rule from addCafeRule to be there. The form instead stores a second rule
  // with the same match text in front of it, so both ways move the same visits to dining.
  if (!fromTheForm) {
    model.applyRuleToHandFiled("rule-cafe");
    return;
  }
  model.setRuleText("corner cafe");
  model.setRuleCategory("dining");
  // Without this the new rule would be stored and the visits filed by hand would keep their
  // category, as addingARule checks.
  model.setRuleOverridesEdits(true);
  model.addRule();
}

}  // namespace

// Each test that needs a store builds its own bench and its own model on it, so no test sees
// another's rules or edits. The slots ending in _data supply the rows for the test of the same
// name, which then runs once for each row.
class RulesModelTest : public QObject {
  Q_OBJECT

 private slots:
  void summaries_data() {
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("rename");
    QTest::addColumn<QStringList>("tags");
    QTest::addColumn<bool>("reviewed");
    QTest::addColumn<int>("applied");
    QTest::addColumn<QString>("line");
    QTest::newRow("category") << "dining" << QString() << QStringList() << false << 1
                              << "→ Dining · 1 match";
    // The workspace handed to summaryLine is a default-built one. It has a name for dining but
    // none for pets, so the id stands in for the name.
    QTest::newRow("unknown category shows its id")
        << "pets" << QString() << QStringList() << false << 2 << "→ pets · 2 matches";
    QTest::newRow("everything")
        << "dining"
        << "Blue Bottle" << QStringList{"coffee", "treats"} << true << 0
        << "→ Dining, rename “Blue Bottle”, #coffee #treats, reviewed · 0 matches";
    // A rule that changes nothing still gets the separator and the count, which is why the line
    // begins with a space.
    QTest::newRow("nothing") << QString() << QString() << QStringList() << false << 3
                             << " · 3 matches";
  }

  void summaries() {
    QFETCH(QString, category);
    QFETCH(QString, rename);
    QFETCH(QStringList, tags);
    QFETCH(bool, reviewed);
    QFETCH(int, applied);
    Rule rule;
    // An empty column leaves the field unset instead of storing an empty string, so the line is
    // built as for a rule that never had a category or a rename.
    if (!category.isEmpty()) rule.setCategoryID = category.toStdString();
    if (!rename.isEmpty()) rule.rename = rename.toStdString();
    for (const QString& tag : tags) rule.addTags.push_back(tag.toStdString());
    rule.markReviewed = reviewed;
    QTEST(RulesModel::summaryLine(rule, Workspace(), std::size_t(applied)), "line");
  }

  void storedRules() {
    PlanBench bench;
    RulesModel model(&bench.model(), nullptr);
    waitForRules(model);
    // Later tests count from these two: three rules after one is added, one after one is deleted.
    QCOMPARE(model.ruleRows().size(), std::size_t(2));
    const auto* netflix = card(model, "rule-netflix");
    QCOMPARE(netflix->title, QString("Name contains “netflix”"));
    QCOMPARE(netflix->summaryLine, QString("→ Subscriptions, reviewed · 4 matches"));
    QVERIFY(netflix->enabled);
    // Switched off: it categorised nothing and offers nothing.
    const auto* target = card(model, "rule-target");
    QCOMPARE(target->summaryLine,
             QString("→ Shopping, rename “Target”, #household #errands · 0 matches"));
    QVERIFY(!target->enabled);
    QVERIFY(!target->showApply);
  }

  // The preview shows at most four lines and puts the rest into the "more" text. Upper and lower
  // case match alike, and blanks around the typed text don't count.
  void preview_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("count");
    QTest::addColumn<int>("lines");
    QTest::addColumn<QString>("more");
    QTest::newRow("nothing typed") << ""
                                   << "" << 0 << "";
    // Blanks alone are the same as nothing typed: the count text stays empty instead of saying
    // that 0 match.
    QTest::newRow("blanks") << "  \t"
                            << "" << 0 << "";
    QTest::newRow("no match") << "zzz"
                              << "Matches 0 existing transactions" << 0 << "";
    // The edge of the limit: four matches fill the four lines, and there is no "more" text.
    QTest::newRow("exactly four") << "NETFLIX"
                                  << "Matches 4 existing transactions" << 4 << "";
    // Eight matches less the four lines shown leave "and 4 more".
    QTest::newRow("more than four") << " payroll "
                                    << "Matches 8 existing transactions" << 4 << "and 4 more";
  }

  void preview() {
    QFETCH(QString, text);
    PlanBench bench;
    RulesModel model(&bench.model(), nullptr);
    // Nothing waits between this call and the checks, so the preview has to be up to date when the
    // setter returns.
    model.setRuleText(text);
    QTEST(model.matchCountText(), "count");
    QTEST(int(model.previewRows().size()), "lines");
    QTEST(model.moreText(), "more");
    // None of the typed texts finds the café visit filed by hand, so there is nothing to take
    // over.
    QVERIFY(!model.showOverride());
  }

  void matchCounts() {
    // Only a count of one takes the singular; zero is plural like the larger counts.
    QCOMPARE(RulesModel::matchCountText(1), QString("Matches 1 existing transaction"));
    QCOMPARE(RulesModel::matchCountText(0), QString("Matches 0 existing transactions"));
  }

  void thePreviewOffersTheHandFiled() {
    PlanBench bench;
    RulesModel model(&bench.model(), nullptr);
    // Of the 11 visits found, one has a category set by hand. The offer counts just that one, not
    // the other ten.
    model.setRuleText("corner cafe");
    QCOMPARE(model.matchCountText(), QString("Matches 11 existing transactions"));
    // The form's category is "other": the visit filed under groceries differs.
    QVERIFY(model.showOverride());
    QCOMPARE(model.overrideText(), QString("Also change the 1 you filed by hand"));
    // With groceries in the form the visit already has the rule's category. Nothing would change,
    // so the offer goes away.
    model.setRuleCategory("groceries");
    QVERIFY(!model.showOverride());
    const auto& first = model.previewRows().front();
    QCOMPARE(first.dayLabel, QString("Mar 13"));
    QCOMPARE(first.amount, QString("-14.50"));
  }

  void addingARule_data() {
    QTest::addColumn<QString>("rename");
    QTest::addColumn<bool>("hasRename");
    // Blanks decide only whether there is a rename at all. One with text in it keeps its outer
    // spaces, unlike the match text, which is trimmed.
    QTest::newRow("rename kept as typed") << " Corner Café " << true;
    QTest::newRow("empty rename") << "" << false;
    QTest::newRow("a blank rename renames nothing") << "   " << false;
  }

  void addingARule() {
    QFETCH(QString, rename);
    QFETCH(bool, hasRename);
    PlanBench bench;
    RulesModel model(&bench.model(), nullptr);
    model.setRuleText("  corner cafe\t");
    model.setRuleCategory("dining");
    model.setRuleRename(rename);
    model.setRuleReviewed(true);
    model.addRule();
    // The form is checked before the write has settled: text, rename and the reviewed mark are
    // cleared as soon as addRule returns, while the category stays chosen.
    QCOMPARE(model.ruleText(), QString());
    QCOMPARE(model.ruleRename(), QString());
    QVERIFY(!model.ruleReviewed());
    QCOMPARE(model.ruleCategory(), QString("dining"));
    bench.settle();
    const Workspace stored = bench.stored();
    QCOMPARE(stored.rules.size(), std::size_t(3));
    // The new rule is stored ahead of the two older ones. The reference points into the local copy
    // of the workspace, which lives to the end of the test.
    const Rule& rule = stored.rules.front();
    QCOMPARE(rule.matchText, std::string("corner cafe"));
    QCOMPARE(rule.setCategoryID, std::optional<std::string>("dining"));
    // An empty or blank rename must be stored as no value, not as an empty string.
    QCOMPARE(rule.rename.has_value(), hasRename);
    if (hasRename) QCOMPARE(QString::fromStdString(*rule.rename), rename);
    QVERIFY(rule.markReviewed && rule.enabled);
    // What the form was not given stays unset, so the rule isn't limited by amount or account and
    // adds no tags.
    QVERIFY(!rule.minAmount && !rule.maxAmount && !rule.accountID && rule.addTags.empty());
    // Without the override the visit filed by hand stays where the user put it.
    QCOMPARE(bench.store().loadEdits().at("t-2026-02-cafe-13").categoryID,
             std::optional<std::string>("groceries"));
    // The new rule wins over the others from now on.
    QTRY_VERIFY(bench.model().ledger().entry("t-2026-03-cafe-06")->ruleID ==
                std::optional<std::string>(rule.id));
  }

  void addingARuleCanTakeTheHandFiled() {
    PlanBench bench;
    RulesModel model(&bench.model(), nullptr);
    // Part of the name in capitals is enough to find the visit filed by hand.
    model.setRuleText("CORNER");
    model.setRuleCategory("dining");
    QVERIFY(model.showOverride());
    model.setRuleOverridesEdits(true);
    model.addRule();
    // The choice to take over is cleared with the form, so it doesn't carry over to the next rule.
    QVERIFY(!model.ruleOverridesEdits());
    bench.settle();
    const TransactionEdit edit = bench.store().loadEdits().at("t-2026-02-cafe-13");
    QCOMPARE(edit.categoryID, std::optional<std::string>("dining"));
    // Only the category changed.
    QCOMPARE(edit.reviewed, std::optional<bool>(true));
  }

  void nothingToMatchAddsNothing() {
    PlanBench bench;
    RulesModel model(&bench.model(), nullptr);
    model.setRuleText("   ");
    model.setRuleRename("x");
    model.addRule();
    // The form keeps its contents when nothing was added; a cleared rename would mean that addRule
    // had gone through.
    QCOMPARE(model.ruleRename(), QString("x"));
    // Waits before counting, so that a rule written by mistake would be seen.
    bench.settle();
    QCOMPARE(bench.stored().rules.size(), std::size_t(2));
  }

  void applyingARuleToTheHandFiled() {
    PlanBench bench;
    addCafeRule(bench);
    RulesModel model(&bench.model(), nullptr);
    waitForRules(model);
    const auto* cafe = card(model, "rule-cafe");
    // The button is offered because the visit is under groceries by hand while the rule says
    // dining.
    QVERIFY(cafe->showApply);
    QCOMPARE(cafe->applyText, QString("Also apply to 1 you filed by hand"));
    QCOMPARE(cafe->applyHelp,
             QString::fromStdString(bench.model().ledger().entry("t-2026-02-cafe-13")->name));
    model.applyRuleToHandFiled("rule-cafe");
    bench.settle();
    const TransactionEdit edit = bench.store().loadEdits().at("t-2026-02-cafe-13");
    QCOMPARE(edit.categoryID, std::optional<std::string>("dining"));
    QCOMPARE(edit.reviewed, std::optional<bool>(true));
    // Once the visit is under dining the rule has nothing left to take. The row is looked up anew
    // on each try, because the rows are worked out again after the write.
    QTRY_VERIFY(!card(model, "rule-cafe")->showApply);
  }

  // There is no test named filingWays, so this doesn't run by itself. The tests below forward
  // their _data slots to it, and each runs once for the button and once for the form.
  void filingWays_data() {
    QTest::addColumn<bool>("fromTheForm");
    QTest::newRow("the rule's button") << false;
    QTest::newRow("a new rule taking them over") << true;
  }

  // edits.json ends as one updateEdit per visit left it: only the category moves, the
  // other edits and fields stay.
  void filingEndsAsOneEditPerTransaction_data() { filingWays_data(); }
  void filingEndsAsOneEditPerTransaction() {
    QFETCH(bool, fromTheForm);
    PlanBench bench;
    addCafeRule(bench);
    const std::vector<std::string> visits = fileVisitsByHand(bench);
    RulesModel model(&bench.model(), nullptr);
    waitForRules(model);
    QCOMPARE(card(model, "rule-cafe")->applyText, QString("Also apply to 4 you filed by hand"));

    // The copy is made after the hand edits have settled and before the rule is applied, so both
    // folders start from the same edits.
    QTemporaryDir before;
    for (const char* name : {"workspace.json", "transactions.json", "edits.json"}) {
      QVERIFY(QFile::copy(QDir(bench.folder()).filePath(name), QDir(before.path()).filePath(name)));
    }
    WorkspaceStore oneByOne(before.path().toStdString(), Clock::fixed(testing::planToday()));
    for (const std::string& id : visits) {
      oneByOne.updateEdit(id, [](TransactionEdit& edit) { edit.categoryID = "dining"; });
    }

    fileUnderTheRule(model, fromTheForm);
    bench.settle();
    // Only edits.json is compared. The form also adds a rule, so workspace.json would differ from
    // the copy.
    QCOMPARE(fileText(bench.folder(), "edits.json"), fileText(before.path(), "edits.json"));
    const TransactionEdit noted = bench.store().loadEdits().at(visits[1]);
    QCOMPARE(noted.categoryID, std::optional<std::string>("dining"));
    QCOMPARE(noted.note, std::optional<std::string>("with Sam"));
    QVERIFY(bench.model().message().isEmpty());
  }

  // A failed write leaves edits.json as it was; a new rule is stored all the same.
  void aFailedFilingChangesNoEdit_data() { filingWays_data(); }
  void aFailedFilingChangesNoEdit() {
    QFETCH(bool, fromTheForm);
    PlanBench bench;
    addCafeRule(bench);
    fileVisitsByHand(bench);
    RulesModel model(&bench.model(), nullptr);
    // The file is spoiled only after the setup, since addCafeRule and fileVisitsByHand need a
    // store they can write to.
    const std::string spoiled = "{ not json";
    std::ofstream(QDir(bench.folder()).filePath("edits.json").toStdString(), std::ios::trunc)
        << spoiled;

    fileUnderTheRule(model, fromTheForm);
    bench.model().waitForWrites();
    QCOMPARE(fileText(bench.folder(), "edits.json"), spoiled);
    // The button adds no rule, so netflix is still first. The form's rule must have reached the
    // front although its edits could not be written.
    QCOMPARE(bench.stored().rules.front().matchText,
             std::string(fromTheForm ? "corner cafe" : "netflix"));
  }

  // Thousands filed by hand move in batches: the column is saving until the ledger read
  // after the write is in, tells after each batch how far the run got, and ends with every
  // one under the rule's category.
  void manyHandFiledAreWrittenInBatches_data() { filingWays_data(); }
  void manyHandFiledAreWrittenInBatches() {
    QFETCH(bool, fromTheForm);
    PlanBench bench;
    addCafeRule(bench);
    // Two full batches and a part of one. With batches of 2000 that is 4300 new visits, numbered 0
    // to 4299, and the one filed in the workspace makes 4301. The progress texts and the last id
    // below are written out for this size and must change with it.
    const std::size_t visits = 2 * categoryBatch + 300;
    const std::string account = bench.store().loadTransactions().front().accountID;
    bench.model().writeStore([&](WorkspaceStore& store) {
      std::vector<std::string> ids;
      store.modifyTransactions({}, [&](std::vector<Transaction>& list) {
        for (std::size_t i = 0; i < visits; ++i) {
          Transaction visit;
          visit.id = "t-visit-" + std::to_string(i);
          visit.accountID = account;
          visit.day = "2026-02-20";
          visit.amount = *Decimal::parse("-4.50");
          visit.description = "CORNER CAFE";
          list.push_back(visit);
          ids.push_back(visit.id);
        }
      });
      // The ids are gathered while the transactions are added, so this has to come second. Setting
      // groceries makes each visit one filed by hand that differs from the rule's category.
      store.updateEdits(ids,
                        [](std::size_t, TransactionEdit& edit) { edit.categoryID = "groceries"; });
    });
    bench.settle();
    RulesModel model(&bench.model(), nullptr);
    waitForRules(model);
    QStringList progress;
    bool readWhenDone = false;
    // Connected before the run starts, or the first "0 of 4301" would be missed. The ledger is
    // read inside the signal, at the moment saving ends; a look after the wait below could not
    // tell a ledger that came in late.
    connect(&model, &RulesModel::savingChanged, &model, [&] {
      progress.append(model.saveProgress());
      if (!model.saving()) {
        const LedgerEntry* last = bench.model().ledger().entry("t-visit-4299");
        readWhenDone = last && last->categoryID == "dining";
      }
    });

    fileUnderTheRule(model, fromTheForm);
    // Saving must be on as soon as the call returns, before the event loop has run.
    QVERIFY(model.saving());
    QTRY_VERIFY(!model.saving());
    // The visit from the workspace itself, and the new ones.
    QCOMPARE(progress, QStringList({"0 of 4301 saved", "2000 of 4301 saved", "4000 of 4301 saved",
                                    "4301 of 4301 saved", ""}));
    QVERIFY2(readWhenDone, "saving ended before the ledger was read with the write");
    const auto edits = bench.store().loadEdits();
    for (std::size_t i = 0; i < visits; ++i) {
      QCOMPARE(edits.at("t-visit-" + std::to_string(i)).categoryID,
               std::optional<std::string>("dining"));
    }
    QCOMPARE(bench.stored().rules.front().matchText,
             std::string(fromTheForm ? "corner cafe" : "netflix"));
    QVERIFY(bench.model().message().isEmpty());
  }

  void aSwitchedOffRuleOffersNothing() {
    PlanBench bench;
    // The same visit as in applyingARuleToTheHandFiled, where the button is offered; only the
    // switch differs here.
    addCafeRule(bench, false);
    RulesModel model(&bench.model(), nullptr);
    waitForRules(model);
    QVERIFY(!card(model, "rule-cafe")->showApply);
  }

  void switchingAndDeleting() {
    PlanBench bench;
    RulesModel model(&bench.model(), nullptr);
    model.setRuleEnabled("rule-target", true);
    model.deleteRule("rule-netflix");
    // No rule has this id. The call must change nothing and must not hold up the two writes before
    // it.
    model.setRuleEnabled("gone", true);
    bench.settle();
    const Workspace stored = bench.stored();
    QCOMPARE(stored.rules.size(), std::size_t(1));
    QCOMPARE(stored.rules[0].id, std::string("rule-target"));
    QVERIFY(stored.rules[0].enabled);
    QTRY_COMPARE(model.ruleRows().size(), std::size_t(1));
    // The rule had 0 matches while it was off. The count is worked out again after the write, so
    // the check has to retry until 4 shows.
    QTRY_VERIFY(card(model, "rule-target")->summaryLine.endsWith("· 4 matches"));
  }
};

VELLAMOR_REGISTER_TEST(RulesModelTest);

#include "RulesModelTest.moc"
