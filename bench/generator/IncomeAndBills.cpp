// Recurring bills and subscriptions, interest, dividends, contributions and paychecks.
#include "bench/generator/Generator.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vellamor::bench::generator {

// Recurring bills and subscriptions, with their price changes.
void Generator::makeBills() {
  const std::vector<std::size_t> cards = accountsOfKind(Kind::credit);
  for (const Bill& bill : bills) {
    std::size_t account = primary();
    // Card bills go to one of the first three cards at most; without any card they fall back to
    // the primary account.
    if (!bill.fromChecking && !cards.empty())
      account = cards[rng_.below(std::min<std::size_t>(cards.size(), 3))];
    // Clips the bill's span to the account's life, and a bill with nothing left is skipped.
    const std::int64_t first = std::max(dayAtShare(bill.startShare), accounts_[account].openDay);
    const std::int64_t last = std::min(dayAtShare(bill.endShare), accounts_[account].closeDay);
    if (first > last) continue;
    // Stays within 1 to 28, so the day exists in every month and dayInMonth() has nothing to
    // shorten.
    const auto anchor = static_cast<unsigned>(rng_.between(1, 28));
    std::vector<std::int64_t> days;
    switch (bill.cadence) {
      case Cadence::weekly:
      case Cadence::biweekly: {
        const std::int64_t step = bill.cadence == Cadence::weekly ? 7 : 14;
        // A random offset within the first period keeps bills of the same cadence from falling on
        // the same days.
        for (std::int64_t d = first + rng_.between(0, step - 1); d <= last; d += step)
          days.push_back(d);
        break;
      }
      case Cadence::monthly:
      case Cadence::quarterly:
      case Cadence::yearly: {
        const std::int64_t step = bill.cadence == Cadence::monthly     ? 1
                                  : bill.cadence == Cadence::quarterly ? 3
                                                                       : 12;
        // Quarterly and yearly bills start in a random month of their first period, while monthly
        // ones start at once.
        std::int64_t month =
            monthNumber(first) + (bill.cadence == Cadence::monthly ? 0 : rng_.between(0, step - 1));
        for (;; month += step) {
          const std::int64_t d = dayInMonth(month, anchor);
          if (d > last) break;
          // In the starting month the anchor day can lie before the bill's first day; that date is
          // skipped and the walk goes on.
          if (d >= first) days.push_back(d);
        }
        break;
      }
    }
    const std::int64_t firstMonth = monthNumber(first);
    for (const std::int64_t d : days) {
      std::int64_t cents = bill.cents;
      if (bill.raiseEveryMonths > 0) {
        // Counts whole raise intervals since the first month. With a raise of 5% every 12 months,
        // a charge 25 months in has had two: 1,000 becomes 1,050 and then 1,102, truncated each
        // time.
        const std::int64_t raises = (monthNumber(d) - firstMonth) / bill.raiseEveryMonths;
        for (std::int64_t r = 0; r < raises; ++r) cents = cents * (100 + bill.raisePercent) / 100;
        // Whole-dollar prices and those up to $5 stay as they are; 1,102 becomes 1,199.
        if (cents % 100 != 0 && cents > 500) cents = cents / 100 * 100 + 99;  // $x.99 pricing
      }
      // Comes after the raises, so the variation of one charge does not carry over into the next.
      if (bill.spread > 0) cents = amountAround(rng_, cents, bill.spread);
      // A bank posts the occasional charge a day late.
      const std::int64_t day = std::min(d + (rng_.chance(1500) ? 1 : 0), today_);
      add(account, day, -cents, bill.description, {bill.category, Role::bill}, bill.mcc,
          bill.plaidCategory);
    }
  }
}

// Interest, dividends and retirement contributions (paychecks come last, once the
// household's spending is known).
void Generator::makeIncome() {
  for (const std::size_t s : accountsOfKind(Kind::savings)) {
    for (std::int64_t m = monthNumber(accounts_[s].openDay);
         m <= monthNumber(accounts_[s].closeDay); ++m) {
      const std::int64_t d = lastDayOfMonth(m);
      // Skips a month whose end has not come yet, and any end before the account opened.
      if (d > today_ || d < accounts_[s].openDay) continue;
      add(s, d, rng_.between(180, 9500), "INTEREST PAID", {"income", Role::income}, 0,
          "INCOME_INTEREST_EARNED");
    }
  }
  const std::vector<std::size_t> investments = accountsOfKind(Kind::investment);
  for (std::size_t k = 0; k < investments.size(); ++k) {
    const std::size_t a = investments[k];
    const HoldingDef& fund = funds[k % 5];
    for (std::int64_t m = monthNumber(accounts_[a].openDay); m <= monthNumber(today_); ++m) {
      // Months count from 0 within the year, so a remainder of 2 picks March, June, September and
      // December.
      if ((m % 3) != 2) continue;
      const std::int64_t d = dayInMonth(m, 28);
      if (d > today_ || d < accounts_[a].openDay) continue;
      const std::int64_t cents = rng_.between(2000, 90000);
      const std::string symbol = fund.symbol ? fund.symbol : "FUND";
      add(a, d, cents, "DIVIDEND RECEIVED " + symbol, {"investment-income", Role::income}, 0,
          "INCOME_DIVIDENDS");
      // The reinvestment takes out exactly what the dividend brought in, so the pair adds up to
      // zero.
      add(a, d, -cents, "REINVESTMENT " + symbol, {"other", Role::income}, 0,
          "TRANSFER_OUT_INVESTMENT_AND_RETIREMENT_FUNDS");
    }
    if (k == 0) {
      // The 401(k): contributions with every paycheck.
      for (std::int64_t d = firstFriday(accounts_[a].openDay); d <= today_; d += 14) {
        add(a, d, rng_.between(80000, 95000), "CONTRIBUTION EMPLOYEE PRE-TAX",
            {"transfer", Role::income});
        add(a, d, 38500, "CONTRIBUTION EMPLOYER MATCH", {"income", Role::income});
      }
    }
  }
  // Two earners: one paid every other Friday, one twice a month on the business day
  // before the 15th and the month's end. Amounts are set once spending is known.
  for (std::int64_t d = firstFriday(start_); d <= today_; d += 14) {
    // Paychecks are added with amount 0 so that they count toward the number of transactions;
    // makePaychecks() recognises them by role and uses the earner number to set the amount.
    add(primary(), d, 0, "ACME CORP DIRECT DEP PPD ID: 9111111101", {"income", Role::paycheck, 1},
        0, "INCOME_WAGES");
  }
  for (std::int64_t m = monthNumber(start_); m <= monthNumber(today_); ++m) {
    for (const unsigned dom : {15u, 31u}) {
      // The 31 becomes the month's last day, and a weekend date moves back to Friday: a 15th on a
      // Sunday pays on the 13th.
      std::int64_t d = dayInMonth(m, dom);
      while (weekday(d) == 0 || weekday(d) == 6) --d;
      if (d >= start_ && d <= today_) {
        add(primary(), d, 0, "GUSTO PAY 123456 DIRECT DEP", {"income", Role::paycheck, 2}, 0,
            "INCOME_WAGES");
      }
    }
  }
  // A yearly tax refund, and the odd reimbursement from work.
  for (std::int64_t y = civilFromDays(start_).year; y <= civilFromDays(today_).year; ++y) {
    const std::int64_t d = daysFromCivil(y, 4, static_cast<unsigned>(rng_.between(2, 28)));
    // The first and last calendar years may be covered in part, so a refund date outside the range
    // is dropped.
    if (d < start_ || d > today_) continue;
    add(primary(), d, rng_.between(40000, 310000), "IRS TREAS 310 TAX REF",
        {"income", Role::income}, 0, "INCOME_TAX_REFUND");
  }
  for (std::int64_t m = monthNumber(start_); m <= monthNumber(today_); ++m) {
    if (!rng_.chance(3500)) continue;
    const std::int64_t d = dayInMonth(m, static_cast<unsigned>(rng_.between(1, 28)));
    if (d < start_ || d > today_) continue;
    add(primary(), d, rng_.between(2500, 60000), "ACME CORP EXPENSE REIMB PPD ID: 9111111101",
        {"reimbursements", Role::income});
  }
}

// Returns from itself when that is already a Friday.
std::int64_t Generator::firstFriday(std::int64_t from) const {
  std::int64_t d = from;
  while (weekday(d) != 5) ++d;
  return d;
}

// The pay covers what leaves the primary account, with a little to spare, and rises
// by 3% every year; the first earner brings 58% of it.
void Generator::makePaychecks() {
  // A signed sum over the primary account. The paychecks are still 0 at this point, so it shows
  // what the household lacks without them; other income has already reduced it.
  std::int64_t out = 0;
  for (std::size_t i = 0; i < txs_.size(); ++i) {
    if (txAccount_[i] == primary()) out += txs_[i].cents;
  }
  // Adds 3% to the shortfall: a sum of -20,000,000 asks for 20,600,000 cents. The floor of $50,000
  // also covers an account that already comes out ahead.
  const std::int64_t need = std::max<std::int64_t>(-out * 103 / 100, 5'000'000);
  const std::int64_t startYear = civilFromDays(start_).year;
  // A percentage by calendar year: 100 in the first, 103 in the second, 106 in the third, so
  // raises are linear and do not compound.
  auto factor = [&](std::int64_t d) { return 100 + 3 * (civilFromDays(d).year - startYear); };
  std::int64_t weight[3] = {0, 0, 0};
  for (std::size_t i = 0; i < txs_.size(); ++i) {
    // Sums each earner's factors over all their paydays, so paydays in later years weigh more.
    if (meta_[i].role == Role::paycheck) weight[meta_[i].earner] += factor(txs_[i].day);
  }
  // Spreads an earner's share over the weights: 26 paydays at factor 100 weigh 2,600, so a need of
  // 20,600,000 gives 459,538 cents each, about 58% in total. An earner without paydays has weight
  // 0 and is kept out of the division.
  const std::int64_t base[3] = {0, weight[1] > 0 ? need * 58 / weight[1] : 0,
                                weight[2] > 0 ? need * 42 / weight[2] : 0};
  for (std::size_t i = 0; i < txs_.size(); ++i) {
    if (meta_[i].role != Role::paycheck) continue;
    const std::int32_t earner = meta_[i].earner;
    // Scales the base by the same factor that went into the weight; a different one would make the
    // total miss the need.
    std::int64_t cents = base[earner] * factor(txs_[i].day) / 100;
    // At most $15 either way, small beside the 3% margin; the second earner's pay changes only
    // with the year.
    if (earner == 1) cents += rng_.between(-1500, 1500);  // overtime and withholding changes
    txs_[i].cents = cents;
  }
}

}  // namespace vellamor::bench::generator
