// TransactionsModel: the transactions page. It lists the ledger's entries that pass the
// shared filter in one of three forms chosen by the filter's mode — every match grouped by
// month (newest month first, each with the signed sum of its rows), the entries waiting for
// review in the app's review order with the reason of each flag, or the entries with a
// category suggestion — and says what the page's subtitle, empty states and suggestion
// buttons say. Its rows are the list's rows; its actions select, mark, file, accept and
// export.
//
// The month and review forms show at most the first 800 visible entries (the subtitle
// counts them all); the suggestion form shows every one. Everything is computed again
// whenever the filter, the ledger or the insights change: at once, except a change of the
// search text alone, whose search runs on a worker thread (the newest answer wins) so that
// typing never waits for it. The list is updated in place: rows that stay keep their
// delegates and place, so the list does not jump; their texts are built lazily as the list
// asks.
//
// Main thread only. Edits go through AppModel; the export writes on a worker thread.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "app/services/LatestOnlyJobs.h"
#include "app/shell/AppModel.h"
#include "app/shell/TransactionsFilter.h"
#include "kit/base/Decimal.h"
#include "kit/ledger/Ledger.h"
#include "kit/ledger/Search.h"
#include "ui/components/CategoryChoices.h"
#include "ui/models/RowListModel.h"

namespace vellamor {

// A row of the transactions list, keyed by its entry's id.
struct TransactionListRow {
  const LedgerEntry* entry = nullptr;
  // Month form: the month key of the row's section.
  std::string section;
  // What the row's roles read besides the entry (the insights, the form) as it was when the
  // row was made: a row made under another one announces a change.
  int context = 0;
  bool operator==(const TransactionListRow&) const = default;
};

class TransactionsModel : public RowListModel<TransactionListRow> {
  Q_OBJECT
  QML_ELEMENT

  // The app model to follow; the live one unless set.
  Q_PROPERTY(
      vellamor::AppModel* appModel READ appModel WRITE setAppModel NOTIFY appModelChanged FINAL)
  // The filter to follow; the shared one unless set.
  Q_PROPERTY(vellamor::TransactionsFilter* filter READ filter WRITE setFilter NOTIFY
                 filterObjectChanged FINAL)

  // "<visible> shown · <to review> to review".
  Q_PROPERTY(QString subtitle READ subtitle NOTIFY subtitleChanged FINAL)
  Q_PROPERTY(int visibleCount READ visibleCount NOTIFY subtitleChanged FINAL)
  // Entries neither reviewed nor excluded, in the whole ledger.
  Q_PROPERTY(int reviewCount READ reviewCount NOTIFY subtitleChanged FINAL)
  Q_PROPERTY(ListForm listForm READ listForm NOTIFY listFormChanged FINAL)
  // The ledger has no entries at all: the invitation to connect an account shows.
  Q_PROPERTY(bool showsConnectFirst READ showsConnectFirst NOTIFY emptyStateChanged FINAL)
  // The ledger has entries but none passes: "No transactions match these filters." Not for
  // an empty suggestions list without a filter set, which is "Nothing left to file.".
  Q_PROPERTY(bool showsNoMatch READ showsNoMatch NOTIFY emptyStateChanged FINAL)
  Q_PROPERTY(QString emptyStateDetail READ emptyStateDetail NOTIFY emptyStateChanged FINAL)
  // Some entry has a suggestion naming a category.
  Q_PROPERTY(bool hasSuggestions READ hasSuggestions NOTIFY hasSuggestionsChanged FINAL)
  // Suggestion form: "Accept all N" for 2 or more entries; "Nothing left to file." for none.
  Q_PROPERTY(bool showsAcceptAll READ showsAcceptAll NOTIFY suggestionButtonsChanged FINAL)
  Q_PROPERTY(QString acceptAllTitle READ acceptAllTitle NOTIFY suggestionButtonsChanged FINAL)
  Q_PROPERTY(bool showsNothingLeft READ showsNothingLeft NOTIFY suggestionButtonsChanged FINAL)
  // Accept all is writing; meanwhile its title is "Accepting…".
  Q_PROPERTY(bool accepting READ accepting NOTIFY acceptingChanged FINAL)
  // While Accept all writes more than one batch: "<written> of <all> saved"; else empty.
  Q_PROPERTY(QString acceptProgress READ acceptProgress NOTIFY acceptingChanged FINAL)
  // The selected transaction, empty for none; `hasSelection` when it names an entry.
  Q_PROPERTY(QString selectedID READ selectedID NOTIFY selectionChanged FINAL)
  Q_PROPERTY(bool hasSelection READ hasSelection NOTIFY selectionChanged FINAL)
  // Every category in stored order (rows of value, title and emoji), for the rows' menu.
  Q_PROPERTY(QAbstractItemModel* categoryMenu READ categoryMenu CONSTANT FINAL)
  // Counts recomputations; section headers bind to it to read their sums again.
  Q_PROPERTY(int revision READ revision NOTIFY revisionChanged FINAL)
  // The export is writing.
  Q_PROPERTY(bool exporting READ exporting NOTIFY exportingChanged FINAL)

 public:
  enum class ListForm { Months, Review, Suggestions };
  Q_ENUM(ListForm)

  enum Role {
    RowRole = Qt::UserRole + 1,  // transactionRowData
    IDRole,
    SectionRole,     // month form: the month key of the row's section
    FlagReasonRole,  // review form: the flag's sentence, empty when not flagged
    SelectedRole,
    ReviewedRole,
    HasSuggestionRole,   // suggestion form: the entry still has a suggestion
    SuggestionChipRole,  // categoryChip of the suggested category
    SuggestionReasonRole,
  };

  // The most rows the month and review forms show.
  static constexpr std::size_t rowCap = 800;

  explicit TransactionsModel(QObject* parent = nullptr);
  ~TransactionsModel() override;

  AppModel* appModel() const { return appModel_; }
  void setAppModel(AppModel* model);
  TransactionsFilter* filter() const { return filter_; }
  void setFilter(TransactionsFilter* filter);

  QString subtitle() const;
  int visibleCount() const { return static_cast<int>(visible_.size()); }
  int reviewCount() const { return reviewCount_; }
  ListForm listForm() const { return form_; }
  bool showsConnectFirst() const { return showsConnectFirst_; }
  bool showsNoMatch() const { return showsNoMatch_; }
  // Empty unless the no-match block shows.
  QString emptyStateDetail() const { return emptyStateDetail_; }
  bool hasSuggestions() const { return hasSuggestions_; }
  // Also while it writes, as the list empties.
  bool showsAcceptAll() const {
    return form_ == ListForm::Suggestions && (accepting_ || visible_.size() >= 2);
  }
  QString acceptAllTitle() const;
  bool showsNothingLeft() const { return form_ == ListForm::Suggestions && visible_.empty(); }
  bool accepting() const { return accepting_; }
  QString acceptProgress() const;
  QString selectedID() const { return selectedID_; }
  bool hasSelection() const { return hasSelection_; }
  RowListModel<CategoryChoice>* categoryMenu() { return &categoryMenu_; }
  int revision() const { return revision_; }
  bool exporting() const { return exporting_; }

  // The visible entries in the order the current form lists them (all of them, uncapped).
  const std::vector<const LedgerEntry*>& visibleEntries() const { return visible_; }
  // The ids of the rows shown, in order.
  std::vector<std::string> rowIDs() const;

  // A month section's title ("March 2026"; a key that is not a month as it is) and the
  // signed sum of its rows as decimal text.
  Q_INVOKABLE QString sectionTitle(const QString& key) const;
  Q_INVOKABLE QString sectionSum(const QString& key) const;

  // Opens the row's entry in the detail and marks it reviewed when it is not.
  Q_INVOKABLE void select(int row);
  // The menu's first item: "Mark reviewed" or "Mark unreviewed".
  Q_INVOKABLE QString reviewActionTitle(int row) const;
  // Sets the row's reviewed mark to the opposite of what the row shows.
  Q_INVOKABLE void toggleReviewed(int row);
  // Files the row's entry under a category (also the one it is in).
  Q_INVOKABLE void setCategory(int row, const QString& categoryID);
  // Files the row's entry under the suggestion the row shows.
  Q_INVOKABLE void accept(int row);
  // Files every listed entry that still has a suggestion, in batches off the main thread
  // (setCategories), then reloads once; `accepting` until the reload is in.
  Q_INVOKABLE void acceptAll();
  // The empty list's "Clear filters".
  Q_INVOKABLE void clearFilters();

  // "Vellamor transactions <today>.csv".
  Q_INVOKABLE QString exportFileName() const;
  // Writes every transaction of the ledger as CSV to the file a save panel chose (see
  // chosenPath), whatever the filter shows; the app's message says how many were saved or
  // why it failed.
  Q_INVOKABLE void exportTo(const QUrl& location);

  // Recomputes now (normally done on every change of what the page follows); drops the
  // answers of searches still running.
  void refresh();

  // ---- The rules, pure ----

  // The no-match sentence for an account filter (empty: none).
  static std::string emptyStateDetail(const Ledger& ledger, const std::string& accountID);
  // The rows of the month form: the first `rowCap` entries grouped by month key, the
  // newest month first, each group in the given order.
  struct MonthSection {
    std::string key;
    std::vector<const LedgerEntry*> entries;
    Decimal sum;
  };
  static std::vector<MonthSection> monthSections(const std::vector<const LedgerEntry*>& visible);

 signals:
  void appModelChanged();
  void filterObjectChanged();
  void subtitleChanged();
  void listFormChanged();
  void emptyStateChanged();
  void hasSuggestionsChanged();
  void suggestionButtonsChanged();
  void acceptingChanged();
  void selectionChanged();
  void revisionChanged();
  void exportingChanged();

 private:
  using Row = TransactionListRow;
  using Reader = RowListModel<TransactionListRow>::Role;
  using SectionSums = std::map<std::string, Decimal, std::greater<>>;

  // What a listing is computed from; read on a worker thread, so it shares what it holds.
  struct Query {
    std::shared_ptr<const Ledger> ledger;
    std::string text;
    SearchFilter filter;
    ListForm form = ListForm::Months;
    // Of the insights of `ledger`: the review order and the ids of entries with a suggestion.
    std::shared_ptr<const std::vector<const LedgerEntry*>> reviewOrder;
    std::shared_ptr<const std::unordered_set<std::string>> suggested;
  };
  struct Listing {
    std::shared_ptr<const Ledger> ledger;
    ListForm form = ListForm::Months;
    std::vector<const LedgerEntry*> visible;
    std::vector<Row> rows;
    SectionSums sectionSums;
  };
  static Listing list(const Query& query);

  void follow();
  void ledgerChanged();
  void filterChanged();
  Query query() const;
  void apply(Listing listing);
  void refreshSelection();
  void endAccepting();
  const LedgerEntry* entryAt(int row) const;
  static std::vector<Reader> readers(const TransactionsModel* model);

  QPointer<AppModel> appModel_;
  QPointer<TransactionsFilter> filter_;
  QList<QMetaObject::Connection> connections_;

  // The ledger followed; the insights' when they belong to it.
  std::shared_ptr<const Ledger> current_;
  std::shared_ptr<const std::vector<const LedgerEntry*>> reviewOrder_;
  std::shared_ptr<const std::unordered_set<std::string>> suggested_;
  // The query of the newest listing asked for.
  Query asked_;
  LatestOnlyJobs<Listing> listings_{this};
  // The ledger the rows point into: the current one once its listing has arrived.
  std::shared_ptr<const Ledger> ledger_;
  std::vector<const LedgerEntry*> visible_;
  SectionSums sectionSums_;
  int context_ = 0;
  ListForm form_ = ListForm::Months;
  int reviewCount_ = 0;
  bool showsConnectFirst_ = false;
  bool showsNoMatch_ = false;
  QString emptyStateDetail_;
  bool hasSuggestions_ = false;
  bool accepting_ = false;
  // Of the Accept all being written: how many it files and how many are saved.
  std::size_t acceptTotal_ = 0;
  std::size_t acceptWritten_ = 0;
  bool exporting_ = false;
  QString selectedID_;
  bool hasSelection_ = false;
  RowListModel<CategoryChoice> categoryMenu_;
  int revision_ = 0;
};

}  // namespace vellamor
