// RecurringModel: the recurring charges page. The ledger's recurring items in three
// sections by the user's decision (confirmed, found by Vellamor, not recurring), the
// subtitle with their count and typical monthly cost, this month's bills with what is paid
// and left, and the decisions themselves (confirm, not recurring, reset), which are the
// page's only writes: one entry of the workspace's `recurring` map.
//
// Main thread only. The page is computed afresh on Qt's thread pool whenever the app model
// installs a new ledger; the newest result replaces the shown one. Properties notify only
// when they changed.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QAbstractItemModel>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/services/LatestOnlyJobs.h"
#include "app/shell/AppModel.h"
#include "app/shell/PageModel.h"
#include "kit/ledger/Recurring.h"
#include "ui/components/RowData.h"
#include "ui/models/RowListModel.h"

namespace vellamor {

// One recurring item in its section.
class RecurringItemRow {
  Q_GADGET
  QML_VALUE_TYPE(recurringItemRow)

  Q_PROPERTY(QString itemID MEMBER itemID FINAL)
  Q_PROPERTY(QString name MEMBER name FINAL)
  Q_PROPERTY(int colorIndex MEMBER colorIndex FINAL)
  // "Monthly · 6 charges · last Mar 3"
  Q_PROPERTY(QString detail MEMBER detail FINAL)
  Q_PROPERTY(QString amount MEMBER amount FINAL)  // decimal text, positive
  // "next Mar 15"
  Q_PROPERTY(QString nextText MEMBER nextText FINAL)

 public:
  QString itemID;
  QString name;
  int colorIndex = 5;
  QString detail;
  QString amount;
  QString nextText;

  const QString& key() const { return itemID; }
  friend bool operator==(const RecurringItemRow&, const RecurringItemRow&) = default;
};

// One bill of this month.
class RecurringBillRow {
  Q_GADGET
  QML_VALUE_TYPE(recurringBillRow)

  Q_PROPERTY(QString itemID MEMBER itemID FINAL)
  // "Overdue", else the bill's day ("Mar 3").
  Q_PROPERTY(QString dayText MEMBER dayText FINAL)
  Q_PROPERTY(bool overdue MEMBER overdue FINAL)
  Q_PROPERTY(QString emoji MEMBER emoji FINAL)
  Q_PROPERTY(QString name MEMBER name FINAL)
  Q_PROPERTY(QString cadence MEMBER cadence FINAL)
  Q_PROPERTY(vellamor::CategoryChip category MEMBER category FINAL)
  // What was paid when the bill is paid, else the usual charge (decimal text).
  Q_PROPERTY(QString amount MEMBER amount FINAL)
  Q_PROPERTY(bool paid MEMBER paid FINAL)

 public:
  QString itemID;
  QString dayText;
  bool overdue = false;
  QString emoji;
  QString name;
  QString cadence;
  CategoryChip category;
  QString amount;
  bool paid = false;

  const QString& key() const { return itemID; }
  friend bool operator==(const RecurringBillRow&, const RecurringBillRow&) = default;
};

namespace recurringPage {

// What this month's bills add up to.
struct BillTotals {
  Decimal paid;         // paid so far
  Decimal left;         // the usual amounts of the unpaid bills, overdue ones included
  double fraction = 0;  // paid ÷ (paid + left); 0 when that sum is not above 0
  int percent = 0;      // the fraction in whole per cent, halves away from zero

  bool operator==(const BillTotals&) const = default;
};
BillTotals billTotals(const std::vector<MonthBill>& bills);

// "2 recurring · about $26 a month" over the items not dismissed, or the sentence for none.
std::string subtitle(const std::vector<RecurringItem>& items);

// The cadence as a word: "Monthly".
std::string cadenceWord(Cadence cadence);

struct View {
  std::string subtitle;
  bool connectFirst = false;  // no items and no entries at all
  bool hasBills = false;
  BillTotals totals;
  std::vector<RecurringBillRow> bills;
  std::vector<RecurringItemRow> confirmed;
  std::vector<RecurringItemRow> detected;
  std::vector<RecurringItemRow> dismissed;
};
View build(const Ledger& ledger, std::string_view today);

}  // namespace recurringPage

class RecurringModel : public vellamor::PageModel {
  Q_OBJECT
  QML_ELEMENT

  Q_PROPERTY(QString subtitle READ subtitle NOTIFY subtitleChanged FINAL)
  Q_PROPERTY(bool connectFirst READ connectFirst NOTIFY connectFirstChanged FINAL)
  // This month has at least one bill.
  Q_PROPERTY(bool hasBills READ hasBills NOTIFY billsChanged FINAL)
  Q_PROPERTY(QString leftToPay READ leftToPay NOTIFY billsChanged FINAL)  // decimal text
  Q_PROPERTY(QString paidSoFar READ paidSoFar NOTIFY billsChanged FINAL)  // decimal text
  Q_PROPERTY(double paidFraction READ paidFraction NOTIFY billsChanged FINAL)
  Q_PROPERTY(QString percentText READ percentText NOTIFY billsChanged FINAL)  // "33%"
  // "33 percent of this month's recurring paid"
  Q_PROPERTY(QString ringLabel READ ringLabel NOTIFY billsChanged FINAL)
  Q_PROPERTY(QAbstractItemModel* bills READ bills CONSTANT FINAL)
  Q_PROPERTY(QAbstractItemModel* confirmed READ confirmed CONSTANT FINAL)
  Q_PROPERTY(QAbstractItemModel* detected READ detected CONSTANT FINAL)
  Q_PROPERTY(QAbstractItemModel* dismissed READ dismissed CONSTANT FINAL)

 public:
  explicit RecurringModel(QObject* parent = nullptr);
  RecurringModel(AppModel* appModel, QObject* parent);

  QString subtitle() const;
  bool connectFirst() const { return view_.connectFirst; }
  bool hasBills() const { return view_.hasBills; }
  QString leftToPay() const;
  QString paidSoFar() const;
  double paidFraction() const { return view_.totals.fraction; }
  QString percentText() const;
  QString ringLabel() const;
  QAbstractItemModel* bills() { return &bills_; }
  QAbstractItemModel* confirmed() { return &confirmed_; }
  QAbstractItemModel* detected() { return &detected_; }
  QAbstractItemModel* dismissed() { return &dismissed_; }

  void refresh() override;
  // The three decisions of an item's menu; each writes the workspace, then the page
  // follows the reloaded ledger. A failed write shows its message and changes nothing.
  Q_INVOKABLE void confirm(const QString& itemID);
  Q_INVOKABLE void dismiss(const QString& itemID);
  Q_INVOKABLE void reset(const QString& itemID);

 signals:
  void subtitleChanged();
  void connectFirstChanged();
  void billsChanged();

 private:
  void apply(recurringPage::View view);
  void decide(const QString& itemID, std::optional<RecurringStatus> status);

  recurringPage::View view_;
  RowListModel<RecurringBillRow> bills_;
  RowListModel<RecurringItemRow> confirmed_;
  RowListModel<RecurringItemRow> detected_;
  RowListModel<RecurringItemRow> dismissed_;
  LatestOnlyJobs<recurringPage::View> jobs_;
};

}  // namespace vellamor
