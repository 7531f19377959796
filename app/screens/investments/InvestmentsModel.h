// InvestmentsModel: the investments page. The visible brokerage, retirement and crypto
// accounts, their combined value with its change over the chosen window (30, 90, 365 or
// 730 days; 90 at first, never stored), a chart of that combined value, a row per account
// with its own change and sparkline, and every reported position, largest first, with its
// gain against cost.
//
// Main thread only. The page is computed on Qt's thread pool whenever the ledger or the
// window changes; the newest result replaces the shown one. Properties notify only when
// they changed.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QAbstractItemModel>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/services/LatestOnlyJobs.h"
#include "app/shell/AppModel.h"
#include "app/shell/PageModel.h"
#include "kit/base/Timestamp.h"
#include "ui/charts/ChartSeries.h"
#include "ui/models/RowListModel.h"
#include "ui/theme/VellamorPalette.h"

namespace vellamor {

// How much a value moved, as the change chip shows it.
class ChangeChipValue {
  Q_GADGET
  QML_VALUE_TYPE(changeChipValue)

  Q_PROPERTY(bool down MEMBER down FINAL)
  // Whole dollars without a sign: "$1,235".
  Q_PROPERTY(QString amountText MEMBER amountText FINAL)
  // "12.3%" of the base's magnitude; empty when the base is 0.
  Q_PROPERTY(QString percentText MEMBER percentText FINAL)
  // No change at all: tinted muted (else negative when down, positive otherwise).
  Q_PROPERTY(bool flat MEMBER flat FINAL)
  // "Down $1,235", "Up $0".
  Q_PROPERTY(QString accessibleLabel MEMBER accessibleLabel FINAL)

 public:
  bool down = false;
  QString amountText;
  QString percentText;
  bool flat = true;
  QString accessibleLabel;

  // The chip of a move of `change` measured against `base`.
  static ChangeChipValue make(const Decimal& change, const Decimal& base);

  friend bool operator==(const ChangeChipValue&, const ChangeChipValue&) = default;
};

// One investment account's row.
class InvestmentAccountRow {
  Q_GADGET
  QML_VALUE_TYPE(investmentAccountRow)

  Q_PROPERTY(QString accountID MEMBER accountID FINAL)
  Q_PROPERTY(QString displayName MEMBER displayName FINAL)
  Q_PROPERTY(QString name MEMBER name FINAL)
  Q_PROPERTY(QString institution MEMBER institution FINAL)
  // "Fidelity · as of yesterday"
  Q_PROPERTY(QString detail MEMBER detail FINAL)
  // Empty when the window holds fewer than five balances.
  Q_PROPERTY(QList<qreal> sparkline MEMBER sparkline FINAL)
  Q_PROPERTY(int sparklineColorIndex MEMBER sparklineColorIndex FINAL)
  Q_PROPERTY(vellamor::ChangeChipValue change MEMBER change FINAL)
  Q_PROPERTY(QString balance MEMBER balance FINAL)  // decimal text

 public:
  QString accountID;
  QString displayName;
  QString name;
  QString institution;
  QString detail;
  QList<qreal> sparkline;
  int sparklineColorIndex = 1;
  ChangeChipValue change;
  QString balance;
  // When the balance was stamped; `detail` tells it relative to the clock.
  Timestamp asOf{};

  const QString& key() const { return accountID; }
  friend bool operator==(const InvestmentAccountRow&, const InvestmentAccountRow&) = default;
};

// One position of the holdings list.
class HoldingRow {
  Q_GADGET
  QML_VALUE_TYPE(holdingRow)

  Q_PROPERTY(int position MEMBER position FINAL)
  Q_PROPERTY(QString symbol MEMBER symbol FINAL)  // "—" without one
  Q_PROPERTY(QString name MEMBER name FINAL)
  // "12 shares · Brokerage", or the account's name alone without a quantity.
  Q_PROPERTY(QString detail MEMBER detail FINAL)
  Q_PROPERTY(bool hasChange MEMBER hasChange FINAL)  // a cost basis is known
  Q_PROPERTY(vellamor::ChangeChipValue change MEMBER change FINAL)
  Q_PROPERTY(QString marketValue MEMBER marketValue FINAL)  // decimal text
  Q_PROPERTY(bool last MEMBER last FINAL)                   // no divider after it

 public:
  int position = 0;
  QString symbol;
  QString name;
  QString detail;
  bool hasChange = false;
  ChangeChipValue change;
  QString marketValue;
  bool last = false;

  int key() const { return position; }
  friend bool operator==(const HoldingRow&, const HoldingRow&) = default;
};

namespace investmentsPage {

// The quantity of a holding in the user's locale: at most 4 fraction digits (8 in a
// crypto account), then " shares", or the symbol in a crypto account.
std::string sharesText(const Holding& holding, AccountKind kind);

// The label of a window in the accounts header: "1M", "3M", "1Y", "All" for other values.
std::string rangeLabel(int days);

// The visible accounts of kind investment or crypto, in stored order.
std::vector<const Account*> accounts(const Ledger& ledger);

// The balance at the start of the window: the first of the account's series, else its
// current balance.
Decimal startValue(const Ledger& ledger, const Account& account, int days, std::string_view today);

// Every position of these accounts, largest market value first (ties keep account order,
// then the account's own).
std::vector<std::pair<const Account*, const Holding*>> holdings(
    const std::vector<const Account*>& accounts);

// A row's detail: "Fidelity · as of yesterday".
QString detailText(const InvestmentAccountRow& row, Timestamp now);

struct View {
  bool hasAccounts = false;
  std::string subtitle;
  Decimal total;
  Decimal startTotal;
  ChangeChipValue change;
  std::vector<NetWorthPoint> series;
  std::vector<InvestmentAccountRow> rows;
  std::vector<HoldingRow> holdings;
};
View build(const Ledger& ledger, std::string_view today, int days, Timestamp now);

}  // namespace investmentsPage

class InvestmentsModel : public vellamor::PageModel {
  Q_OBJECT
  QML_ELEMENT

  // The window in days: 30, 90, 365 or 730.
  Q_PROPERTY(int range READ range WRITE setRange NOTIFY rangeChanged FINAL)
  Q_PROPERTY(QVariantList rangeOptions READ rangeOptions CONSTANT FINAL)
  // "3M change"
  Q_PROPERTY(QString changeHeader READ changeHeader NOTIFY rangeChanged FINAL)
  Q_PROPERTY(bool hasAccounts READ hasAccounts NOTIFY pageChanged FINAL)
  Q_PROPERTY(QString subtitle READ subtitle NOTIFY pageChanged FINAL)
  Q_PROPERTY(QString total READ total NOTIFY pageChanged FINAL)  // decimal text
  Q_PROPERTY(vellamor::ChangeChipValue change READ change NOTIFY pageChanged FINAL)
  Q_PROPERTY(vellamor::NetWorthSeries series READ series NOTIFY pageChanged FINAL)
  Q_PROPERTY(QAbstractItemModel* accounts READ accounts CONSTANT FINAL)
  Q_PROPERTY(QAbstractItemModel* holdings READ holdings CONSTANT FINAL)
  // "3 positions"; empty without any.
  Q_PROPERTY(QString positionsText READ positionsText NOTIFY pageChanged FINAL)

 public:
  explicit InvestmentsModel(QObject* parent = nullptr);
  InvestmentsModel(AppModel* appModel, QObject* parent);

  int range() const { return range_; }
  void setRange(int days);
  static QVariantList rangeOptions();
  QString changeHeader() const;
  bool hasAccounts() const { return view_.hasAccounts; }
  QString subtitle() const;
  QString total() const;
  ChangeChipValue change() const { return view_.change; }
  NetWorthSeries series() const { return series_; }
  QAbstractItemModel* accounts() { return &accounts_; }
  QAbstractItemModel* holdings() { return &holdings_; }
  QString positionsText() const;

  void refresh() override;

 signals:
  void rangeChanged();
  void pageChanged();

 private:
  // The ledger, and the tick for the rows' "as of" details.
  void follow(AppModel& model) override;
  void apply(investmentsPage::View view);
  // The rows' details again, relative to the clock now.
  void retellDetails();

  int range_ = 90;
  investmentsPage::View view_;
  NetWorthSeries series_;
  RowListModel<InvestmentAccountRow> accounts_;
  RowListModel<HoldingRow> holdings_;
  LatestOnlyJobs<investmentsPage::View> jobs_;
};

}  // namespace vellamor
