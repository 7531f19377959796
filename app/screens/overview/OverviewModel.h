// OverviewModel: what the overview shows, derived from the app model's ledger and its
// period (AppModel.range): the net-worth header and chart, the month's spending and
// budgets, the latest transactions, the assistant's noticed sentence and the question
// field's placeholder; and the overview's actions (opening a transaction, handing a
// question to the Ask screen).
//
// Main thread only. Everything is computed afresh from the current ledger whenever the app
// model installs a new one or the period changes; the work runs on Qt's thread pool (it may
// read the keychain to name the answering provider) and the newest result replaces the
// shown one. Properties notify only when their section changed.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QAbstractItemModel>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/screens/overview/NetWorthHeader.h"
#include "app/services/LatestOnlyJobs.h"
#include "app/shell/AppModel.h"
#include "app/shell/PageModel.h"
#include "kit/model/Settings.h"
#include "ui/charts/ChartSeries.h"
#include "ui/components/RowData.h"
#include "ui/models/RowListModel.h"

namespace vellamor {

// One account group of the afterhours header row.
class OverviewGroupTotal {
  Q_GADGET
  QML_VALUE_TYPE(overviewGroupTotal)

  Q_PROPERTY(QString label MEMBER label FINAL)
  Q_PROPERTY(int colorIndex MEMBER colorIndex FINAL)
  // Compact dollars: "$4.3k", "−$12k".
  Q_PROPERTY(QString amountText MEMBER amountText FINAL)

 public:
  QString label;
  int colorIndex = 0;
  QString amountText;

  friend bool operator==(const OverviewGroupTotal&, const OverviewGroupTotal&) = default;
};

// One budget of the budgets card.
class OverviewBudgetRow {
  Q_GADGET
  QML_VALUE_TYPE(overviewBudgetRow)

  Q_PROPERTY(QString budgetID MEMBER budgetID FINAL)
  Q_PROPERTY(vellamor::BudgetStatusValue status MEMBER status FINAL)
  Q_PROPERTY(QString name MEMBER name FINAL)
  Q_PROPERTY(int colorIndex MEMBER colorIndex FINAL)

 public:
  QString budgetID;
  BudgetStatusValue status;
  QString name;
  int colorIndex = 1;

  const QString& key() const { return budgetID; }
  friend bool operator==(const OverviewBudgetRow&, const OverviewBudgetRow&) = default;
};

// One row of the recent-transactions card.
class OverviewRecentRow {
  Q_GADGET
  QML_VALUE_TYPE(overviewRecentRow)

  Q_PROPERTY(QString entryID MEMBER entryID FINAL)
  Q_PROPERTY(vellamor::TransactionRowData row MEMBER row FINAL)

 public:
  QString entryID;
  TransactionRowData row;

  const QString& key() const { return entryID; }
  friend bool operator==(const OverviewRecentRow&, const OverviewRecentRow&) = default;
};

namespace overview {

// The question field's label for the answering provider ("Ask Claude"); may read the
// keychain.
using AskTitle = std::function<std::string(const Settings&)>;
// The kit's choice: the provider that really answers, named only when it is set up.
std::string askTitle(const Settings& settings);

// Everything the overview shows of one ledger, period and day.
struct View {
  bool hasAccounts = false;
  NetWorthFigures figures;
  std::string changeText;
  std::string periodLabel;
  std::string sentence;
  std::vector<GroupTotal> groups;
  std::vector<NetWorthPoint> series;
  std::string spendingTitle;  // "Spending in March"
  SpendingSeries spending;
  bool hasBudgets = false;
  std::vector<OverviewBudgetRow> budgets;  // the first four
  std::vector<OverviewRecentRow> recent;   // the first seven entries
  std::optional<std::string> hint;
  std::string placeholder;  // "Ask Claude about your money…"
};

View build(const Ledger& ledger, std::string_view today, std::int64_t range,
           const AskTitle& askTitle);

// The question as it is handed over: spaces and tabs trimmed from both ends, line breaks
// kept.
QString trimmedQuestion(const QString& question);

// "Tuesday, December 15": the overview's date line for a day key.
std::string dateLine(std::string_view today);

}  // namespace overview

class OverviewModel : public vellamor::PageModel {
  Q_OBJECT
  QML_ELEMENT

  Q_PROPERTY(QString subtitle READ subtitle NOTIFY subtitleChanged FINAL)
  // The chips of the page frame: { value, title } for 30, 90, 365 and 730 days.
  Q_PROPERTY(QVariantList periodOptions READ periodOptions CONSTANT FINAL)
  // Some account is visible; otherwise the page invites the user to connect one.
  Q_PROPERTY(bool hasAccounts READ hasAccounts NOTIFY headerChanged FINAL)

  // ---- The net-worth header and chart
  Q_PROPERTY(QString worth READ worth NOTIFY headerChanged FINAL)  // decimal text
  Q_PROPERTY(QString changeText READ changeText NOTIFY headerChanged FINAL)
  Q_PROPERTY(bool changeDown READ changeDown NOTIFY headerChanged FINAL)
  Q_PROPERTY(QString periodLabel READ periodLabel NOTIFY headerChanged FINAL)
  Q_PROPERTY(QString netWorthSentence READ netWorthSentence NOTIFY headerChanged FINAL)
  Q_PROPERTY(QList<vellamor::OverviewGroupTotal> groups READ groups NOTIFY headerChanged FINAL)
  Q_PROPERTY(vellamor::NetWorthSeries series READ series NOTIFY seriesChanged FINAL)

  // ---- The cards
  Q_PROPERTY(QString spendingTitle READ spendingTitle NOTIFY spendingChanged FINAL)
  Q_PROPERTY(vellamor::SpendingSeries spending READ spending NOTIFY spendingChanged FINAL)
  Q_PROPERTY(bool hasBudgets READ hasBudgets NOTIFY budgetsChanged FINAL)
  Q_PROPERTY(QAbstractItemModel* budgets READ budgets CONSTANT FINAL)
  Q_PROPERTY(QAbstractItemModel* recent READ recent CONSTANT FINAL)
  // The assistant's sentence; empty when it noticed nothing.
  Q_PROPERTY(QString hint READ hint NOTIFY hintChanged FINAL)

  // ---- The question field
  Q_PROPERTY(QString placeholder READ placeholder NOTIFY placeholderChanged FINAL)
  Q_PROPERTY(QString question READ question WRITE setQuestion NOTIFY questionChanged FINAL)

 public:
  explicit OverviewModel(QObject* parent = nullptr);
  OverviewModel(AppModel* appModel, overview::AskTitle askTitle, QObject* parent = nullptr);
  ~OverviewModel() override;

  QString subtitle() const { return subtitle_; }
  static QVariantList periodOptions();
  bool hasAccounts() const { return view_.hasAccounts; }
  QString worth() const;
  QString changeText() const;
  bool changeDown() const { return view_.figures.change.isNegative(); }
  QString periodLabel() const;
  QString netWorthSentence() const;
  QList<OverviewGroupTotal> groups() const;
  NetWorthSeries series() const { return series_; }
  QString spendingTitle() const;
  SpendingSeries spending() const { return view_.spending; }
  bool hasBudgets() const { return view_.hasBudgets; }
  QAbstractItemModel* budgets() { return &budgets_; }
  QAbstractItemModel* recent() { return &recent_; }
  QString hint() const;
  QString placeholder() const;
  QString question() const { return question_; }
  void setQuestion(const QString& question);

  // Recomputes from the app model's current ledger, period and clock.
  void refresh() override;
  // Selects the transaction (marking it reviewed) and opens the transactions screen.
  Q_INVOKABLE void openEntry(const QString& id);
  // Hands the trimmed question to the Ask screen, empties the field and opens Ask; a blank
  // question does nothing and stays in the field.
  Q_INVOKABLE void ask();

 signals:
  void subtitleChanged();
  void headerChanged();
  void seriesChanged();
  void spendingChanged();
  void budgetsChanged();
  void hintChanged();
  void placeholderChanged();
  void questionChanged();

 protected:
  void follow(AppModel& model) override;

 private:
  void apply(overview::View view);

  overview::AskTitle askTitle_;

  QString subtitle_;
  overview::View view_;
  NetWorthSeries series_;
  RowListModel<OverviewBudgetRow> budgets_;
  RowListModel<OverviewRecentRow> recent_;
  QString question_;
  LatestOnlyJobs<overview::View> jobs_;
};

}  // namespace vellamor
