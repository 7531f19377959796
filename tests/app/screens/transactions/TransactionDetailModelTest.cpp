// The transaction detail's model on a small workspace: what it shows of an entry, each
// field's write, the recurring mark, the rule made from a transaction, the refund and
// suggestion cards and the split editor, with their failures.
#include <QSignalSpy>
#include <QTest>

#include <fstream>

#include "app/screens/transactions/TransactionDetailModel.h"
#include "tests/app/screens/transactions/TransactionsWorkspace.h"
#include "tests/support/qt/UnitTestMain.h"

using namespace vellamor;
using namespace vellamor::testing;

namespace {

// Drives a TransactionDetailModel against a workspace on disk and checks its actions both in what
// the model shows and in what the store holds. A test opens a bench, binds a Detail to the bench's
// app model and one transaction id, acts, and reads the files afresh through storedEdit. Writes
// land later, so the QTRY_ macros poll for a result before plain compares read the rest. Failures
// are provoked by spoiling a file once the ledger is loaded. A Detail is declared after its bench,
// so that it is destroyed before the app model it was given.
struct Detail {
  TransactionDetailModel model;

  Detail(AppModel& app, const char* id) {
    model.setAppModel(&app);
    model.setTransactionID(id);
  }
};

// Replaces the file's content with text that does not parse as JSON. The stream is a temporary,
// closed at the end of the statement, so the broken text is in the file before the caller's next
// step.
void spoil(const std::filesystem::path& file) {
  std::ofstream(file, std::ios::trunc) << "{ not json";
}

// Loads the edits from disk on each call, which is what lets QTRY_ macros poll it until a write
// has landed. The result is a copy, since the loaded map ends with the call; a transaction nobody
// has edited gives nullopt.
std::optional<TransactionEdit> storedEdit(const TransactionsBench& bench, const std::string& id) {
  const TransactionEdits edits = bench.store().loadEdits();
  const auto found = edits.find(id);
  if (found == edits.end()) return std::nullopt;
  return found->second;
}

}  // namespace

class TransactionDetailModelTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { qputenv("VELLAMOR_MEMORY_KEYCHAIN", "1"); }

  void showsTheEntry() {
    TransactionsBench bench;
    bench.open();
    Detail detail(*bench.model, "t-rent");
    QVERIFY(detail.model.present());
    QCOMPARE(detail.model.name(), QString("Rent"));
    QCOMPARE(detail.model.amount(), QString("-1800.00"));
    QCOMPARE(detail.model.dayText(), QString("February 1, 2026"));
    QCOMPARE(detail.model.accountLabel(), QString("TOTAL CHECKING (...1234)"));
    QCOMPARE(detail.model.bankText(), QString("Bank: RENT"));
    QVERIFY(detail.model.reviewed());
    // The fields start from the entry.
    QCOMPARE(detail.model.nameText(), QString("Rent"));
    QCOMPARE(detail.model.noteText(), QString());
    QCOMPARE(detail.model.tagsText(), QString("home, monthly"));
    // Polled, unlike the fields above, which are right as soon as the id is set.
    QTRY_VERIFY(detail.model.editedOn().startsWith("Edited on Fixture, "));

    // An id the ledger does not hold leaves the model without an entry.
    Detail missing(*bench.model, "no-such-id");
    QVERIFY(!missing.model.present());
  }

  void eachFieldWritesAsTyped() {
    TransactionsBench bench;
    bench.open();
    Detail detail(*bench.model, "t-groc");
    detail.model.setNameText("");
    detail.model.submitName();
    // The first write creates the edit. Waiting for it here is what allows the later lines to
    // dereference storedEdit without a check.
    QTRY_VERIFY(storedEdit(bench, "t-groc").has_value());
    // A cleared name is stored as it is.
    QCOMPARE(storedEdit(bench, "t-groc")->name, std::optional<std::string>(""));

    // The text is cut at the commas, each piece is trimmed and blank ones are dropped: "food", "
    // ", "  travel " and "food" become food, travel, food. Order and duplicates are kept.
    detail.model.setTagsText("food, ,  travel ,food");
    detail.model.submitTags();
    QTRY_VERIFY(storedEdit(bench, "t-groc")->tags.has_value());
    QCOMPARE(*storedEdit(bench, "t-groc")->tags,
             (std::vector<std::string>{"food", "travel", "food"}));
    detail.model.setTagsText("");
    detail.model.submitTags();
    // An empty field stores an empty list, not a missing one.
    QTRY_VERIFY(storedEdit(bench, "t-groc")->tags->empty());

    detail.model.setNoteText("with Sam");
    detail.model.submitNote();
    QTRY_COMPARE(storedEdit(bench, "t-groc")->note, std::optional<std::string>("with Sam"));

    detail.model.chooseCategory("travel");
    // Two waits: the first for the file, the second for the model, which shows the new category
    // after the ledger has been reloaded.
    QTRY_COMPARE(storedEdit(bench, "t-groc")->categoryID, std::optional<std::string>("travel"));
    QTRY_COMPARE(detail.model.categoryID(), QString("travel"));
    // Typed texts survive the reloads that followed.
    QCOMPARE(detail.model.noteText(), QString("with Sam"));

    detail.model.toggleExcluded();
    QTRY_VERIFY(detail.model.excluded());
    // Read without a wait: by the time the model shows the flag, the write behind it has landed.
    QCOMPARE(storedEdit(bench, "t-groc")->excluded, std::optional<bool>(true));
  }

  void saveChangesWritesWhatDiffers() {
    TransactionsBench bench;
    bench.open();
    Detail detail(*bench.model, "t-gadget");
    QVERIFY(!storedEdit(bench, "t-gadget"));
    QTRY_COMPARE(detail.model.editedOn(), QString());
    // Nothing changed: still written and stamped with this computer's name.
    detail.model.saveChanges();
    QTRY_VERIFY(storedEdit(bench, "t-gadget").has_value());
    const TransactionEdit stamped = *storedEdit(bench, "t-gadget");
    // Fields that still equal the entry stay unset in the edit, so a save does not pin the bank's
    // own name, note or tags.
    QVERIFY(!stamped.name && !stamped.note && !stamped.tags);
    QTRY_VERIFY(detail.model.editedOn().startsWith(QStringLiteral("Edited on ") +
                                                   QString::fromStdString(stamped.device) + ", "));

    detail.model.setNoteText("gift");
    detail.model.setTagsText("gifts");
    detail.model.saveChanges();
    QTRY_COMPARE(storedEdit(bench, "t-gadget")->note, std::optional<std::string>("gift"));
    // One copy of the whole edit, taken after the note has arrived: the tags are expected in the
    // same write, and the untouched name stays unset.
    const TransactionEdit saved = *storedEdit(bench, "t-gadget");
    QCOMPARE(saved.tags, std::optional<std::vector<std::string>>({"gifts"}));
    QVERIFY(!saved.name);
  }

  // The line moves on with the window's tick while the detail is shown, and an edit that
  // another computer stamped ahead of this clock reads as made now.
  void editedOnFollowsTheClock() {
    TransactionsBench bench;
    // A short tick, set before the bench opens, keeps the waits below short.
    bench.tick = std::chrono::milliseconds(50);
    bench.open();
    Detail detail(*bench.model, "t-gadget");
    detail.model.saveChanges();
    QTRY_VERIFY(storedEdit(bench, "t-gadget").has_value());
    QTRY_VERIFY(detail.model.editedOn().endsWith(", now"));
    // Cuts off "now", three characters, and keeps the rest of the line as the prefix for the later
    // compares.
    const QString line = detail.model.editedOn().chopped(3);  // "Edited on <device>, "

    bench.seconds -= 4 * 3600;  // now the stamp is four hours ahead of this clock
    // The expected text is the same as before the clock moved, so comparing at once would prove
    // nothing. Two ticks counted after the change show that the line was worked out again with the
    // new time.
    QSignalSpy ticks(bench.model.get(), &AppModel::ticked);
    QTRY_VERIFY(ticks.count() >= 2);
    QCOMPARE(detail.model.editedOn(), line + "now");

    // Takes back the four hours and adds 5, so the stamp is 5 seconds old. The next step makes it
    // 5 + 70 = 75 seconds, which reads as one minute.
    bench.seconds += 4 * 3600 + 5;
    QTRY_COMPARE(detail.model.editedOn(), line + "5 seconds ago");
    bench.seconds += 70;
    QTRY_COMPARE(detail.model.editedOn(), line + "1 minute ago");
  }

  void theRecurringMark() {
    TransactionsFiles files = transactionsFiles();
    // Starts from a dismissed mark, so that the test can tell a decision that was replaced from
    // one that was added, and one that was removed from one that was restored.
    files.workspace.recurring["rent"] = RecurringStatus::dismissed;
    TransactionsBench bench(files);
    bench.open();
    Detail detail(*bench.model, "t-rent");
    QVERIFY(!detail.model.recurringMarked());
    detail.model.toggleRecurring();
    QTRY_VERIFY(detail.model.recurringMarked());
    QCOMPARE(bench.store().loadWorkspace().recurring.at("rent"), RecurringStatus::confirmed);
    // Unmarking removes the decision rather than restoring "dismissed".
    detail.model.toggleRecurring();
    QTRY_VERIFY(!detail.model.recurringMarked());
    QVERIFY(!bench.store().loadWorkspace().recurring.contains("rent"));
  }

  void makingARule() {
    TransactionsBench bench;
    bench.open();
    Rule older;
    older.id = "older";
    older.matchText = "OLD";
    // Goes to the store directly, past the app model, which learns of the rule through the reload
    // that follows.
    bench.store().update([&](Workspace& w) { w.rules.push_back(older); });
    bench.reload();

    Detail detail(*bench.model, "t-groc");
    // Taken from the ledger rather than written out, so the test holds whichever category the
    // entry was filed under.
    const std::string category = bench.model->ledger().entry("t-groc")->categoryID;
    QCOMPARE(
        detail.model.ruleTitle(),
        QString::fromUtf8("Always categorize \u201cWhole Foods\u201d as ") +
            QString::fromStdString(bench.model->ledger().workspace().category(category)->name));
    QVERIFY(detail.model.ruleEnabled());
    detail.model.makeRule();
    // Checked without a wait: the button goes dead as soon as the write starts, which keeps a
    // second press from adding the rule twice.
    QVERIFY(!detail.model.ruleEnabled());
    QTRY_VERIFY(detail.model.ruleMade());
    QCOMPARE(detail.model.ruleTitle(), QString("Rule added"));
    QVERIFY(!detail.model.ruleEnabled());
    const std::vector<Rule> rules = bench.store().loadWorkspace().rules;
    QCOMPARE(rules.size(), std::size_t(2));
    // The new rule goes in front of the older one. It matches the name shown in the title and sets
    // the category the entry had.
    QCOMPARE(rules[0].matchText, std::string("Whole Foods"));
    QCOMPARE(rules[0].setCategoryID, std::optional<std::string>(category));
    QVERIFY(rules[0].enabled);
    QCOMPARE(rules[1].id, std::string("older"));
    // No edit of the transaction is made.
    QVERIFY(!storedEdit(bench, "t-groc"));
  }

  void aRuleForAMissingCategory() {
    TransactionsFiles files = transactionsFiles();
    TransactionEdit gone("t-gadget", transactionsNow(), "Fixture");
    // An id that no category in the workspace has. The title then says "this" in place of a name,
    // yet the rule is still made and keeps the id as it stands.
    gone.categoryID = "deleted";
    files.edits.insert_or_assign("t-gadget", gone);
    TransactionsBench bench(files);
    bench.open();
    Detail detail(*bench.model, "t-gadget");
    QVERIFY(detail.model.ruleTitle().endsWith(QString::fromUtf8("\u201d as this")));
    QCOMPARE(detail.model.badgeColorIndex(), 5);
    QVERIFY(!detail.model.category().present);
    detail.model.makeRule();
    QTRY_VERIFY(detail.model.ruleMade());
    QCOMPARE(bench.store().loadWorkspace().rules.front().setCategoryID,
             std::optional<std::string>("deleted"));
  }

  void aFailedRuleKeepsTheButton() {
    TransactionsBench bench;
    bench.open();
    Detail detail(*bench.model, "t-groc");
    // Spoiled after the detail was filled from the loaded ledger, so the entry is still shown and
    // it is the write of the rule that fails.
    spoil(bench.path("workspace.json"));
    detail.model.makeRule();
    QTRY_VERIFY(!bench.model->message().isEmpty());
    // The button comes back once the failure is known, with its first title, so that the user can
    // try again.
    QTRY_VERIFY(detail.model.ruleEnabled());
    QVERIFY(!detail.model.ruleMade());
    QVERIFY(detail.model.ruleTitle().startsWith("Always categorize"));
  }

  void aTransactionWithNothingToMatchOffersNoRule() {
    TransactionsFiles files = transactionsFiles();
    files.transactions.front().description = "  ";
    TransactionsBench bench(files);
    bench.open();
    Detail detail(*bench.model, "t-local2");
    QVERIFY(!detail.model.ruleEnabled());
    // Called although the button is off, to show that the model itself turns the request down.
    // Waiting for the writes makes the empty rule list a result rather than a look taken too
    // early.
    detail.model.makeRule();
    bench.model->waitForWrites();
    QVERIFY(bench.store().loadWorkspace().rules.empty());
  }

  void flagAndSuggestionCards() {
    TransactionsBench bench;
    bench.open();
    Detail flagged(*bench.model, "t-gadget");
    QVERIFY(!flagged.model.flagReason().isEmpty());
    QCOMPARE(flagged.model.refundCardText(), QString());
    QCOMPARE(flagged.model.suggestionReason(), QString());

    Detail suggested(*bench.model, "t-local2");
    QVERIFY(!suggested.model.suggestionReason().isEmpty());
    QCOMPARE(suggested.model.fileUnderTitle(), QString::fromUtf8("File under \U0001F354 Dining"));
    suggested.model.fileUnder();
    // The card goes away once the entry has its category, so the stored edit can be read without
    // another wait.
    QTRY_COMPARE(suggested.model.suggestionReason(), QString());
    QCOMPARE(storedEdit(bench, "t-local2")->categoryID, std::optional<std::string>("dining"));
  }

  void countingAndUnlinkingARefund() {
    TransactionsBench bench;
    bench.open();
    Detail refund(*bench.model, "t-refund");
    QCOMPARE(refund.model.refundLinkText(), QString());
    QCOMPARE(refund.model.refundCardText(),
             QString::fromUtf8("Looks like a refund of Shoe Palace (\u2212$80.00 on Feb 20)."));
    const std::string purchaseCategory = bench.model->ledger().entry("t-shoes")->categoryID;
    // One action writes two fields, the link to the purchase and the purchase's category, and the
    // card gives way to the link line.
    refund.model.countAsRefund();
    QTRY_COMPARE(refund.model.refundLinkText(), QString("Refund of Shoe Palace, Feb 20"));
    QCOMPARE(refund.model.refundCardText(), QString());
    const TransactionEdit linked = *storedEdit(bench, "t-refund");
    QCOMPARE(linked.refundOf, std::optional<std::string>("t-shoes"));
    QCOMPARE(linked.categoryID, std::optional<std::string>(purchaseCategory));

    refund.model.unlinkRefund();
    QTRY_COMPARE(refund.model.refundLinkText(), QString());
    const TransactionEdit unlinked = *storedEdit(bench, "t-refund");
    QVERIFY(!unlinked.refundOf);
    // The category the refund took from the purchase stays.
    QCOMPARE(unlinked.categoryID, std::optional<std::string>(purchaseCategory));
  }

  void aRefundWhosePurchaseIsGoneWritesNothing() {
    TransactionsBench bench;
    bench.open();
    Detail refund(*bench.model, "t-refund");
    QVERIFY(!refund.model.refundCardText().isEmpty());
    // The purchase's account is hidden: its entry leaves the ledger; the card was drawn.
    bench.store().update([](Workspace& w) {
      for (Account& account : w.accounts) {
        if (account.id == "acc-card") account.hidden = true;
      }
    });
    // The spy is set up before the reload, so the signal cannot be missed. The refund is counted
    // only after the ledger has changed, when the purchase can no longer be found.
    QSignalSpy ledgers(bench.model.get(), &AppModel::ledgerChanged);
    bench.model->reload(true);
    QTRY_VERIFY(ledgers.count() >= 1);
    refund.model.countAsRefund();
    bench.model->waitForWrites();
    QVERIFY(!storedEdit(bench, "t-refund"));
  }

  void splittingAPurchase() {
    TransactionsBench bench;
    bench.open();
    Detail detail(*bench.model, "t-gadget");  // −450.00
    QCOMPARE(detail.model.splitButtonTitle(), QString("Split transaction"));
    QVERIFY(!detail.model.showsRemoveSplit());
    detail.model.toggleSplitting();
    QCOMPARE(detail.model.splitButtonTitle(), QString("Cancel"));
    // The editor opens with a single part that holds the whole amount, so it adds up from the
    // start.
    QCOMPARE(detail.model.parts()->rowCount(), 1);
    QCOMPARE(detail.model.remainderText(), QString("Adds up"));
    QVERIFY(detail.model.canSaveSplit());

    QVERIFY(detail.model.setPartAmount(0, "300"));
    QCOMPARE(detail.model.remainderText(), QString("$150.00 left"));
    QVERIFY(!detail.model.canSaveSplit());
    // A refused amount returns false and leaves the part at 300, so the remainder is still 450 -
    // 300 = 150.
    QVERIFY(!detail.model.setPartAmount(0, "-5"));
    QVERIFY(!detail.model.setPartAmount(0, "lots"));
    QCOMPARE(detail.model.remainderText(), QString("$150.00 left"));
    // A new part takes what is left, here 150.00, and the split adds up again without typing.
    detail.model.addPart();
    QCOMPARE(detail.model.parts()->rowCount(), 2);
    QCOMPARE(
        detail.model.parts()->data(detail.model.parts()->index(1), SplitPartsModel::AmountTextRole),
        QVariant("150.00"));
    detail.model.setPartCategory(1, "travel");
    QVERIFY(detail.model.addsUp());
    detail.model.saveSplit();
    QTRY_VERIFY(!detail.model.splitting());
    // A copy, not a reference: the edit it comes from is a temporary that ends with this
    // statement.
    const std::vector<Split> saved = *storedEdit(bench, "t-gadget")->splits;
    QCOMPARE(saved.size(), std::size_t(2));
    QCOMPARE(saved[0].amount, *Decimal::parse("300"));
    QCOMPARE(saved[1].categoryID, std::string("travel"));
    QTRY_COMPARE(detail.model.splitButtonTitle(), QString("Edit split"));
    QCOMPARE(detail.model.savedParts()->rowCount(), 2);
    QVERIFY(detail.model.showsRemoveSplit());

    // Cancel writes nothing, and reopening shows the saved parts again.
    detail.model.toggleSplitting();
    detail.model.addPart();
    detail.model.toggleSplitting();
    detail.model.toggleSplitting();
    QCOMPARE(detail.model.parts()->rowCount(), 2);
    detail.model.removeSplit();
    QTRY_VERIFY(!detail.model.splitting());
    // Removing a split stores an empty list, not a missing one.
    QVERIFY(storedEdit(bench, "t-gadget")->splits->empty());
    QTRY_COMPARE(detail.model.splitButtonTitle(), QString("Split transaction"));
  }

  void savingOnePartUnsplits() {
    TransactionsBench bench;
    bench.open();
    Detail detail(*bench.model, "t-groc");
    // The single part covers the whole amount, which is no split at all: it is saved as an empty
    // list, and an edit is written even though there was none to undo.
    detail.model.toggleSplitting();
    detail.model.saveSplit();
    QTRY_VERIFY(!detail.model.splitting());
    const std::optional<TransactionEdit> stored = storedEdit(bench, "t-groc");
    QVERIFY(stored && stored->splits && stored->splits->empty());
  }

  void aFailedSplitKeepsTheEditorOpen() {
    TransactionsBench bench;
    bench.open();
    Detail detail(*bench.model, "t-gadget");
    detail.model.toggleSplitting();
    QVERIFY(detail.model.setPartAmount(0, "400"));
    // The second part takes the remaining 450 - 400 = 50, so the split can be saved and the
    // failure comes from the spoiled file alone.
    detail.model.addPart();
    spoil(bench.path("edits.json"));
    detail.model.saveSplit();
    QTRY_VERIFY(!bench.model->message().isEmpty());
    // Saving becomes possible again once the failure is reported, and both parts are still there
    // for another try.
    QTRY_VERIFY(detail.model.canSaveSplit());
    QVERIFY(detail.model.splitting());
    QCOMPARE(detail.model.parts()->rowCount(), 2);
  }

  void closingClearsTheSelection() {
    TransactionsBench bench;
    bench.open();
    // The selection belongs to the app's navigation, not to the detail, so it is set separately
    // from the id the detail is given.
    bench.model->navigation().setSelectedTransactionID("t-groc");
    Detail detail(*bench.model, "t-groc");
    detail.model.close();
    QCOMPARE(bench.model->navigation().selectedTransactionID(), QString());
  }
};

VELLAMOR_REGISTER_TEST(TransactionDetailModelTest);

#include "TransactionDetailModelTest.moc"
