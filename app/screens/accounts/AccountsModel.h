// AccountsModel: the accounts page. Every account of the workspace, hidden ones included,
// by account group under the assets, debts and net-worth cards; one row open at a time
// (never stored: the page starts with every row closed) with the account's balance history
// and its settings, each of which is written to the workspace as it changes.
//
// Main thread only. The page is computed on Qt's thread pool whenever the ledger changes;
// the newest result replaces the shown one. Writes go through the app model's ordered
// store writes, so a burst of keystrokes in the nickname field lands in order. Properties
// notify only when they changed.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QAbstractItemModel>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/services/LatestOnlyJobs.h"
#include "app/shell/AppModel.h"
#include "app/shell/PageModel.h"
#include "ui/charts/ChartSeries.h"
#include "ui/models/RowListModel.h"

namespace vellamor {

// One account's row, with what its open details panel shows and the header of its group
// when it is the group's first account.
class AccountRowData {
  Q_GADGET
  QML_VALUE_TYPE(accountRowData)

  Q_PROPERTY(QString accountID MEMBER accountID FINAL)
  Q_PROPERTY(QString displayName MEMBER displayName FINAL)
  Q_PROPERTY(QString name MEMBER name FINAL)
  Q_PROPERTY(QString institution MEMBER institution FINAL)
  Q_PROPERTY(bool hidden MEMBER hidden FINAL)
  // "Chase · Checking · SimpleFIN Bridge"
  Q_PROPERTY(QString detail MEMBER detail FINAL)
  Q_PROPERTY(QString balance MEMBER balance FINAL)  // decimal text
  // "as of Mar 3, 2026"
  Q_PROPERTY(QString asOf MEMBER asOf FINAL)
  Q_PROPERTY(int colorIndex MEMBER colorIndex FINAL)
  // Balances of the last 60 days, thinned; empty below five.
  Q_PROPERTY(QList<qreal> sparkline MEMBER sparkline FINAL)

  // ---- The group header above the group's first account
  Q_PROPERTY(bool firstInGroup MEMBER firstInGroup FINAL)
  Q_PROPERTY(bool firstGroup MEMBER firstGroup FINAL)
  Q_PROPERTY(QString groupTitle MEMBER groupTitle FINAL)
  Q_PROPERTY(QString groupTotal MEMBER groupTotal FINAL)  // decimal text

  // ---- The details panel
  Q_PROPERTY(vellamor::NetWorthSeries chart MEMBER chart FINAL)
  Q_PROPERTY(bool hasChart MEMBER hasChart FINAL)  // two balances or more
  Q_PROPERTY(QString nickname MEMBER nickname FINAL)
  Q_PROPERTY(int kind MEMBER kind FINAL)  // position in AccountKind's declared order
  // A CSV or manual account: its balance is typed by hand.
  Q_PROPERTY(bool balanceEditable MEMBER balanceEditable FINAL)
  // The balance as the field shows it: currency text of the account's currency.
  Q_PROPERTY(QString balanceField MEMBER balanceField FINAL)

 public:
  QString accountID;
  QString displayName;
  QString name;
  QString institution;
  bool hidden = false;
  QString detail;
  QString balance;
  QString asOf;
  int colorIndex = 1;
  QList<qreal> sparkline;
  bool firstInGroup = false;
  bool firstGroup = false;
  QString groupTitle;
  QString groupTotal;
  NetWorthSeries chart;
  bool hasChart = false;
  QString nickname;
  int kind = 0;
  bool balanceEditable = false;
  QString balanceField;

  const QString& key() const { return accountID; }
  friend bool operator==(const AccountRowData&, const AccountRowData&) = default;
};

namespace accountsPage {

// The badge and sparkline colour of a kind: cash kinds and loans 1, credit 4, investments
// and crypto 0, property and other 2.
int colorIndex(AccountKind kind);

// The account's institution, its kind's title and its source's title (when the connection
// exists), each once, joined by " · ".
std::string detailLine(const Account& account, const Connection* connection);

// A typed balance: money text as every typed amount (typedAmount), around which the
// field's own text in the user's locale reads too ("$1,234.50", "1.234,50 €", "1234.5");
// nothing for text that is not an amount.
std::optional<Decimal> parseBalance(std::string_view text, std::string_view currency);
// The balance as the field shows it.
std::string balanceText(const Decimal& balance, std::string_view currency);

struct View {
  std::string subtitle;
  bool connectFirst = false;  // the workspace has no account at all
  Decimal assets;
  Decimal debts;
  Decimal netWorth;
  std::vector<AccountRowData> rows;
};
View build(const Ledger& ledger, std::string_view today);

}  // namespace accountsPage

class AccountsModel : public vellamor::PageModel {
  Q_OBJECT
  QML_ELEMENT

  Q_PROPERTY(QString subtitle READ subtitle NOTIFY pageChanged FINAL)
  Q_PROPERTY(bool connectFirst READ connectFirst NOTIFY pageChanged FINAL)
  Q_PROPERTY(QString assets READ assets NOTIFY pageChanged FINAL)      // decimal text
  Q_PROPERTY(QString debts READ debts NOTIFY pageChanged FINAL)        // decimal text
  Q_PROPERTY(QString netWorth READ netWorth NOTIFY pageChanged FINAL)  // decimal text
  Q_PROPERTY(QAbstractItemModel* accounts READ accounts CONSTANT FINAL)
  // The id of the open row; empty when every row is closed.
  Q_PROPERTY(QString selected READ selected WRITE setSelected NOTIFY selectedChanged FINAL)
  // { value, title } of the eight kinds in declared order.
  Q_PROPERTY(QVariantList kindOptions READ kindOptions CONSTANT FINAL)

 public:
  explicit AccountsModel(QObject* parent = nullptr);
  AccountsModel(AppModel* appModel, QObject* parent);

  QString subtitle() const;
  bool connectFirst() const { return view_.connectFirst; }
  QString assets() const;
  QString debts() const;
  QString netWorth() const;
  QAbstractItemModel* accounts() { return &accounts_; }
  QString selected() const { return selected_; }
  void setSelected(const QString& accountID);
  static QVariantList kindOptions();

  void refresh() override;
  // Opens the row, closing the one that was open; or closes it when it is open.
  Q_INVOKABLE void toggle(const QString& accountID);

  // The settings of the open row, each written at once (an empty nickname removes it).
  Q_INVOKABLE void setNickname(const QString& accountID, const QString& nickname);
  Q_INVOKABLE void setKind(const QString& accountID, int kind);
  Q_INVOKABLE void setHidden(const QString& accountID, bool hidden);
  // Sets a hand-typed balance and rebuilds the account's history from it; false (nothing
  // written, and the app's message says how to type an amount) when the text is not an
  // amount. The account's row shows the typed balance at once, until a page computed after
  // the write takes its place (the write and the read after it take seconds on a large
  // workspace). The page reloads after a failed write as well, so it shows what the store
  // holds.
  Q_INVOKABLE bool setBalance(const QString& accountID, const QString& text);
  // Opens the transactions list filtered to the account.
  Q_INVOKABLE void openTransactions(const QString& accountID);

 signals:
  void pageChanged();
  void selectedChanged();

 private:
  void apply(accountsPage::View view);
  // The rows of the page with the typed balances not yet in it.
  std::vector<AccountRowData> shownRows() const;
  void changeAccount(const QString& accountID, std::function<void(Account&)> change);

  // Balances typed on this page that the page computed last does not hold yet; `written`
  // once their write ended, so the next page computed holds them. A failed write drops its
  // balance at once.
  struct TypedBalance {
    Decimal balance;
    std::string currency;
    bool written = false;
  };

  accountsPage::View view_;
  std::map<std::string, TypedBalance> typed_;
  RowListModel<AccountRowData> accounts_;
  QString selected_;
  LatestOnlyJobs<accountsPage::View> jobs_;
};

}  // namespace vellamor
