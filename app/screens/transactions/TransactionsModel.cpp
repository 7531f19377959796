/*
 * Turns the followed ledger, its insights and the shared filter into the rows and texts of the
 * transactions list. A change enters through ledgerChanged or filterChanged; query() takes a
 * snapshot of the inputs, the static list() computes a Listing from that snapshot alone, and
 * apply() installs it and emits what changed. current_ is the ledger to ask about, while ledger_
 * is the one that the rows and visible_ point into, so it is replaced only together with them. The
 * row actions look an entry up by its row and hand the edit to the app model; they do not touch
 * the rows themselves.
 */
#include "app/screens/transactions/TransactionsModel.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

#include <algorithm>
#include <functional>
#include <optional>
#include <unordered_set>

#include "app/services/WorkerJob.h"
#include "app/shell/AppModel.h"
#include "app/shell/FilePanel.h"
#include "app/shell/StoreWrites.h"
#include "kit/base/DayKey.h"
#include "kit/ledger/Search.h"
#include "kit/platform/AtomicFile.h"
#include "kit/store/CsvExport.h"
#include "ui/base/QtText.h"
#include "ui/components/CategoryChoices.h"
#include "ui/components/RowData.h"

namespace vellamor {

namespace {

// An empty id stands for "no restriction": it becomes nullopt, so the search is not asked for
// entries whose id is the empty string.
std::optional<std::string> given(const QString& id) {
  if (id.isEmpty()) return std::nullopt;
  return id.toStdString();
}

}  // namespace

// The readers get `this` before the members exist. That works because they only store the pointer
// and use it once a role is read.
TransactionsModel::TransactionsModel(QObject* parent)
    : RowListModel(
          readers(this), [](const Row& row) { return row.entry->id(); }, parent) {
  appModel_ = AppModel::shared();
  filter_ = &TransactionsFilter::shared();
  // Computes the first listing right away, so the model is filled when the constructor returns.
  follow();
}

TransactionsModel::~TransactionsModel() = default;

void TransactionsModel::setAppModel(AppModel* model) {
  // Setting the same model again must not reconnect and recompute everything. Null is accepted:
  // follow() then finds no ledger and the list empties.
  if (model == appModel_) return;
  appModel_ = model;
  emit appModelChanged();
  // Comes after the signal, so a handler of appModelChanged still sees the rows of the previous
  // model.
  follow();
}

void TransactionsModel::setFilter(TransactionsFilter* filter) {
  if (filter == filter_) return;
  filter_ = filter;
  emit filterObjectChanged();
  follow();
}

void TransactionsModel::follow() {
  // The connections to the previous objects go first; otherwise a replaced app model or filter
  // would still trigger recomputations here.
  for (const auto& connection : connections_) disconnect(connection);
  connections_.clear();
  if (appModel_) {
    connections_.append(
        connect(appModel_, &AppModel::insightsChanged, this, &TransactionsModel::ledgerChanged));
    connections_.append(
        connect(appModel_, &AppModel::ledgerChanged, this, &TransactionsModel::ledgerChanged));
    connections_.append(connect(&appModel_->navigation(), &Navigation::selectedTransactionIDChanged,
                                this, &TransactionsModel::refreshSelection));
  }
  if (filter_) {
    connections_.append(
        connect(filter_, &TransactionsFilter::changed, this, &TransactionsModel::filterChanged));
  }
  // Rows made from the previous source must not stay until its successor happens to emit
  // something, so the list is computed now.
  ledgerChanged();
}

// Runs for a new ledger and also for new insights over the same ledger. The review count and the
// category menu are redone only when the ledger is another object; suggestions, review order and
// rows are redone each time.
void TransactionsModel::ledgerChanged() {
  // A new ledger arrives just before its insights; the rows wait for both, since the
  // review order points into the ledger it was made from.
  if (appModel_ && appModel_->insights().ledger &&
      appModel_->insights().ledger != appModel_->ledgerHandle()) {
    // Leaves current_, reviewOrder_ and the rows as they were, so they still match each other; the
    // signal for the new insights calls this again. Insights that have no ledger yet do not hold
    // the rows back.
    return;
  }
  const std::shared_ptr<const Ledger> ledger =
      appModel_ ? appModel_->ledgerHandle() : std::shared_ptr<const Ledger>();
  if (ledger != current_) {
    current_ = ledger;
    const int oldReview = reviewCount_;
    const bool oldSuggestions = hasSuggestions_;
    reviewCount_ = appModel_ ? static_cast<int>(appModel_->reviewCount()) : 0;
    hasSuggestions_ = false;
    std::vector<CategoryChoice> menu;
    if (ledger) {
      for (const Category& category : ledger->workspace().categories) {
        menu.push_back({qText(category.id), qText(category.name), qText(category.icon())});
      }
    }
    categoryMenu_.setRows(std::move(menu));
    if (oldReview != reviewCount_) emit subtitleChanged();
    if (oldSuggestions != hasSuggestions_) emit hasSuggestionsChanged();
  }
  // Builds a new set instead of changing the old one, because a search still running on a worker
  // may be reading the old one through its Query. Suggestions without a category are left out, as
  // there is nothing to file under.
  auto suggested = std::make_shared<std::unordered_set<std::string>>();
  if (appModel_) {
    appModel_->insights().suggestions.forEach(
        [&](std::string_view id, const std::string& categoryID) {
          if (!categoryID.empty()) suggested->emplace(id);
        });
  }
  suggested_ = std::move(suggested);
  reviewOrder_ = std::make_shared<const std::vector<const LedgerEntry*>>(
      appModel_ ? appModel_->insights().reviewOrder : std::vector<const LedgerEntry*>());
  // Rows compare by entry, section and context. With new insights over the same ledger the entry
  // pointers stay equal, so without this step a changed flag reason would not be announced: entry
  // and section match, but context 5 differs from 4.
  ++context_;
  if (!suggested_->empty() != hasSuggestions_) {
    hasSuggestions_ = !suggested_->empty();
    emit hasSuggestionsChanged();
  }
  refresh();
}

void TransactionsModel::filterChanged() {
  // Typing is answered from a worker thread, so that a keystroke never waits for the
  // search; any other change at once, together with the rest of the page.
  const Query next = query();
  const SearchFilter& now = next.filter;
  const SearchFilter& before = asked_.filter;
  // When all of these match, only the text can differ. The suggestions mode is covered by the
  // form. The review order and the suggested ids need no check, because ledgerChanged refreshes
  // after replacing them and asked_ then holds the new ones.
  if (next.ledger == asked_.ledger && next.form == asked_.form &&
      now.categoryID == before.categoryID && now.accountID == before.accountID &&
      now.unreviewedOnly == before.unreviewedOnly && now.tag == before.tag) {
    asked_ = next;
    // The job owns a copy of the query and touches no member of the model. The shared pointers in
    // that copy keep the ledger and its entries alive until the worker is done, even when the page
    // has moved on to another ledger.
    listings_.start([next] { return list(next); },
                    [this](Listing listing) { apply(std::move(listing)); });
  } else {
    refresh();
  }
}

TransactionsModel::Query TransactionsModel::query() const {
  Query query;
  query.ledger = current_;
  query.reviewOrder = reviewOrder_;
  query.suggested = suggested_;
  if (filter_) {
    // The suggestions mode wins when both modes are on. unreviewedOnly still goes into the search
    // filter below, so it can narrow the suggestions as well.
    if (filter_->suggestedOnly()) {
      query.form = ListForm::Suggestions;
    } else if (filter_->unreviewedOnly()) {
      query.form = ListForm::Review;
    }
    query.text = filter_->text().toStdString();
    query.filter.categoryID = given(filter_->categoryID());
    query.filter.accountID = given(filter_->accountID());
    query.filter.unreviewedOnly = filter_->unreviewedOnly();
    query.filter.tag = given(filter_->tag());
  } else {
    // Nothing to follow: nothing shows.
    query.ledger.reset();
  }
  return query;
}

// Reads nothing but its argument, so it can run on a worker (typing) or directly (refresh). The
// search decides which entries match; the form then narrows or reorders them.
TransactionsModel::Listing TransactionsModel::list(const Query& query) {
  Listing listing;
  listing.ledger = query.ledger;
  listing.form = query.form;
  if (query.ledger) {
    std::vector<const LedgerEntry*> found = search(*query.ledger, query.text, query.filter);
    if (query.form == ListForm::Suggestions) {
      for (const LedgerEntry* entry : found) {
        if (query.suggested->contains(entry->id())) listing.visible.push_back(entry);
      }
    } else if (query.form == ListForm::Review) {
      // Found entries marked by their place in the ledger: a hash set of them cost more
      // than the rest of a switch to the review queue.
      const std::vector<LedgerEntry>& entries = query.ledger->entries();
      // Gives an entry's index in the ledger, or nullopt for a pointer outside its array, which
      // must not be used as an index. With 3 entries, data() + 1 gives 1 and data() + 3 gives
      // nullopt. std::less is used because a plain < between pointers into different arrays has no
      // specified result.
      const auto place = [&entries](const LedgerEntry* entry) -> std::optional<std::size_t> {
        const std::less<const LedgerEntry*> before;
        if (before(entry, entries.data()) || !before(entry, entries.data() + entries.size())) {
          return std::nullopt;
        }
        return static_cast<std::size_t>(entry - entries.data());
      };
      std::vector<char> shown(entries.size(), 0);
      for (const LedgerEntry* entry : found) {
        if (const std::optional<std::size_t> at = place(entry)) shown[*at] = 1;
      }
      // Walks the review order rather than the matches, so that order decides the sequence: with A
      // and C found and a review order of C, B, A, the list is C, A.
      for (const LedgerEntry* entry : *query.reviewOrder) {
        const std::optional<std::size_t> at = place(entry);
        if (at && shown[*at]) listing.visible.push_back(entry);
      }
    } else {
      listing.visible = std::move(found);
    }
  }
  if (query.form == ListForm::Months) {
    for (MonthSection& section : monthSections(listing.visible)) {
      for (const LedgerEntry* entry : section.entries) {
        // The context is filled in by apply(), since context_ belongs to the main thread and may
        // have moved on by the time a worker's answer arrives.
        listing.rows.push_back({entry, section.key, 0});
      }
      listing.sectionSums.emplace(section.key, section.sum);
    }
  } else {
    // Only the rows are capped; visible keeps every match for the counts. With 1000 matches the
    // review form gets 800 rows and the suggestions form 1000.
    const std::size_t shown = query.form == ListForm::Review
                                  ? std::min(listing.visible.size(), rowCap)
                                  : listing.visible.size();
    listing.rows.reserve(shown);
    for (std::size_t i = 0; i < shown; ++i) listing.rows.push_back({listing.visible[i], {}, 0});
  }
  return listing;
}

void TransactionsModel::refresh() {
  // An older search that is still running would otherwise deliver its answer after this one and
  // put outdated rows back.
  listings_.discardRunning();
  asked_ = query();
  apply(list(asked_));
}

void TransactionsModel::apply(Listing listing) {
  // Taken before any member changes: the signals below compare these with the new state.
  const ListForm oldForm = form_;
  const int oldVisible = visibleCount();
  const bool oldAcceptAll = showsAcceptAll();
  const bool oldNothingLeft = showsNothingLeft();

  // Some readers answer by form, such as flagReason, so a change of form must also mark rows with
  // the same entry as changed. It has to come before the rows are stamped.
  if (listing.form != form_) ++context_;
  for (Row& row : listing.rows) row.context = context_;
  // The old rows point into the old ledger: it goes only once they have.
  std::shared_ptr<const Ledger> old = std::exchange(ledger_, std::move(listing.ledger));
  // The members that the readers use are replaced before setRows, because a view may ask for roles
  // while the rows are being changed.
  visible_ = std::move(listing.visible);
  form_ = listing.form;
  sectionSums_ = std::move(listing.sectionSums);
  setRows(std::move(listing.rows));
  old.reset();
  // Raised after the new sums are in, so a section header that reads its sum again on this signal
  // gets the new one.
  ++revision_;
  emit revisionChanged();

  if (form_ != oldForm) emit listFormChanged();
  if (visibleCount() != oldVisible) emit subtitleChanged();
  // Only a ledger read from the store can show that there is nothing yet.
  const bool connectFirst =
      ledger_ && ledger_->entries().empty() && appModel_ && appModel_->ledgerRead();
  // With no filter set, an empty suggestions list is "Nothing left to file.", not a match
  // that failed.
  const bool nothingLeftUnfiltered =
      form_ == ListForm::Suggestions && !(filter_ && filter_->isFiltering());
  const bool noMatch =
      ledger_ && !ledger_->entries().empty() && visible_.empty() && !nothingLeftUnfiltered;
  // The sentence counts the account's entries: only worth it when it shows.
  const QString detail = noMatch && filter_
                             ? qText(emptyStateDetail(*ledger_, filter_->accountID().toStdString()))
                             : QString();
  // The three values share one signal, so it is emitted once, after all of them are set.
  if (connectFirst != showsConnectFirst_ || noMatch != showsNoMatch_ ||
      detail != emptyStateDetail_) {
    showsConnectFirst_ = connectFirst;
    showsNoMatch_ = noMatch;
    emptyStateDetail_ = detail;
    emit emptyStateChanged();
  }
  // The count is compared too because it is part of the title: going from 5 entries to 4 changes
  // neither flag, but "Accept all 5" must become "Accept all 4".
  if (showsAcceptAll() != oldAcceptAll || showsNothingLeft() != oldNothingLeft ||
      form_ != oldForm || visibleCount() != oldVisible) {
    emit suggestionButtonsChanged();
  }
  refreshSelection();
}

std::vector<std::string> TransactionsModel::rowIDs() const {
  std::vector<std::string> ids;
  ids.reserve(rows().size());
  for (const Row& row : rows()) ids.push_back(row.entry->id());
  return ids;
}

void TransactionsModel::refreshSelection() {
  const QString id = appModel_ ? appModel_->navigation().selectedTransactionID() : QString();
  // A selected id that the ledger does not contain is kept as the selection, with hasSelection_
  // false.
  const bool present = current_ && !id.isEmpty() && current_->entry(id.toStdString()) != nullptr;
  if (id == selectedID_ && present == hasSelection_) return;
  const QString old = selectedID_;
  selectedID_ = id;
  hasSelection_ = present;
  emit selectionChanged();
  const std::string before = old.toStdString();
  const std::string now = id.toStdString();
  // Only the rows of the old and the new selection look different, so just those are announced.
  // When only the presence changed, both ids are the same and one row at most is announced.
  for (int row = 0; row < rowCount(); ++row) {
    const std::string& rowID = rows()[static_cast<std::size_t>(row)].entry->id();
    if (rowID == before || rowID == now) emit dataChanged(index(row), index(row), {SelectedRole});
  }
}

// Null when the list has no such row; the actions below check for it. The pointer is into ledger_,
// so it must not be kept past the next apply().
const LedgerEntry* TransactionsModel::entryAt(int row) const {
  const Row* found = this->row(row);
  return found ? found->entry : nullptr;
}

// In the order of Role; `model` is read only when a role is.
std::vector<TransactionsModel::Reader> TransactionsModel::readers(const TransactionsModel* model) {
  const auto suggestionOf = [model](const Row& row) {
    return model->appModel_ ? model->appModel_->suggestion(row.entry->id()) : std::nullopt;
  };
  return {
      {"row",
       [model](const Row& row) {
         // ledger_ needs no check here: list() makes rows only from a ledger, and apply() installs
         // both together.
         return QVariant::fromValue(
             TransactionRowData::make(*row.entry, model->ledger_->workspace()));
       }},
      {"entryID", [](const Row& row) { return QVariant(qText(row.entry->id())); }},
      {"section", [](const Row& row) { return QVariant(qText(row.section)); }},
      {"flagReason",
       [model](const Row& row) {
         if (model->form_ != ListForm::Review || !model->appModel_) return QVariant(QString());
         const auto& flags = model->appModel_->insights().flagByEntry;
         const auto found = flags.find(row.entry->id());
         return QVariant(found == flags.end() ? QString() : qText(found->second.reason));
       }},
      {"selected",
       [model](const Row& row) {
         return QVariant(!model->selectedID_.isEmpty() &&
                         qText(row.entry->id()) == model->selectedID_);
       }},
      {"reviewed", [](const Row& row) { return QVariant(row.entry->reviewed); }},
      {"hasSuggestion",
       [suggestionOf](const Row& row) { return QVariant(suggestionOf(row).has_value()); }},
      {"suggestionChip",
       [model, suggestionOf](const Row& row) {
         const auto suggestion = suggestionOf(row);
         // Null when the entry has no suggestion, or when the workspace does not know the
         // suggested category.
         const Category* category =
             suggestion ? model->ledger_->workspace().category(suggestion->categoryID) : nullptr;
         return QVariant::fromValue(CategoryChip::of(category));
       }},
      {"suggestionReason",
       [suggestionOf](const Row& row) {
         const auto suggestion = suggestionOf(row);
         return QVariant(suggestion ? qText(suggestion->reason) : QString());
       }},
  };
}

// Counts the matches, not the capped rows: 1000 matches with 3 entries to review read "1000 shown
// · 3 to review" even when the list holds 800 rows.
QString TransactionsModel::subtitle() const {
  return QString::number(visibleCount()) + QStringLiteral(" shown \u00b7 ") +
         QString::number(reviewCount_) + QStringLiteral(" to review");
}

std::string TransactionsModel::emptyStateDetail(const Ledger& ledger,
                                                const std::string& accountID) {
  const Account* account = ledger.workspace().account(accountID);
  if (!account) return "Try a different filter or clear them all.";
  const std::string& name = account->shownName();
  // Counts over the whole ledger, without the other filters, to tell "hidden by filters" from "has
  // none". One entry gives "has 1 transaction, but", three give "has 3 transactions, but".
  const auto count = std::count_if(
      ledger.entries().begin(), ledger.entries().end(),
      [&](const LedgerEntry& entry) { return entry.transaction.accountID == account->id; });
  if (count > 0) {
    return name + " has " + std::to_string(count) + " transaction" + (count == 1 ? "" : "s") +
           ", but none match the other filters.";
  }
  if (account->kind == AccountKind::investment) {
    return "Your bank hasn't sent any transactions for " + name +
           " in the last 90 days. Investment accounts often have none until a dividend, trade "
           "or deposit. Its balance and holdings still update on the Investments screen.";
  }
  return "Your bank hasn't sent any transactions for " + name + " yet.";
}

std::vector<TransactionsModel::MonthSection> TransactionsModel::monthSections(
    const std::vector<const LedgerEntry*>& visible) {
  std::vector<MonthSection> sections;
  // Maps a month key to an index in sections, not to a pointer, since push_back may move the
  // sections. Entries from March, February and March give March index 0 with the first and third,
  // and February index 1 with the second.
  std::map<std::string, std::size_t> positions;
  const std::size_t shown = std::min(visible.size(), rowCap);
  for (std::size_t i = 0; i < shown; ++i) {
    const LedgerEntry* entry = visible[i];
    std::string key = MonthKey::of(entry->transaction.day);
    auto [position, added] = positions.try_emplace(key, sections.size());
    // The key can be moved from here because try_emplace copied it into the map.
    if (added) sections.push_back({std::move(key), {}, Decimal()});
    MonthSection& section = sections[position->second];
    section.entries.push_back(entry);
    // The sum covers only the entries within the cap, so it agrees with the rows listed under the
    // header.
    section.sum += entry->transaction.amount;
  }
  std::stable_sort(sections.begin(), sections.end(),
                   [](const MonthSection& a, const MonthSection& b) { return a.key > b.key; });
  return sections;
}

QString TransactionsModel::sectionTitle(const QString& key) const {
  return qText(MonthKey::title(key.toStdString()));
}

QString TransactionsModel::sectionSum(const QString& key) const {
  // A key without a section gives "0", for example when a header still asks for a month that the
  // newest listing no longer has.
  const auto found = sectionSums_.find(key.toStdString());
  return found == sectionSums_.end() ? QStringLiteral("0") : qText(found->second.toString());
}

QString TransactionsModel::acceptAllTitle() const {
  if (accepting_) return QStringLiteral("Accepting\u2026");
  return QStringLiteral("Accept all ") + QString::number(visibleCount());
}

QString TransactionsModel::acceptProgress() const {
  // A single batch has no steps worth showing. When 90 entries are more than one batch and 40 are
  // written, the text is "40 of 90 saved".
  if (!accepting_ || acceptTotal_ <= categoryBatch) return {};
  return QString::number(acceptWritten_) + QStringLiteral(" of ") + QString::number(acceptTotal_) +
         QStringLiteral(" saved");
}

void TransactionsModel::select(int row) {
  const LedgerEntry* entry = entryAt(row);
  if (entry && appModel_) appModel_->selectTransaction(*entry);
}

QString TransactionsModel::reviewActionTitle(int row) const {
  const LedgerEntry* entry = entryAt(row);
  return entry && entry->reviewed ? QStringLiteral("Mark unreviewed")
                                  : QStringLiteral("Mark reviewed");
}

void TransactionsModel::toggleReviewed(int row) {
  const LedgerEntry* entry = entryAt(row);
  if (!entry || !appModel_) return;
  // The target value is fixed here and captured, so the edit sets a mark instead of flipping it:
  // applying it twice gives the same result.
  const bool reviewed = !entry->reviewed;
  appModel_->applyEdit(entry->id(),
                       [reviewed](TransactionEdit& edit) { edit.reviewed = reviewed; });
}

void TransactionsModel::setCategory(int row, const QString& categoryID) {
  const LedgerEntry* entry = entryAt(row);
  if (!entry || !appModel_) return;
  appModel_->applyEdit(entry->id(), [id = categoryID.toStdString()](TransactionEdit& edit) {
    edit.categoryID = id;
  });
}

void TransactionsModel::accept(int row) {
  const LedgerEntry* entry = entryAt(row);
  if (!entry || !appModel_) return;
  // Asked again at the time of the action, as the suggestion may be gone since the row was drawn;
  // then nothing is filed.
  const auto suggestion = appModel_->suggestion(entry->id());
  if (!suggestion) return;
  appModel_->applyEdit(
      entry->id(), [id = suggestion->categoryID](TransactionEdit& edit) { edit.categoryID = id; });
}

void TransactionsModel::acceptAll() {
  // accepting_ stays set until endAccepting(), so a second press cannot start the same writes
  // again.
  if (!appModel_ || accepting_) return;
  // The ids are copied as text before anything is written, because a new listing replaces visible_
  // and may release the ledger its entries live in.
  std::vector<std::pair<std::string, std::string>> categories;
  for (const LedgerEntry* entry : visible_) {
    if (const auto suggestion = appModel_->suggestion(entry->id())) {
      categories.emplace_back(entry->id(), suggestion->categoryID);
    }
  }
  // Checked before accepting_ is raised, so the button does not turn to "Accepting…" with nothing
  // to write.
  if (categories.empty()) return;
  accepting_ = true;
  acceptTotal_ = categories.size();
  acceptWritten_ = 0;
  emit acceptingChanged();
  emit suggestionButtonsChanged();
  // The page may be destroyed while the writes go on; both callbacks then find a null pointer and
  // do nothing.
  QPointer<TransactionsModel> self(this);
  setCategories(
      *appModel_, std::move(categories),
      [self] {
        if (self) self->endAccepting();
      },
      [self](std::size_t written) {
        if (!self) return;
        self->acceptWritten_ = written;
        emit self->acceptingChanged();
      });
}

void TransactionsModel::endAccepting() {
  accepting_ = false;
  emit acceptingChanged();
  // The buttons depend on accepting_ as well: with an emptied list, showsAcceptAll() turns false
  // only now, and the title returns to the count.
  emit suggestionButtonsChanged();
}

void TransactionsModel::clearFilters() {
  if (filter_) filter_->clearFilters();
}

QString TransactionsModel::exportFileName() const {
  const std::string today = appModel_ ? DayKey::from(appModel_->now()) : DayKey::today();
  return QStringLiteral("Vellamor transactions ") + qText(today) + QStringLiteral(".csv");
}

void TransactionsModel::exportTo(const QUrl& location) {
  if (!appModel_ || exporting_ || !ledger_) return;
  const std::optional<std::filesystem::path> chosen = chosenPathOrSay(location, *appModel_);
  // Without a path nothing has started yet, so exporting_ is still false and another export can
  // follow.
  if (!chosen) return;
  exporting_ = true;
  emit exportingChanged();
  const std::filesystem::path path = *chosen;
  // Read here rather than in the job, because the app model is used on the main thread only.
  const std::string today = DayKey::from(appModel_->now());
  QPointer<TransactionsModel> self(this);
  // Owned by the app model: the message shows even when the page went away meanwhile.
  runOffMain(
      appModel_,
      [ledger = ledger_, path, today] {
        // The job shares the ledger that was shown when the export began, so the file and the
        // count in the message agree even if a newer ledger arrives meanwhile.
        writeFileAtomically(path, Backup::csv(*ledger, today));
        return "Saved " + std::to_string(ledger->entries().size()) + " transactions to " +
               path.filename().string() + ".";
      },
      [self, app = appModel_](JobOutcome<std::string> outcome) {
        app->setMessage(QString::fromStdString(
            outcome.ok() ? outcome.result()
                         : outcome.failure("The transactions could not be saved.")));
        // Runs after success and failure alike, since a flag left set would block every later
        // export from this page.
        if (self) {
          self->exporting_ = false;
          emit self->exportingChanged();
        }
      });
}

}  // namespace vellamor
