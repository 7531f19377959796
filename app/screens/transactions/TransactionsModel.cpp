#include "app/screens/transactions/TransactionsModel.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

#include <algorithm>
#include <unordered_set>

#include "app/screens/transactions/StoreWrites.h"
#include "app/services/WorkerJob.h"
#include "app/shell/AppModel.h"
#include "kit/base/DayKey.h"
#include "kit/ledger/Search.h"
#include "kit/platform/AtomicFile.h"
#include "kit/store/CsvExport.h"
#include "ui/components/CategoryChoices.h"
#include "ui/components/RowData.h"

namespace vellamor {

namespace {

QString qText(const std::string& text) { return QString::fromStdString(text); }

std::optional<std::string> given(const QString& id) {
  if (id.isEmpty()) return std::nullopt;
  return id.toStdString();
}

// Whether `part` is `whole` with some elements left out, in the same order.
bool isSubsequence(const std::vector<std::string>& part, const std::vector<std::string>& whole) {
  std::size_t next = 0;
  for (const std::string& id : whole) {
    if (next < part.size() && part[next] == id) ++next;
  }
  return next == part.size();
}

}  // namespace

TransactionsModel::TransactionsModel(QObject* parent) : QAbstractListModel(parent) {
  appModel_ = AppModel::shared();
  filter_ = &TransactionsFilter::shared();
  follow();
}

TransactionsModel::~TransactionsModel() = default;

void TransactionsModel::setAppModel(AppModel* model) {
  if (model == appModel_) return;
  appModel_ = model;
  emit appModelChanged();
  follow();
}

void TransactionsModel::setFilter(TransactionsFilter* filter) {
  if (filter == filter_) return;
  filter_ = filter;
  emit filterObjectChanged();
  follow();
}

void TransactionsModel::follow() {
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
        connect(filter_, &TransactionsFilter::changed, this, &TransactionsModel::refresh));
  }
  ledgerChanged();
}

void TransactionsModel::ledgerChanged() {
  // A new ledger arrives just before its insights; the rows wait for both, since the
  // review order points into the ledger it was made from.
  if (appModel_ && appModel_->insights().ledger &&
      appModel_->insights().ledger != appModel_->ledgerHandle()) {
    return;
  }
  const std::shared_ptr<const Ledger> ledger =
      appModel_ ? appModel_->ledgerHandle() : std::shared_ptr<const Ledger>();
  if (ledger != ledger_) {
    const int oldReview = reviewCount_;
    const bool oldSuggestions = hasSuggestions_;
    reviewCount_ = ledger ? static_cast<int>(reviewQueue(*ledger).size()) : 0;
    hasSuggestions_ = false;
    std::vector<CategoryChoice> menu;
    if (ledger) {
      for (const Category& category : ledger->workspace().categories) {
        menu.push_back({qText(category.id), qText(category.name), qText(category.icon())});
      }
    }
    categoryMenu_ = toVariantList(menu);
    emit categoryMenuChanged();
    if (oldReview != reviewCount_) emit subtitleChanged();
    if (oldSuggestions != hasSuggestions_) emit hasSuggestionsChanged();
  }
  bool suggestions = false;
  if (appModel_) {
    for (const auto& [id, suggestion] : appModel_->insights().suggestions) {
      if (!suggestion.categoryID.empty()) {
        suggestions = true;
        break;
      }
    }
  }
  if (suggestions != hasSuggestions_) {
    hasSuggestions_ = suggestions;
    emit hasSuggestionsChanged();
  }
  // Rows of the old ledger must go before it does.
  std::shared_ptr<const Ledger> old = std::move(ledger_);
  ledger_ = ledger;
  refresh();
  old.reset();
}

void TransactionsModel::refresh() {
  const ListForm oldForm = form_;
  const int oldVisible = visibleCount();
  const bool oldAcceptAll = showsAcceptAll();
  const bool oldNothingLeft = showsNothingLeft();

  std::vector<const LedgerEntry*> visible;
  ListForm form = ListForm::Months;
  if (filter_) {
    if (filter_->suggestedOnly()) {
      form = ListForm::Suggestions;
    } else if (filter_->unreviewedOnly()) {
      form = ListForm::Review;
    }
  }
  if (ledger_ && filter_) {
    SearchFilter query;
    query.categoryID = given(filter_->categoryID());
    query.accountID = given(filter_->accountID());
    query.unreviewedOnly = filter_->unreviewedOnly();
    query.tag = given(filter_->tag());
    std::vector<const LedgerEntry*> found = search(*ledger_, filter_->text().toStdString(), query);
    if (form == ListForm::Suggestions) {
      for (const LedgerEntry* entry : found) {
        if (appModel_ && appModel_->suggestion(entry->id())) visible.push_back(entry);
      }
    } else if (form == ListForm::Review) {
      std::unordered_set<const LedgerEntry*> shown(found.begin(), found.end());
      if (appModel_) {
        for (const LedgerEntry* entry : appModel_->insights().reviewOrder) {
          if (shown.contains(entry)) visible.push_back(entry);
        }
      }
    } else {
      visible = std::move(found);
    }
  }
  visible_ = std::move(visible);
  form_ = form;

  std::vector<Row> rows;
  sectionSums_.clear();
  if (form_ == ListForm::Months) {
    for (MonthSection& section : monthSections(visible_)) {
      for (const LedgerEntry* entry : section.entries) rows.push_back({entry, section.key});
      sectionSums_.emplace(section.key, section.sum);
    }
  } else {
    const std::size_t shown =
        form_ == ListForm::Review ? std::min(visible_.size(), rowCap) : visible_.size();
    rows.reserve(shown);
    for (std::size_t i = 0; i < shown; ++i) rows.push_back({visible_[i], {}});
  }
  setRows(std::move(rows));
  ++revision_;
  emit revisionChanged();

  if (form_ != oldForm) emit listFormChanged();
  if (visibleCount() != oldVisible) emit subtitleChanged();
  // Only a ledger read from the store can show that there is nothing yet.
  const bool connectFirst =
      ledger_ && ledger_->entries().empty() && appModel_ && appModel_->ledgerRead();
  const bool noMatch = ledger_ && !ledger_->entries().empty() && visible_.empty();
  // The sentence counts the account's entries: only worth it when it shows.
  const QString detail = noMatch && filter_
                             ? qText(emptyStateDetail(*ledger_, filter_->accountID().toStdString()))
                             : QString();
  if (connectFirst != showsConnectFirst_ || noMatch != showsNoMatch_ ||
      detail != emptyStateDetail_) {
    showsConnectFirst_ = connectFirst;
    showsNoMatch_ = noMatch;
    emptyStateDetail_ = detail;
    emit emptyStateChanged();
  }
  if (showsAcceptAll() != oldAcceptAll || showsNothingLeft() != oldNothingLeft ||
      form_ != oldForm || visibleCount() != oldVisible) {
    emit suggestionButtonsChanged();
  }
  refreshSelection();
}

void TransactionsModel::setRows(std::vector<Row> rows) {
  std::vector<std::string> oldIDs = rowIDs();
  std::vector<std::string> newIDs;
  newIDs.reserve(rows.size());
  for (const Row& row : rows) newIDs.push_back(row.entry->id());

  if (newIDs == oldIDs && !rows_.empty()) {
    rows_ = std::move(rows);
    emit dataChanged(index(0), index(rowCount() - 1));
  } else if (newIDs.size() < oldIDs.size() && !newIDs.empty() && isSubsequence(newIDs, oldIDs)) {
    // Take out the rows that went, last first, then refresh the rest in place.
    std::vector<int> gone;
    std::size_t next = 0;
    for (std::size_t i = 0; i < oldIDs.size(); ++i) {
      if (next < newIDs.size() && oldIDs[i] == newIDs[next]) {
        ++next;
      } else {
        gone.push_back(static_cast<int>(i));
      }
    }
    for (auto it = gone.rbegin(); it != gone.rend(); ++it) {
      beginRemoveRows({}, *it, *it);
      rows_.erase(rows_.begin() + *it);
      endRemoveRows();
    }
    rows_ = std::move(rows);
    emit dataChanged(index(0), index(rowCount() - 1));
  } else {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
  }
}

std::vector<std::string> TransactionsModel::rowIDs() const {
  std::vector<std::string> ids;
  ids.reserve(rows_.size());
  for (const Row& row : rows_) ids.push_back(row.entry->id());
  return ids;
}

void TransactionsModel::refreshSelection() {
  const QString id = appModel_ ? appModel_->navigation().selectedTransactionID() : QString();
  const bool present = ledger_ && !id.isEmpty() && ledger_->entry(id.toStdString()) != nullptr;
  if (id == selectedID_ && present == hasSelection_) return;
  const QString old = selectedID_;
  selectedID_ = id;
  hasSelection_ = present;
  emit selectionChanged();
  const std::string before = old.toStdString();
  const std::string now = id.toStdString();
  for (int row = 0; row < rowCount(); ++row) {
    const std::string& rowID = rows_[static_cast<std::size_t>(row)].entry->id();
    if (rowID == before || rowID == now) emit dataChanged(index(row), index(row), {SelectedRole});
  }
}

int TransactionsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

const LedgerEntry* TransactionsModel::entryAt(int row) const {
  if (row < 0 || row >= rowCount()) return nullptr;
  return rows_[static_cast<std::size_t>(row)].entry;
}

QVariant TransactionsModel::data(const QModelIndex& index, int role) const {
  const LedgerEntry* entry = entryAt(index.row());
  if (!index.isValid() || !entry) return {};
  const Row& row = rows_[static_cast<std::size_t>(index.row())];
  switch (role) {
    case RowRole:
      return QVariant::fromValue(TransactionRowData::make(*entry, ledger_->workspace()));
    case IDRole:
      return qText(entry->id());
    case SectionRole:
      return qText(row.section);
    case FlagReasonRole: {
      if (form_ != ListForm::Review || !appModel_) return QString();
      const auto& flags = appModel_->insights().flagByEntry;
      const auto found = flags.find(entry->id());
      return found == flags.end() ? QString() : qText(found->second.reason);
    }
    case SelectedRole:
      return !selectedID_.isEmpty() && qText(entry->id()) == selectedID_;
    case ReviewedRole:
      return entry->reviewed;
    case HasSuggestionRole:
      return appModel_ && appModel_->suggestion(entry->id()).has_value();
    case SuggestionChipRole: {
      const auto suggestion = appModel_ ? appModel_->suggestion(entry->id()) : std::nullopt;
      const Category* category =
          suggestion ? ledger_->workspace().category(suggestion->categoryID) : nullptr;
      return QVariant::fromValue(CategoryChip::of(category));
    }
    case SuggestionReasonRole: {
      const auto suggestion = appModel_ ? appModel_->suggestion(entry->id()) : std::nullopt;
      return suggestion ? qText(suggestion->reason) : QString();
    }
    default:
      return {};
  }
}

QHash<int, QByteArray> TransactionsModel::roleNames() const {
  return {{RowRole, "row"},
          {IDRole, "entryID"},
          {SectionRole, "section"},
          {FlagReasonRole, "flagReason"},
          {SelectedRole, "selected"},
          {ReviewedRole, "reviewed"},
          {HasSuggestionRole, "hasSuggestion"},
          {SuggestionChipRole, "suggestionChip"},
          {SuggestionReasonRole, "suggestionReason"}};
}

QString TransactionsModel::subtitle() const {
  return QString::number(visibleCount()) + QStringLiteral(" shown \u00b7 ") +
         QString::number(reviewCount_) + QStringLiteral(" to review");
}

std::string TransactionsModel::emptyStateDetail(const Ledger& ledger,
                                                const std::string& accountID) {
  const Account* account = ledger.workspace().account(accountID);
  if (!account) return "Try a different filter or clear them all.";
  const std::string& name = account->shownName();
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
  std::map<std::string, std::size_t> positions;
  const std::size_t shown = std::min(visible.size(), rowCap);
  for (std::size_t i = 0; i < shown; ++i) {
    const LedgerEntry* entry = visible[i];
    std::string key = MonthKey::of(entry->transaction.day);
    auto [position, added] = positions.try_emplace(key, sections.size());
    if (added) sections.push_back({std::move(key), {}, Decimal()});
    MonthSection& section = sections[position->second];
    section.entries.push_back(entry);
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
  const auto found = sectionSums_.find(key.toStdString());
  return found == sectionSums_.end() ? QStringLiteral("0") : qText(found->second.toString());
}

QString TransactionsModel::acceptAllTitle() const {
  return QStringLiteral("Accept all ") + QString::number(visibleCount());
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
  const auto suggestion = appModel_->suggestion(entry->id());
  if (!suggestion) return;
  appModel_->applyEdit(
      entry->id(), [id = suggestion->categoryID](TransactionEdit& edit) { edit.categoryID = id; });
}

void TransactionsModel::acceptAll() {
  if (!appModel_ || accepting_) return;
  std::vector<std::pair<std::string, std::string>> categories;
  for (const LedgerEntry* entry : visible_) {
    if (const auto suggestion = appModel_->suggestion(entry->id())) {
      categories.emplace_back(entry->id(), suggestion->categoryID);
    }
  }
  accepting_ = true;
  emit acceptingChanged();
  QPointer<TransactionsModel> self(this);
  setCategories(*appModel_, std::move(categories), [self] {
    if (!self) return;
    self->accepting_ = false;
    emit self->acceptingChanged();
  });
}

void TransactionsModel::clearFilters() {
  if (filter_) filter_->clearFilters();
}

QUrl TransactionsModel::exportFolder() const {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (folder.isEmpty() || !QDir(folder).exists()) folder = QDir::homePath();
  return QUrl::fromLocalFile(folder);
}

QString TransactionsModel::exportFileName() const {
  const std::string today = appModel_ ? DayKey::from(appModel_->now()) : DayKey::today();
  return QStringLiteral("Vellamor transactions ") + qText(today) + QStringLiteral(".csv");
}

void TransactionsModel::exportTo(const QUrl& location) {
  if (!appModel_ || exporting_ || !location.isLocalFile() || !ledger_) return;
  exporting_ = true;
  emit exportingChanged();
  const std::filesystem::path path = location.toLocalFile().toStdString();
  const std::string today = DayKey::from(appModel_->now());
  QPointer<TransactionsModel> self(this);
  // Owned by the app model: the message shows even when the page went away meanwhile.
  runOffMain(
      appModel_,
      [ledger = ledger_, path, today] {
        writeFileAtomically(path, Backup::csv(*ledger, today));
        return "Saved " + std::to_string(ledger->entries().size()) + " transactions to " +
               path.filename().string() + ".";
      },
      [self, app = appModel_](JobOutcome<std::string> outcome) {
        app->setMessage(QString::fromStdString(
            outcome.ok() ? outcome.result()
                         : outcome.failure("The transactions could not be saved.")));
        if (self) {
          self->exporting_ = false;
          emit self->exportingChanged();
        }
      });
}

}  // namespace vellamor
