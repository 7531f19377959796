// CashFlowModel: the cash-flow page for a window of the last 6, 12 or 24 calendar months
// (12 at first, never stored): the four average tiles, the chart's months, the month table,
// and the recap of the previous calendar month with its on-device rewording.
//
// Main thread only. The page is computed on Qt's thread pool whenever the ledger or the
// window changes, and the newest result replaces the shown one. The recap is reworded off
// the main thread only when it changed (equal recaps keep their wording); a wording that
// comes back for a recap that is no longer shown is dropped. Properties notify only when
// they changed.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QAbstractItemModel>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/screens/cashflow/CashFlowPlot.h"
#include "app/services/LatestOnlyJobs.h"
#include "app/shell/AppModel.h"
#include "app/shell/PageModel.h"
#include "kit/ask/SmartModel.h"
#include "kit/ledger/CashFlow.h"
#include "kit/ledger/Recap.h"
#include "ui/models/RowListModel.h"
#include "ui/theme/VellamorPalette.h"

namespace vellamor {

// One of the four average tiles.
class CashFlowTile {
  Q_GADGET
  QML_VALUE_TYPE(cashFlowTile)

  Q_PROPERTY(QString label MEMBER label FINAL)
  Q_PROPERTY(QString value MEMBER value FINAL)
  Q_PROPERTY(vellamor::MoneyTones::Value tone MEMBER tone FINAL)

 public:
  QString label;
  QString value;
  MoneyTone tone = MoneyTone::Text;

  friend bool operator==(const CashFlowTile&, const CashFlowTile&) = default;
};

// One month of the table, its amounts as whole-dollar texts.
class CashFlowTableRow {
  Q_GADGET
  QML_VALUE_TYPE(cashFlowTableRow)

  Q_PROPERTY(QString month MEMBER month FINAL)  // the key
  Q_PROPERTY(QString title MEMBER title FINAL)  // "March 2026"
  Q_PROPERTY(QString income MEMBER income FINAL)
  Q_PROPERTY(QString spend MEMBER spend FINAL)
  Q_PROPERTY(QString kept MEMBER kept FINAL)
  Q_PROPERTY(QString saved MEMBER saved FINAL)  // "24%", or "—" without income
  // The kept cell's colour: negative when less than nothing was kept.
  Q_PROPERTY(vellamor::MoneyTones::Value keptTone MEMBER keptTone FINAL)

 public:
  QString month;
  QString title;
  QString income;
  QString spend;
  QString kept;
  QString saved;
  MoneyTone keptTone = MoneyTone::Positive;

  const QString& key() const { return month; }
  friend bool operator==(const CashFlowTableRow&, const CashFlowTableRow&) = default;
};

namespace cashFlowPage {

// "24%" for 0.235: the share in whole per cent, halves away from zero.
std::string percentText(double fraction);
// Whole dollars without a plus sign: "$4,210", "−$120".
std::string money(const Decimal& amount);

// The months of the window through `month`, without the leading months that had nothing
// in or out.
std::vector<CashFlowMonth> flow(const Ledger& ledger, int months, std::string_view month);

struct View {
  bool hasEntries = false;
  std::vector<CashFlowMonth> flow;
  std::vector<CashFlowTile> tiles;
  std::vector<CashFlowTableRow> table;  // newest first, months with activity only
  std::optional<Recap> recap;           // of the month before today's
};
View build(const Ledger& ledger, std::string_view today, int months);

// Rewords a recap (off the main thread); the kit's on-device rewording unless a test
// gives its own.
using Reword = std::function<SmartModel::Reworded(const Recap&)>;

}  // namespace cashFlowPage

class CashFlowModel : public vellamor::PageModel {
  Q_OBJECT
  QML_ELEMENT

  // The window in months: 6, 12 or 24.
  Q_PROPERTY(int months READ months WRITE setMonths NOTIFY monthsChanged FINAL)
  // { value, title } for the picker: 6 "6M", 12 "1Y", 24 "2Y".
  Q_PROPERTY(QVariantList monthOptions READ monthOptions CONSTANT FINAL)
  Q_PROPERTY(bool hasEntries READ hasEntries NOTIFY pageChanged FINAL)
  Q_PROPERTY(QList<vellamor::CashFlowTile> tiles READ tiles NOTIFY pageChanged FINAL)
  Q_PROPERTY(vellamor::CashFlowSeries flow READ flow NOTIFY pageChanged FINAL)
  Q_PROPERTY(QAbstractItemModel* table READ table CONSTANT FINAL)

  // ---- The recap panel
  Q_PROPERTY(bool hasRecap READ hasRecap NOTIFY recapChanged FINAL)
  // "March 2026 in a nutshell"
  Q_PROPERTY(QString recapTitle READ recapTitle NOTIFY recapChanged FINAL)
  // The last wording that came back, else the recap's own sentences.
  Q_PROPERTY(QString recapText READ recapText NOTIFY recapChanged FINAL)
  // The text is the on-device model's wording.
  Q_PROPERTY(bool reworded READ reworded NOTIFY recapChanged FINAL)

 public:
  explicit CashFlowModel(QObject* parent = nullptr);
  CashFlowModel(AppModel* appModel, cashFlowPage::Reword reword, QObject* parent = nullptr);

  int months() const { return months_; }
  void setMonths(int months);
  static QVariantList monthOptions();
  bool hasEntries() const { return view_.hasEntries; }
  QList<CashFlowTile> tiles() const;
  CashFlowSeries flow() const { return flow_; }
  QAbstractItemModel* table() { return &table_; }
  bool hasRecap() const { return view_.recap.has_value(); }
  QString recapTitle() const;
  QString recapText() const;
  bool reworded() const { return reworded_; }
  // Rewordings started so far (each changed recap starts one).
  int rewordings() const { return rewordings_; }

  void refresh() override;

 signals:
  void monthsChanged();
  void pageChanged();
  void recapChanged();

 private:
  void apply(cashFlowPage::View view);
  void startRewording(const Recap& recap);

  struct Wording {
    Recap recap;
    SmartModel::Reworded result;
  };

  cashFlowPage::Reword reword_;
  int months_ = 12;
  cashFlowPage::View view_;
  CashFlowSeries flow_;
  RowListModel<CashFlowTableRow> table_;
  std::optional<std::string> text_;  // the last wording's text
  bool reworded_ = false;
  int rewordings_ = 0;
  LatestOnlyJobs<cashFlowPage::View> jobs_;
  LatestOnlyJobs<Wording> wordings_;
};

}  // namespace vellamor
