/*
 * Computes the recurring charges page from a ledger snapshot and publishes it to the view. refresh
 * starts build as a background job, and apply swaps the result in, updates the four row lists and
 * emits the signals whose values moved. The user's decisions go the other way: decide writes the
 * workspace and leaves view_ alone, so the page changes only when a later refresh delivers a new
 * View. The functions in recurringPage touch no model state, which is what lets them run off the
 * main thread.
 */
#include "app/screens/recurring/RecurringModel.h"

#include <cmath>
#include <utility>

#include "kit/base/DayKey.h"
#include "kit/model/Money.h"
#include "ui/base/QtText.h"

namespace vellamor {

namespace recurringPage {

// A paid bill counts with what was really paid, an unpaid one with its usual amount. Paid 20 and
// left 40 give a fraction of one third and 33 percent.
BillTotals billTotals(const std::vector<MonthBill>& bills) {
  BillTotals totals;
  for (const MonthBill& bill : bills) {
    if (bill.paid) {
      totals.paid += *bill.paid;
    } else {
      totals.left += bill.item.amount;
    }
  }
  const Decimal whole = totals.paid + totals.left;
  // Guards the division: with no bills, or a sum of zero or less, the fraction keeps its default
  // 0.
  if (whole > 0) totals.fraction = (totals.paid / whole).toDouble();
  // std::round takes halves away from zero: 0.125 reads 13%.
  totals.percent = static_cast<int>(std::round(totals.fraction * 100));
  return totals;
}

std::string cadenceWord(Cadence cadence) {
  std::string word(rawValue(cadence));
  // Plain ASCII arithmetic that is right only when the raw value starts with a lowercase letter a
  // to z.
  if (!word.empty()) word[0] = static_cast<char>(word[0] - 'a' + 'A');
  return word;
}

std::string subtitle(const std::vector<RecurringItem>& items) {
  std::size_t active = 0;
  Decimal monthly;
  for (const RecurringItem& item : items) {
    if (item.status == RecurringStatus::dismissed) continue;
    ++active;
    // Multiplied first, divided second, and rounded only once after the sum.
    monthly += item.amount * 30 / days(item.cadence);
  }
  if (active == 0) return "Charges that repeat show up here after three on a steady schedule.";
  return std::to_string(active) + " recurring · about " +
         Money::format(monthly.rounded(0), false, false) + " a month";
}

View build(const Ledger& ledger, std::string_view today) {
  View view;
  const std::vector<RecurringItem> items = recurring(ledger, today);
  view.subtitle = subtitle(items);
  // An empty items list alone is not enough: a ledger with entries but no repeating charges gets
  // the subtitle's sentence, not the connect hint.
  view.connectFirst = items.empty() && ledger.entries().empty();

  const std::vector<MonthBill> bills = monthBills(ledger, today);
  view.hasBills = !bills.empty();
  view.totals = billTotals(bills);
  for (const MonthBill& bill : bills) {
    const Category* category = ledger.category(bill.item.categoryID);
    RecurringBillRow row;
    row.itemID = qText(bill.item.id);
    row.overdue = bill.overdue;
    row.dayText = bill.overdue ? QStringLiteral("Overdue") : qText(DayKey::shortText(bill.day));
    // The category lookup can come back null, so the emoji has a fallback here.
    row.emoji = category ? qText(category->icon()) : QStringLiteral("🔁");
    row.name = qText(bill.item.name);
    row.cadence = qText(cadenceWord(bill.item.cadence));
    row.category = CategoryChip::of(category);
    row.paid = bill.paid.has_value();
    row.amount = qText((bill.paid ? *bill.paid : bill.item.amount).toString());
    view.bills.push_back(std::move(row));
  }

  for (const RecurringItem& item : items) {
    const Category* category = ledger.category(item.categoryID);
    RecurringItemRow row;
    row.itemID = qText(item.id);
    row.name = qText(item.name);
    // 5 is the colour of an item without a category, the same as the row's default.
    row.colorIndex = category ? static_cast<int>(category->colorIndex) : 5;
    row.detail = qText(cadenceWord(item.cadence) + " · " + std::to_string(item.count) +
                       " charges · last " + DayKey::shortText(item.lastDay));
    row.amount = qText(item.amount.toString());
    row.nextText = qText("next " + DayKey::shortText(item.nextDay));
    // Each item lands in exactly one section and keeps the order of the items list within it. The
    // row is moved away here, so fill in its fields above this switch.
    switch (item.status) {
      case RecurringStatus::confirmed:
        view.confirmed.push_back(std::move(row));
        break;
      case RecurringStatus::detected:
        view.detected.push_back(std::move(row));
        break;
      case RecurringStatus::dismissed:
        view.dismissed.push_back(std::move(row));
        break;
    }
  }
  return view;
}

}  // namespace recurringPage

RecurringModel::RecurringModel(QObject* parent) : RecurringModel(AppModel::shared(), parent) {}

RecurringModel::RecurringModel(AppModel* appModel, QObject* parent)
    : PageModel(parent, Computes::offMain), jobs_(this) {
  setAppModel(appModel);
}

void RecurringModel::refresh() {
  const std::shared_ptr<const Ledger> ledger = readLedger();
  if (!ledger) return;
  // The job holds its own shared pointer, so the ledger outlives a reload that happens while it
  // runs. The date is read here, on the calling thread, and travels as a copy.
  jobs_.start([ledger, today = today()] { return recurringPage::build(*ledger, today); },
              [this](recurringPage::View view) { apply(std::move(view)); });
}

void RecurringModel::apply(recurringPage::View view) {
  // The new View is in place before the first signal, so a handler that reads a property gets the
  // new value, while old serves for the comparisons.
  const recurringPage::View old = std::exchange(view_, std::move(view));
  // Until the first result is in, ready() is false and each signal is sent even if the value
  // equals its default.
  if (!ready() || old.subtitle != view_.subtitle) emit subtitleChanged();
  if (!ready() || old.connectFirst != view_.connectFirst) emit connectFirstChanged();
  bills_.setRows(view_.bills);
  confirmed_.setRows(view_.confirmed);
  detected_.setRows(view_.detected);
  dismissed_.setRows(view_.dismissed);
  if (!ready() || old.hasBills != view_.hasBills || old.totals != view_.totals) emit billsChanged();
  // Comes last because the tests above use ready() to recognise the first result.
  setReady();
}

QString RecurringModel::subtitle() const { return qText(view_.subtitle); }
QString RecurringModel::leftToPay() const { return qText(view_.totals.left.toString()); }
QString RecurringModel::paidSoFar() const { return qText(view_.totals.paid.toString()); }
QString RecurringModel::percentText() const {
  return QString::number(view_.totals.percent) + QLatin1Char('%');
}
QString RecurringModel::ringLabel() const {
  return QString::number(view_.totals.percent) +
         QStringLiteral(" percent of this month's recurring paid");
}

void RecurringModel::confirm(const QString& itemID) { decide(itemID, RecurringStatus::confirmed); }
void RecurringModel::dismiss(const QString& itemID) { decide(itemID, RecurringStatus::dismissed); }
void RecurringModel::reset(const QString& itemID) { decide(itemID, std::nullopt); }

// A status stores or overwrites the item's entry in the map; nullopt erases it, which returns the
// item to having no decision. Erasing an id that has no entry does nothing.
void RecurringModel::decide(const QString& itemID, std::optional<RecurringStatus> status) {
  if (!appModel()) return;
  appModel()->updateWorkspace([id = itemID.toStdString(), status](Workspace& workspace) {
    if (status) {
      workspace.recurring[id] = *status;
    } else {
      workspace.recurring.erase(id);
    }
  });
}

}  // namespace vellamor
