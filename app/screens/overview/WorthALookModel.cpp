#include "app/screens/overview/WorthALookModel.h"

#include <algorithm>
#include <utility>

#include "app/screens/transactions/TransactionsFilter.h"
#include "kit/base/DayKey.h"
#include "kit/model/Money.h"

namespace vellamor {

namespace {

QString qs(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

constexpr std::size_t kFlagRows = 3;

}  // namespace

namespace worthALook {

std::string symbol(FlagKind kind) {
  switch (kind) {
    case FlagKind::duplicate:
      return "doc.on.doc";
    case FlagKind::aboveUsual:
      return "arrow.up.right";
    case FlagKind::newMerchant:
      return "sparkle";
    case FlagKind::priceChange:
      return "tag";
  }
  return "tag";
}

View build(const Ledger& ledger, const AppModel::Insights& insights) {
  View view;
  for (std::size_t i = 0; i < std::min(kFlagRows, insights.flags.size()); ++i) {
    const Flag& flag = insights.flags[i];
    WorthALookFlagRow row;
    row.position = static_cast<int>(i);
    row.entryID = qs(flag.entryID);
    row.present = ledger.entry(flag.entryID) != nullptr;
    row.symbol = qs(symbol(flag.kind));
    row.reason = qs(flag.reason);
    view.flags.push_back(std::move(row));
  }
  if (insights.flags.size() > kFlagRows) {
    view.moreText =
        std::to_string(insights.flags.size() - kFlagRows) + " more in Transactions → To review";
  }

  if (!insights.refunds.empty()) {
    const RefundMatch& match = insights.refunds.front();
    const LedgerEntry* refund = ledger.entry(match.refundID);
    const LedgerEntry* purchase = ledger.entry(match.purchaseID);
    if (refund && purchase) {
      view.hasRefund = true;
      view.refundID = match.refundID;
      view.purchaseID = match.purchaseID;
      view.refundSentence = Money::format(refund->transaction.amount, true, false) + " from " +
                            refund->name + " looks like a refund of your " +
                            DayKey::shortText(purchase->transaction.day) + " purchase.";
    }
  }

  const auto filable =
      std::count_if(insights.suggestions.begin(), insights.suggestions.end(),
                    [](const auto& pair) { return !pair.second.categoryID.empty(); });
  if (filable > 0) {
    view.suggestionsText = "Vellamor can file " + std::to_string(filable) +
                           " uncategorized transaction" + (filable == 1 ? "" : "s") + ".";
  }

  view.visible = !insights.flags.empty() || !insights.refunds.empty() || filable > 0;
  return view;
}

}  // namespace worthALook

WorthALookModel::WorthALookModel(QObject* parent) : WorthALookModel(AppModel::shared(), parent) {}

WorthALookModel::WorthALookModel(AppModel* appModel, QObject* parent) : QObject(parent) {
  setAppModel(appModel);
}

void WorthALookModel::setAppModel(AppModel* model) {
  if (appModel_ == model && insightsConnection_) return;
  disconnect(insightsConnection_);
  appModel_ = model;
  if (model) {
    insightsConnection_ =
        connect(model, &AppModel::insightsChanged, this, &WorthALookModel::refresh);
  }
  emit appModelChanged();
  refresh();
}

void WorthALookModel::refresh() {
  worthALook::View view;
  if (appModel_) view = worthALook::build(appModel_->ledger(), appModel_->insights());
  flags_.setRows(view.flags);
  if (view == view_) return;
  view_ = std::move(view);
  emit changed();
}

QString WorthALookModel::moreText() const { return qs(view_.moreText); }
QString WorthALookModel::refundSentence() const { return qs(view_.refundSentence); }
QString WorthALookModel::suggestionsText() const { return qs(view_.suggestionsText); }

void WorthALookModel::openFlaggedEntry(const QString& entryID) {
  if (!appModel_) return;
  const LedgerEntry* entry = appModel_->ledger().entry(entryID.toStdString());
  if (!entry) return;
  appModel_->selectTransaction(*entry);
  appModel_->navigation().setSelection(Screen::Transactions);
}

void WorthALookModel::countAsRefund() {
  if (!appModel_ || !view_.hasRefund) return;
  const LedgerEntry* purchase = appModel_->ledger().entry(view_.purchaseID);
  if (!purchase) return;
  appModel_->applyEdit(view_.refundID, [purchaseID = view_.purchaseID,
                                        categoryID = purchase->categoryID](TransactionEdit& edit) {
    edit.refundOf = purchaseID;
    edit.categoryID = categoryID;
  });
}

void WorthALookModel::reviewSuggestions() {
  if (!appModel_) return;
  // The list opens in its suggestions mode; the rest of the filter stays as it was.
  TransactionsFilter& filter = TransactionsFilter::shared();
  filter.setUnreviewedOnly(false);
  filter.setSuggestedOnly(true);
  appModel_->navigation().setSelection(Screen::Transactions);
}

}  // namespace vellamor
