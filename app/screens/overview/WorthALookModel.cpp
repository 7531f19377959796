/*
 * Turns the insights the app model holds into the rows and sentences of a small review panel, and
 * carries out the panel's three actions. build is a plain function from a ledger and its insights
 * to a View; refresh runs it, hands the rows to the list model and signals a change only when the
 * new View differs from the held one. The actions look entries up again in the current ledger, as
 * the ids they work with were captured when the View was built. Edits, selection and navigation
 * all go through the app model.
 */
#include "app/screens/overview/WorthALookModel.h"

#include <algorithm>
#include <utility>

#include "app/shell/TransactionsFilter.h"
#include "kit/base/DayKey.h"
#include "kit/model/Money.h"
#include "ui/base/QtText.h"

namespace vellamor {

namespace {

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
  // Reached only by a value outside the four kinds; a new kind needs its own case above or it gets
  // this symbol.
  return "tag";
}

View build(const Ledger& ledger, const AppModel::Insights& insights) {
  View view;
  for (std::size_t i = 0; i < std::min(kFlagRows, insights.flags.size()); ++i) {
    const Flag& flag = insights.flags[i];
    WorthALookFlagRow row;
    row.position = static_cast<int>(i);
    row.entryID = qText(flag.entryID);
    // The ledger may no longer hold the flagged entry. The row is still added, so positions stay
    // 0, 1, 2 and match the insights' order.
    row.present = ledger.entry(flag.entryID) != nullptr;
    row.symbol = qText(symbol(flag.kind));
    row.reason = qText(flag.reason);
    view.flags.push_back(std::move(row));
  }
  // With five flags, three become rows and the text says "2 more"; with three or fewer it stays
  // empty. The test also keeps the unsigned subtraction from wrapping.
  if (insights.flags.size() > kFlagRows) {
    view.moreText =
        std::to_string(insights.flags.size() - kFlagRows) + " more in Transactions → To review";
  }

  if (!insights.refunds.empty()) {
    const RefundMatch& match = insights.refunds.front();
    const LedgerEntry* refund = ledger.entry(match.refundID);
    const LedgerEntry* purchase = ledger.entry(match.purchaseID);
    // The sentence takes its amount and name from the refund and its day from the purchase, so
    // both entries must exist.
    if (refund && purchase) {
      view.hasRefund = true;
      view.refundID = match.refundID;
      view.purchaseID = match.purchaseID;
      view.refundSentence = Money::format(refund->transaction.amount, true, false) + " from " +
                            refund->name + " looks like a refund of your " +
                            DayKey::shortText(purchase->transaction.day) + " purchase.";
    }
  }

  const std::size_t filable = insights.suggestions.withCategory();
  if (filable > 0) {
    view.suggestionsText = "Vellamor can file " + std::to_string(filable) +
                           " uncategorized transaction" + (filable == 1 ? "" : "s") + ".";
  }

  view.visible = !insights.flags.empty() || !insights.refunds.empty() || filable > 0;
  return view;
}

}  // namespace worthALook

WorthALookModel::WorthALookModel(QObject* parent) : WorthALookModel(AppModel::shared(), parent) {}

WorthALookModel::WorthALookModel(AppModel* appModel, QObject* parent) : PageModel(parent) {
  setAppModel(appModel);
}

// The card changes with the insights, which come after each ledger.
void WorthALookModel::follow(AppModel& model) { refreshOn(&model, &AppModel::insightsChanged); }

void WorthALookModel::refresh() {
  worthALook::View view;
  // Without an app model the default View stands, which clears the rows and hides the panel.
  if (appModel()) view = worthALook::build(appModel()->ledger(), appModel()->insights());
  // Must run before view is moved into view_, which would leave no rows to hand over.
  flags_.setRows(view.flags);
  if (view == view_) return;
  view_ = std::move(view);
  emit changed();
}

QString WorthALookModel::moreText() const { return qText(view_.moreText); }
QString WorthALookModel::refundSentence() const { return qText(view_.refundSentence); }
QString WorthALookModel::suggestionsText() const { return qText(view_.suggestionsText); }

void WorthALookModel::openFlaggedEntry(const QString& entryID) {
  if (!appModel()) return;
  const LedgerEntry* entry = appModel()->ledger().entry(entryID.toStdString());
  if (!entry) return;
  appModel()->selectTransaction(*entry);
  appModel()->navigation().setSelection(Screen::Transactions);
}

void WorthALookModel::countAsRefund() {
  if (!appModel() || !view_.hasRefund) return;
  const LedgerEntry* purchase = appModel()->ledger().entry(view_.purchaseID);
  if (!purchase) return;
  // The ids are captured by value, so the edit does not depend on view_ or on the purchase
  // pointer, either of which a reload could replace.
  appModel()->applyEdit(view_.refundID, [purchaseID = view_.purchaseID,
                                         categoryID = purchase->categoryID](TransactionEdit& edit) {
    edit.refundOf = purchaseID;
    edit.categoryID = categoryID;
  });
}

void WorthALookModel::reviewSuggestions() {
  if (!appModel()) return;
  // The list opens in its suggestions mode; the rest of the filter stays as it was.
  TransactionsFilter& filter = TransactionsFilter::shared();
  filter.setUnreviewedOnly(false);
  filter.setSuggestedOnly(true);
  appModel()->navigation().setSelection(Screen::Transactions);
}

}  // namespace vellamor
