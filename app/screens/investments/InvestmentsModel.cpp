/*
 * A page of investment and crypto accounts is computed as one View value from a ledger snapshot, a
 * day range and a time. Refreshing starts build() as a background job, and apply() swaps the
 * result in, hands the rows to the two list models and signals the page only when its own values
 * differ. Changing the range runs the same path again. A clock tick takes a shorter one that
 * rewrites just the age text of the account rows already held in view_.
 */
#include "app/screens/investments/InvestmentsModel.h"

#include <QVariantMap>

#include <unicode/locid.h>
#include <unicode/numberformatter.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include <fmt/format.h>

#include "app/shell/SidebarModel.h"
#include "kit/base/DayKey.h"
#include "kit/base/Locale.h"
#include "kit/ledger/NetWorth.h"
#include "kit/model/Money.h"
#include "ui/base/QtText.h"
#include "ui/charts/SparklineSamples.h"

namespace vellamor {

namespace {

// A number in the user's locale with 0 to `digits` fraction digits.
std::string localNumber(double value, int digits) {
  // ICU carries the status through the whole chain, so one check at the end is enough. At most
  // `digits` decimals are kept and trailing zeros dropped: with 4 digits, 12.5 stays 12.5 and
  // 0.123456 becomes 0.1235, written with the locale's separators. On failure the plain number is
  // returned, without that limit.
  UErrorCode status = U_ZERO_ERROR;
  const icu::Locale locale(userLocaleID(LocaleCategory::numeric).c_str());
  const icu::UnicodeString text = icu::number::NumberFormatter::withLocale(locale)
                                      .precision(icu::number::Precision::minMaxFraction(0, digits))
                                      .formatDouble(value, status)
                                      .toString(status);
  if (U_FAILURE(status)) return fmt::format("{}", value);
  std::string out;
  text.toUTF8String(out);
  return out;
}

}  // namespace

// The direction lives in the flags, so both texts are unsigned: a change of -30 on a base of 120
// gives down, the amount 30 and "25.0%". A base of zero leaves percentText empty, since there is
// nothing to divide by.
ChangeChipValue ChangeChipValue::make(const Decimal& change, const Decimal& base) {
  ChangeChipValue chip;
  chip.down = change.isNegative();
  chip.flat = change.isZero();
  chip.amountText = qText(Money::format(change.magnitude(), false, false));
  if (!base.isZero()) {
    // Divided as decimals; only the quotient becomes a double.
    chip.percentText = qText(fmt::format("{:.1f}%", std::abs((change / base).toDouble()) * 100));
  }
  chip.accessibleLabel =
      (chip.down ? QStringLiteral("Down ") : QStringLiteral("Up ")) + chip.amountText;
  return chip;
}

namespace investmentsPage {

// Crypto amounts keep up to 8 decimals and are followed by the symbol if there is one; other
// holdings keep up to 4 and are followed by "shares". A holding without a share count gives an
// empty text.
std::string sharesText(const Holding& holding, AccountKind kind) {
  if (!holding.shares) return {};
  const bool crypto = kind == AccountKind::crypto;
  std::string text = localNumber(holding.shares->toDouble(), crypto ? 8 : 4);
  if (!crypto) return text + " shares";
  if (holding.symbol) text += " " + *holding.symbol;
  return text;
}

std::string rangeLabel(int days) {
  switch (days) {
    case 30:
      return "1M";
    case 90:
      return "3M";
    case 365:
      return "1Y";
    // Also reached by the 730 days that rangeOptions() offers, which is how that choice gets its
    // title.
    default:
      return "All";
  }
}

// The pointers lead into the ledger, so they are valid only while it lives; build() uses them
// within one call.
std::vector<const Account*> accounts(const Ledger& ledger) {
  std::vector<const Account*> out;
  for (const Account* account : visibleAccounts(ledger)) {
    if (account->kind == AccountKind::investment || account->kind == AccountKind::crypto) {
      out.push_back(account);
    }
  }
  return out;
}

// The first balance of the range, or today's balance when there is no history, which makes the
// change zero. build() works this out itself because it needs the same series for the sparkline.
Decimal startValue(const Ledger& ledger, const Account& account, int days, std::string_view today) {
  const std::vector<DayBalance> series = accountSeries(ledger, account.id, days, today);
  return series.empty() ? account.balance : series.front().balance;
}

std::vector<std::pair<const Account*, const Holding*>> holdings(
    const std::vector<const Account*>& accounts) {
  std::vector<std::pair<const Account*, const Holding*>> out;
  for (const Account* account : accounts) {
    if (!account->holdings) continue;
    for (const Holding& holding : *account->holdings) out.emplace_back(account, &holding);
  }
  // Largest market value first. The sort is stable, so holdings of equal value keep the order of
  // their accounts and their order within an account.
  std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
    return a.second->marketValue > b.second->marketValue;
  });
  return out;
}

// Kept apart from build() so that retellDetails() can redo this text alone as time passes.
QString detailText(const InvestmentAccountRow& row, Timestamp now) {
  return row.institution + QStringLiteral(" · as of ") + SidebarModel::relativeTime(row.asOf, now);
}

// Reads nothing but its arguments, which lets refresh() run it off the main thread.
View build(const Ledger& ledger, std::string_view today, int days, Timestamp now) {
  View view;
  const std::vector<const Account*> invested = accounts(ledger);
  view.hasAccounts = !invested.empty();
  view.subtitle = invested.empty() ? "Brokerage, retirement and crypto accounts"
                                   : std::to_string(invested.size()) + " account" +
                                         (invested.size() == 1 ? "" : "s");
  view.total = total(ledger, AccountGroup::investments);

  for (const Account* account : invested) {
    const std::vector<DayBalance> series = accountSeries(ledger, account->id, days, today);
    const Decimal start = series.empty() ? account->balance : series.front().balance;
    // Summed over the listed accounts for the page's own change: a start of 1000 and a total of
    // 1100 give 100 and "10.0%".
    view.startTotal += start;

    InvestmentAccountRow row;
    row.accountID = qText(account->id);
    row.displayName = qText(account->shownName());
    row.name = qText(account->name);
    row.institution = qText(account->institution);
    row.asOf = account->balanceDate;
    row.detail = detailText(row, now);
    row.sparkline = sparklineSamples(series);
    // An account that ends level with its start takes the same colour as one that rose.
    row.sparklineColorIndex = account->balance < start ? 4 : 1;
    row.change = ChangeChipValue::make(account->balance - start, start);
    row.balance = qText(account->balance.toString());
    view.rows.push_back(std::move(row));
  }
  view.change = ChangeChipValue::make(view.total - view.startTotal, view.startTotal);

  // Reduces each net worth point to its investments part. A day without that group counts as zero
  // instead of being left out, so the chart keeps its days.
  for (NetWorthPoint& point : netWorthSeries(ledger, days, today)) {
    const auto found = point.byGroup.find(AccountGroup::investments);
    const Decimal amount = found == point.byGroup.end() ? Decimal() : found->second;
    view.series.push_back({std::move(point.day), amount, {{AccountGroup::investments, amount}}});
  }

  const auto positions = holdings(invested);
  for (std::size_t i = 0; i < positions.size(); ++i) {
    const auto& [account, holding] = positions[i];
    HoldingRow row;
    row.position = static_cast<int>(i);
    row.symbol = holding->symbol ? qText(*holding->symbol) : QStringLiteral("—");
    row.name = qText(holding->name);
    row.detail =
        qText(holding->shares ? sharesText(*holding, account->kind) + " · " + account->shownName()
                              : account->shownName());
    // A holding's change is measured against what it cost, not over the chosen range: bought for
    // 80 and worth 100, it shows "25.0%". Without a cost basis no change is set.
    if (holding->costBasis) {
      row.hasChange = true;
      row.change =
          ChangeChipValue::make(holding->marketValue - *holding->costBasis, *holding->costBasis);
    }
    row.marketValue = qText(holding->marketValue.toString());
    row.last = i + 1 == positions.size();
    view.holdings.push_back(std::move(row));
  }
  return view;
}

}  // namespace investmentsPage

InvestmentsModel::InvestmentsModel(QObject* parent)
    : InvestmentsModel(AppModel::shared(), parent) {}

InvestmentsModel::InvestmentsModel(AppModel* appModel, QObject* parent)
    : PageModel(parent, Computes::offMain), jobs_(this) {
  setAppModel(appModel);
}

void InvestmentsModel::follow(AppModel& model) {
  PageModel::follow(model);
  // A tick only makes the "as of" texts older, so it does not start a new build.
  followOn(&model, &AppModel::ticked, [this] { retellDetails(); });
}

QVariantList InvestmentsModel::rangeOptions() {
  QVariantList options;
  for (int days : {30, 90, 365, 730}) {
    options.append(
        QVariantMap{{QStringLiteral("value"), days},
                    {QStringLiteral("title"), qText(investmentsPage::rangeLabel(days))}});
  }
  return options;
}

void InvestmentsModel::setRange(int days) {
  // Choosing the current range again starts no job. `days` is not checked against rangeOptions().
  if (range_ == days) return;
  range_ = days;
  emit rangeChanged();
  // changeHeader() already names the new range here, while the figures stay those of the old one
  // until apply() runs.
  refresh();
}

QString InvestmentsModel::changeHeader() const {
  return qText(investmentsPage::rangeLabel(range_) + " change");
}

void InvestmentsModel::refresh() {
  const std::shared_ptr<const Ledger> ledger = readLedger();
  if (!ledger) return;
  // The time is read once, so the day that ends the series and the age texts come from the same
  // moment. It is copied into the job with the range, which may change while the job runs.
  const Timestamp now = this->now();
  jobs_.start([ledger, today = DayKey::from(now), days = range_,
               now] { return investmentsPage::build(*ledger, today, days, now); },
              [this](investmentsPage::View view) { apply(std::move(view)); });
}

void InvestmentsModel::apply(investmentsPage::View view) {
  // The new view is in place before anything is announced, because the getters read view_. The old
  // one is kept for the comparison below.
  const investmentsPage::View old = std::exchange(view_, std::move(view));
  // Passed without being moved from, since retellDetails() rewrites these rows later and the next
  // apply() compares against view_.
  accounts_.setRows(view_.rows);
  holdings_.setRows(view_.holdings);
  // Changes inside the rows are left to the list models; this covers the values outside them. The
  // number of holdings is included because positionsText() is made from it, and the first result
  // is announced even if it equals the empty view.
  if (!ready() || old.hasAccounts != view_.hasAccounts || old.subtitle != view_.subtitle ||
      old.total != view_.total || old.change != view_.change || old.series != view_.series ||
      old.holdings.size() != view_.holdings.size()) {
    series_ = NetWorthSeries(view_.series);
    emit pageChanged();
  }
  // Must follow the test above, which uses ready() to recognise the first result.
  setReady();
}

void InvestmentsModel::retellDetails() {
  const Timestamp now = this->now();
  // Rewritten in view_ itself, so the stored rows and the list stay the same. Before the first
  // apply() there are no rows and nothing happens to them.
  for (InvestmentAccountRow& row : view_.rows) row.detail = investmentsPage::detailText(row, now);
  accounts_.setRows(view_.rows);
}

QString InvestmentsModel::subtitle() const { return qText(view_.subtitle); }
QString InvestmentsModel::total() const { return qText(view_.total.toString()); }

QString InvestmentsModel::positionsText() const {
  const std::size_t count = view_.holdings.size();
  // No text at all for an empty list, instead of "0 positions".
  if (count == 0) return {};
  return QString::number(count) +
         (count == 1 ? QStringLiteral(" position") : QStringLiteral(" positions"));
}

}  // namespace vellamor
