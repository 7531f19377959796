/*
 * Follows one transaction through ledger reloads and offers its texts, editable fields and split
 * editor to the page. The app model's signals lead to refresh, which copies the entry, fills the
 * fields the first time and announces the change; the getters then derive their values from that
 * copy, the held ledger and the current insights. User actions do not alter the copy: they send a
 * change to the app model, and the result comes back through a later refresh. Rule and split saves
 * also hold flags that block a second save while one is running.
 */
#include "app/screens/transactions/TransactionDetailModel.h"

#include "app/screens/transactions/DetailText.h"
#include "app/shell/AppModel.h"
#include "app/shell/SidebarModel.h"
#include "app/shell/StoreWrites.h"
#include "kit/base/Identifier.h"
#include "ui/base/QtText.h"
#include "ui/components/CategoryChoices.h"

namespace vellamor {

namespace {

// The separator suits parsedTags, which trims the space again, so "food" and "trip" become "food,
// trip" and come back as the same two tags.
std::string joinedTags(const std::vector<std::string>& tags) {
  std::string text;
  for (const std::string& tag : tags) {
    if (!text.empty()) text += ", ";
    text += tag;
  }
  return text;
}

}  // namespace

// ---- SplitPartsModel ----

SplitPartsModel::SplitPartsModel(QObject* parent)
    : RowListModel(
          {{"partID", [](const Split& part) { return QVariant(qText(part.id)); }},
           {"categoryID", [](const Split& part) { return QVariant(qText(part.categoryID)); }},
           {"amountText",
            [](const Split& part) {
              return QVariant(qText(DetailText::partAmountText(part.amount)));
            }}},
          [](const Split& part) { return part.id; }, parent) {}

void SplitPartsModel::append(Split part) {
  // The list is changed as a copy and handed back whole through setRows.
  std::vector<Split> parts = rows();
  parts.push_back(std::move(part));
  setRows(std::move(parts));
}

void SplitPartsModel::setCategory(int row, const std::string& categoryID) {
  // The check must come before the cast, since a negative row would become a huge index.
  if (row < 0 || row >= rowCount()) return;
  Split part = rows()[static_cast<std::size_t>(row)];
  part.categoryID = categoryID;
  setRow(row, std::move(part));
}

void SplitPartsModel::setAmount(int row, const Decimal& amount) {
  if (row < 0 || row >= rowCount()) return;
  Split part = rows()[static_cast<std::size_t>(row)];
  part.amount = amount;
  // Uses the quiet setter, unlike setCategory; setPartAmount announces the new remainder through
  // splitChanged.
  setRowQuietly(row, std::move(part));
}

// ---- TransactionDetailModel ----

TransactionDetailModel::TransactionDetailModel(QObject* parent)
    : QObject(parent), parts_(this), editReads_(this) {
  appModel_ = AppModel::shared();
  follow();
}

TransactionDetailModel::~TransactionDetailModel() = default;

void TransactionDetailModel::setAppModel(AppModel* model) {
  // Without this test, setting the same model again would reconnect everything and read the stored
  // edit anew.
  if (model == appModel_) return;
  appModel_ = model;
  emit appModelChanged();
  follow();
}

void TransactionDetailModel::setTransactionID(const QString& id) {
  if (id == transactionID_) return;
  transactionID_ = id;
  emit transactionIDChanged();
  // Dropping the ledger makes refresh treat the current one as new, so the stored edit is read for
  // the new id as well.
  ledger_.reset();
  refresh();
}

void TransactionDetailModel::follow() {
  // Signals of the previous app model must no longer reach this object, and the shared one may be
  // connected already from the constructor.
  for (const auto& connection : connections_) disconnect(connection);
  connections_.clear();
  if (appModel_) {
    connections_.append(
        connect(appModel_, &AppModel::insightsChanged, this, &TransactionDetailModel::refresh));
    connections_.append(
        connect(appModel_, &AppModel::ledgerChanged, this, &TransactionDetailModel::refresh));
    connections_.append(
        connect(appModel_, &AppModel::ticked, this, &TransactionDetailModel::showEditedOn));
  }
  ledger_.reset();
  refresh();
}

const Workspace* TransactionDetailModel::workspace() const {
  return ledger_ ? &ledger_->workspace() : nullptr;
}

void TransactionDetailModel::refresh() {
  if (!appModel_) return;
  // A new ledger arrives just before its insights; the cards read both.
  if (appModel_->insights().ledger && appModel_->insights().ledger != appModel_->ledgerHandle()) {
    // The connection to insightsChanged runs refresh again later, when both belong to the same
    // ledger. Insights without a ledger do not hold up the entry.
    return;
  }
  const bool newLedger = appModel_->ledgerHandle() != ledger_;
  // The getters look up categories, accounts and purchases in this handle, so their answers fit
  // the ledger that entry_ was copied from.
  ledger_ = appModel_->ledgerHandle();
  const LedgerEntry* found =
      transactionID_.isEmpty() ? nullptr : ledger_->entry(transactionID_.toStdString());
  if (found) {
    entry_ = *found;
  } else {
    entry_.reset();
  }
  if (newLedger) categoryChoices_ = toVariantList(categoryOptionGroups(ledger_->workspace()));
  // The fields are filled only once, so a reload caused by a save or a sync does not overwrite
  // what the user is typing.
  if (entry_ && !loaded_) load();
  std::vector<SplitPartRow> saved;
  if (entry_) {
    for (const Split& part : entry_->splits) {
      saved.push_back({qText(part.id), CategoryChip::of(workspace()->category(part.categoryID)),
                       qText(part.amount.toString())});
    }
  }
  savedParts_.setRows(std::move(saved));
  // The entry and its saved parts are both in place before the first signal, since bindings read
  // the getters as soon as it is emitted.
  emit entryChanged();
  emit ruleChanged();
  emit splitChanged();
  // Insight changes also lead here, and they leave the stored edits as they were, so only a new
  // ledger is worth another read.
  if (newLedger) readStoredEdit();
}

void TransactionDetailModel::readStoredEdit() {
  if (!appModel_ || transactionID_.isEmpty()) {
    storedEdit_.reset();
    showEditedOn();
    return;
  }
  // The reading half captures the store handle and the id by value and does not touch this object;
  // only the second half changes members.
  editReads_.start(
      [store = appModel_->storeHandle(),
       id = transactionID_.toStdString()]() -> std::optional<StoredEdit> {
        try {
          const TransactionEdits edits = store->loadEdits();
          const auto found = edits.find(id);
          // A transaction the user never edited has no stored edit, and the line stays empty.
          if (found == edits.end()) return std::nullopt;
          return StoredEdit{found->second.device, found->second.updatedAt};
        } catch (const std::exception&) {
          // Unreadable edits leave the line out; the reload reports the file.
          return std::nullopt;
        }
      },
      [this](std::optional<StoredEdit> stored) {
        storedEdit_ = std::move(stored);
        showEditedOn();
      });
}

void TransactionDetailModel::showEditedOn() {
  const QString text =
      storedEdit_ && appModel_
          ? QStringLiteral("Edited on ") + qText(storedEdit_->device) + QStringLiteral(", ") +
                SidebarModel::relativeTime(storedEdit_->updatedAt, appModel_->now())
          : QString();
  // Every tick comes through here because the relative time ages, but the text changes far less
  // often, and an equal text emits nothing.
  if (text == editedOn_) return;
  editedOn_ = text;
  emit editedOnChanged();
}

// ---- What the entry shows ----

QString TransactionDetailModel::name() const { return entry_ ? qText(entry_->name) : QString(); }

QString TransactionDetailModel::amount() const {
  // The amount travels as decimal text, so no digits are lost to floating point; "0" stands in
  // while there is no entry.
  return entry_ ? qText(entry_->transaction.amount.toString()) : QStringLiteral("0");
}

QString TransactionDetailModel::categoryID() const {
  return entry_ ? qText(entry_->categoryID) : QString();
}

CategoryChip TransactionDetailModel::category() const {
  if (!entry_) return {};
  return CategoryChip::of(workspace()->category(entry_->categoryID));
}

int TransactionDetailModel::badgeColorIndex() const {
  // The same index serves a missing entry and a category the workspace does not know.
  if (!entry_) return 5;
  const Category* category = workspace()->category(entry_->categoryID);
  return category ? static_cast<int>(category->colorIndex) : 5;
}

QString TransactionDetailModel::dayText() const {
  return entry_ ? qText(DetailText::longDate(entry_->transaction.day)) : QString();
}

QString TransactionDetailModel::accountLabel() const {
  if (!entry_) return {};
  const Account* account = workspace()->account(entry_->transaction.accountID);
  return account ? qText(account->shownName()) : QString();
}

QString TransactionDetailModel::bankText() const {
  return entry_ ? QStringLiteral("Bank: ") + qText(entry_->transaction.description) : QString();
}

bool TransactionDetailModel::recurringMarked() const {
  if (!entry_) return false;
  const auto& recurring = workspace()->recurring;
  // The mark is stored under a key made from the name, not under the transaction's id, so entries
  // whose names give the same key share it. A status other than confirmed counts as unmarked.
  const auto found = recurring.find(Ledger::recurringKey(entry_->name));
  return found != recurring.end() && found->second == RecurringStatus::confirmed;
}

QString TransactionDetailModel::flagReason() const {
  if (!entry_ || !appModel_) return {};
  const auto& flags = appModel_->insights().flagByEntry;
  const auto found = flags.find(entry_->id());
  return found == flags.end() ? QString() : qText(found->second.reason);
}

QString TransactionDetailModel::refundLinkText() const {
  if (!entry_ || !entry_->refundOf) return {};
  const LedgerEntry* purchase = ledger_->entry(*entry_->refundOf);
  // A link to a purchase that the ledger no longer holds gives an empty text, which in turn lets
  // refundCardText offer a match again.
  return purchase ? qText(DetailText::refundLink(*purchase)) : QString();
}

QString TransactionDetailModel::refundCardText() const {
  // An existing link takes precedence, so the page never shows the link and the proposal together.
  if (!entry_ || !appModel_ || !refundLinkText().isEmpty()) return {};
  const auto& matches = appModel_->insights().refundByEntry;
  const auto found = matches.find(entry_->id());
  if (found == matches.end()) return {};
  const LedgerEntry* purchase = ledger_->entry(found->second.purchaseID);
  return purchase ? qText(DetailText::refundCard(*purchase)) : QString();
}

QString TransactionDetailModel::suggestionReason() const {
  if (!entry_ || !appModel_) return {};
  const auto suggestion = appModel_->suggestion(entry_->id());
  // A suggestion for a category the workspace lacks is hidden. fileUnderTitle makes the same
  // check, so the reason does not appear without a button title.
  if (!suggestion || !workspace()->category(suggestion->categoryID)) return {};
  return qText(suggestion->reason);
}

QString TransactionDetailModel::fileUnderTitle() const {
  if (!entry_ || !appModel_) return {};
  const auto suggestion = appModel_->suggestion(entry_->id());
  const Category* category = suggestion ? workspace()->category(suggestion->categoryID) : nullptr;
  return category ? qText(DetailText::fileUnderTitle(*category)) : QString();
}

QString TransactionDetailModel::ruleTitle() const {
  // Once a rule was made, the title confirms it and no longer follows the entry; ruleEnabled turns
  // false at the same time.
  if (ruleMade_) return QStringLiteral("Rule added");
  if (!entry_) return {};
  return qText(DetailText::ruleTitle(DetailText::ruleMatchText(entry_->transaction),
                                     workspace()->category(entry_->categoryID)));
}

bool TransactionDetailModel::ruleEnabled() const {
  // Descriptions can be cleaned down to nothing, and a rule without a text to look for is not
  // offered.
  return entry_ && !ruleMade_ && !savingRule_ &&
         !DetailText::ruleMatchText(entry_->transaction).empty();
}

// ---- Fields ----

void TransactionDetailModel::setNameText(const QString& text) {
  if (text == nameText_) return;
  nameText_ = text;
  emit nameTextChanged();
}

void TransactionDetailModel::setNoteText(const QString& text) {
  if (text == noteText_) return;
  noteText_ = text;
  emit noteTextChanged();
}

void TransactionDetailModel::setTagsText(const QString& text) {
  if (text == tagsText_) return;
  tagsText_ = text;
  emit tagsTextChanged();
}

void TransactionDetailModel::load() {
  if (!entry_) return;
  // Set before the fields, so a refresh triggered by their signals would not load them again.
  loaded_ = true;
  setNameText(qText(entry_->name));
  setNoteText(qText(entry_->note.value_or(std::string())));
  setTagsText(qText(joinedTags(entry_->tags)));
}

void TransactionDetailModel::close() {
  // Only the app's selection is cleared here; this object keeps its own id and entry.
  if (appModel_) appModel_->navigation().setSelectedTransactionID(QString());
}

// ---- Edits ----

void TransactionDetailModel::edit(std::function<void(TransactionEdit&)> change,
                                  std::function<void(bool)> done) {
  // The change is applied by id, and each caller sets just the fields it means to alter, leaving
  // the others in the edit as they are.
  if (!appModel_ || transactionID_.isEmpty()) return;
  appModel_->applyEdit(transactionID_.toStdString(), std::move(change), std::move(done));
}

void TransactionDetailModel::submitName() {
  // The text is captured by value, so typing on while the write is under way does not alter what
  // gets saved.
  edit([name = nameText_.toStdString()](TransactionEdit& edit) { edit.name = name; });
}

void TransactionDetailModel::submitNote() {
  edit([note = noteText_.toStdString()](TransactionEdit& edit) { edit.note = note; });
}

void TransactionDetailModel::submitTags() {
  edit([tags = DetailText::parsedTags(tagsText_.toStdString())](TransactionEdit& edit) {
    edit.tags = tags;
  });
}

void TransactionDetailModel::saveChanges() {
  if (!entry_) return;
  const std::string name = nameText_.toStdString();
  const std::string note = noteText_.toStdString();
  const std::vector<std::string> tags = DetailText::parsedTags(tagsText_.toStdString());
  // Comparing with the shown entry keeps untouched fields out of the edit. If only the note was
  // changed, the name and tags do not become edits of their own.
  const bool nameDiffers = name != entry_->name;
  const bool noteDiffers = note != entry_->note.value_or(std::string());
  const bool tagsDiffer = tags != entry_->tags;
  // Written and stamped even when nothing differs.
  edit([=](TransactionEdit& edit) {
    if (nameDiffers) edit.name = name;
    if (noteDiffers) edit.note = note;
    if (tagsDiffer) edit.tags = tags;
  });
}

void TransactionDetailModel::chooseCategory(const QString& categoryID) {
  edit([id = categoryID.toStdString()](TransactionEdit& edit) { edit.categoryID = id; });
}

void TransactionDetailModel::toggleExcluded() {
  if (!entry_) return;
  // The target value is fixed from what the user sees now, so applying the change sets that value
  // and does not flip whatever is stored by then.
  edit([excluded = !entry_->excluded](TransactionEdit& edit) { edit.excluded = excluded; });
}

void TransactionDetailModel::toggleRecurring() {
  if (!entry_ || !appModel_) return;
  const std::string key = Ledger::recurringKey(entry_->name);
  // Decided from the shown state, like the exclusion. Unmarking erases the key, so no status is
  // left behind for that name.
  const bool marked = recurringMarked();
  appModel_->updateWorkspace([key, marked](Workspace& workspace) {
    if (marked) {
      workspace.recurring.erase(key);
    } else {
      workspace.recurring[key] = RecurringStatus::confirmed;
    }
  });
}

void TransactionDetailModel::makeRule() {
  if (!ruleEnabled() || !appModel_) return;
  const Rule rule = DetailText::makeRule(*entry_, newIdentifier());
  // Raised before the write begins, so a second click finds ruleEnabled false and cannot add the
  // same rule twice.
  savingRule_ = true;
  emit ruleChanged();
  // The answer may arrive after the page and this object are gone; the guarded pointer then reads
  // as null.
  QPointer<TransactionDetailModel> self(this);
  appModel_->updateWorkspace(
      [rule](Workspace& workspace) { workspace.rules.insert(workspace.rules.begin(), rule); },
      [self](bool written) {
        if (!self) return;
        self->savingRule_ = false;
        // A failed save keeps the button: the message says why, and the user may try again.
        if (written) self->ruleMade_ = true;
        emit self->ruleChanged();
      });
}

void TransactionDetailModel::unlinkRefund() {
  edit([](TransactionEdit& edit) { edit.refundOf.reset(); });
}

void TransactionDetailModel::countAsRefund() {
  if (!entry_ || !appModel_) return;
  const auto& matches = appModel_->insights().refundByEntry;
  const auto found = matches.find(entry_->id());
  if (found == matches.end()) return;
  // Copied because the insights may be replaced before the change is applied.
  const RefundMatch match = found->second;
  // The purchase as the current ledger has it; gone since the card was drawn: nothing.
  const LedgerEntry* purchase = appModel_->ledger().entry(match.purchaseID);
  if (!purchase) return;
  // The purchase is captured as a copy for the same reason. The edit goes to the refund named by
  // the match and sets both the link and the category.
  appModel_->applyEdit(match.refundID, [match, purchase = *purchase](TransactionEdit& edit) {
    countAsRefundEdit(edit, match.purchaseID, purchase);
  });
}

void TransactionDetailModel::fileUnder() {
  if (!entry_ || !appModel_) return;
  // The suggestion is asked for again at the click, so the category filed is the current one and
  // not the one last drawn.
  const auto suggestion = appModel_->suggestion(entry_->id());
  if (!suggestion) return;
  edit([id = suggestion->categoryID](TransactionEdit& edit) { edit.categoryID = id; });
}

// ---- Splits ----

QString TransactionDetailModel::splitButtonTitle() const {
  if (splitting_) return QStringLiteral("Cancel");
  return showsRemoveSplit() ? QStringLiteral("Edit split") : QStringLiteral("Split transaction");
}

QString TransactionDetailModel::remainderText() const {
  if (!entry_) return {};
  // Measured on the parts in the editor, not the saved ones: with a charge of 80.00 and a single
  // part of 50.00, the text reports 30.00 left.
  return qText(
      DetailText::remainderText(DetailText::splitRemainder(entry_->transaction, parts_.parts())));
}

bool TransactionDetailModel::addsUp() const {
  // The comparison is exact, so one cent too much or too little does not add up.
  return entry_ && DetailText::splitRemainder(entry_->transaction, parts_.parts()).isZero();
}

void TransactionDetailModel::toggleSplitting() {
  if (!entry_) return;
  splitting_ = !splitting_;
  // Cancelling writes nothing; opening starts again from the saved parts.
  if (splitting_) parts_.setParts(DetailText::startingParts(*entry_, newIdentifier()));
  emit splitChanged();
}

void TransactionDetailModel::addPart() {
  if (!entry_ || !splitting_) return;
  // The new part takes what is left, so parts of 50.00 against 80.00 gain one of 30.00 and add up
  // at once. When the parts already exceed the total, it starts at zero.
  parts_.append(DetailText::addedPart(
      DetailText::splitRemainder(entry_->transaction, parts_.parts()), newIdentifier()));
  emit splitChanged();
}

void TransactionDetailModel::setPartCategory(int row, const QString& categoryID) {
  // A category does not affect the remainder, so splitChanged is not emitted.
  parts_.setCategory(row, categoryID.toStdString());
}

bool TransactionDetailModel::setPartAmount(int row, const QString& text) {
  const std::optional<Decimal> amount = DetailText::partAmount(text.toStdString());
  // Refused text leaves the part's amount as it was, and the result tells the caller so.
  if (!amount || row < 0 || row >= parts_.rowCount()) return false;
  parts_.setAmount(row, *amount);
  emit splitChanged();
  return true;
}

void TransactionDetailModel::writeSplits(std::vector<Split> splits) {
  // One split write at a time: saving and removing share this flag, so neither can start while the
  // other is running.
  if (savingSplit_) return;
  savingSplit_ = true;
  emit splitChanged();
  QPointer<TransactionDetailModel> self(this);
  edit([splits = std::move(splits)](TransactionEdit& edit) { edit.splits = splits; },
       [self](bool written) {
         if (!self) return;
         // Cleared on success and failure alike, so the user can try again.
         self->savingSplit_ = false;
         // A failed write keeps the editor open with the user's parts.
         if (written) self->splitting_ = false;
         emit self->splitChanged();
       });
}

void TransactionDetailModel::saveSplit() {
  if (!splitting_ || !canSaveSplit()) return;
  // With fewer than two parts this stores an empty list, the same outcome as removeSplit.
  writeSplits(DetailText::savedParts(parts_.parts()));
}

// An empty list replaces the stored parts, and a successful write also closes the editor if it is
// open.
void TransactionDetailModel::removeSplit() { writeSplits({}); }

}  // namespace vellamor
