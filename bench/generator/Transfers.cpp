// Moves between the household's own accounts: savings, loan payments, ad-hoc moves and
// the monthly funding of cards and secondary accounts.
#include "bench/generator/Generator.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vellamor::bench::generator {

// Both sides of a move between two of the household's accounts, 0 to 4 days apart.
void Generator::transfer(std::size_t from, std::size_t to, std::int64_t day, std::int64_t cents,
                         std::string outText, std::string inText, Role role,
                         const char* outCategory, const char* inCategory) {
  // Capped at today, so a move made yesterday with a draw of 3 arrives today rather than in the
  // future.
  const std::int64_t inDay = std::min(day + rng_.between(0, 4), today_);
  // cents must be positive: the same amount leaves one account and enters the other, so the two
  // rows sum to zero.
  add(from, day, -cents, std::move(outText), {"transfer", role}, 0, outCategory);
  add(to, inDay, cents, std::move(inText), {"transfer", role}, 0, inCategory);
}

std::string Generator::ref() { return rng_.alnum(10, false); }

// Walks each account month by month and writes both sides of every move through transfer(). Loan
// opening balances are also set here, since they must match the payments that follow.
void Generator::makeFixedTransfers() {
  const AccountState& p = accounts_[primary()];
  // Savings every month.
  for (const std::size_t s : accountsOfKind(Kind::savings)) {
    // 200.00 to 1,500.00 a month, fixed for the account along with the day of the month.
    const std::int64_t monthly = rng_.between(2, 15) * 10000;
    const auto day = static_cast<unsigned>(rng_.between(1, 10));
    for (std::int64_t m = monthNumber(accounts_[s].openDay);
         m <= monthNumber(accounts_[s].closeDay); ++m) {
      const std::int64_t d = dayInMonth(m, day);
      // Skips instead of stopping, because the first month's day can fall before the opening: an
      // account opened on the 8th with day 5 starts the next month.
      if (d < accounts_[s].openDay || d > today_) continue;
      // Drawn once and put in both texts, so the two sides carry the same number.
      const std::string r = ref();
      transfer(primary(), s, d, monthly,
               "ONLINE TRANSFER TO SAV ..." + accounts_[s].last4 + " TRANSACTION#: " + r,
               "ONLINE TRANSFER FROM CHK ..." + p.last4 + " TRANSACTION#: " + r, Role::transfer);
    }
  }
  // Loans until they are paid off.
  for (const std::size_t l : accountsOfKind(Kind::loan)) {
    const std::string name = accounts_[l].tmpl->name;
    std::int64_t owed = name == "Home Mortgage"  ? 52'000'000
                        : name == "Auto Loan"    ? 3'200'000
                        : name == "Student Loan" ? 3'800'000
                                                 : 1'500'000;
    const std::int64_t payment = name == "Home Mortgage"  ? 285'000
                                 : name == "Auto Loan"    ? 54'000
                                 : name == "Student Loan" ? 38'000
                                                          : 60'000;
    // Debt is a negative balance, recorded before the loop below reduces owed; the positive
    // payments then bring it towards zero.
    opening_[l] = -owed;
    const std::string outText = name == "Home Mortgage"  ? "WELLS FARGO HOME MTG AUTO PAY"
                                : name == "Auto Loan"    ? "CAPITAL ONE AUTO PMT"
                                : name == "Student Loan" ? "NELNET STUDENT LOAN PYMT"
                                                         : "WF HELOC PAYMENT";
    for (std::int64_t m = monthNumber(accounts_[l].openDay) + 1;
         m <= monthNumber(today_) && owed > 0; ++m) {
      const std::int64_t d = dayInMonth(m, 1);
      if (d > today_) break;
      // The last payment is only what remains. An auto loan of 3,200,000 cents takes 59 payments
      // of 54,000 and a final one of 14,000.
      const std::int64_t cents = std::min(payment, owed);
      owed -= cents;
      transfer(primary(), l, d, cents, outText, "PAYMENT RECEIVED - THANK YOU", Role::transfer,
               "LOAN_PAYMENTS_MORTGAGE_PAYMENT", "LOAN_PAYMENTS_MORTGAGE_PAYMENT");
    }
  }
  // Investing every month (not the 401(k), which is fed by payroll).
  const std::vector<std::size_t> investments = accountsOfKind(Kind::investment);
  // Starting at 1 passes over the first investment account, so the one fed by payroll has to come
  // first in the list. With one account or none, nothing happens.
  for (std::size_t k = 1; k < investments.size(); ++k) {
    const std::size_t a = investments[k];
    const std::int64_t monthly = rng_.between(2, 20) * 5000;
    for (std::int64_t m = monthNumber(accounts_[a].openDay) + 1; m <= monthNumber(today_); ++m) {
      const std::int64_t d = dayInMonth(m, 15);
      if (d > today_) break;
      transfer(primary(), a, d, monthly, "FID BKG SVC LLC MONEYLINE " + ref(),
               "ELECTRONIC FUNDS TRANSFER RECEIVED", Role::transfer);
    }
  }
  for (const std::size_t c : accountsOfKind(Kind::crypto)) {
    for (std::int64_t m = monthNumber(accounts_[c].openDay) + 1; m <= monthNumber(today_); ++m) {
      // Decided afresh each month, so some months have no deposit.
      if (!rng_.chance(6000)) continue;
      // Days up to 28 exist in every month.
      const std::int64_t d = dayInMonth(m, static_cast<unsigned>(rng_.between(1, 28)));
      if (d > today_) break;
      transfer(primary(), c, d, rng_.between(2, 20) * 2500, "COINBASE INC. 8889087930 CA",
               "Deposit from " + std::string(accounts_[primary()].tmpl->institution),
               Role::transfer);
    }
  }
}

// About 1.5% of the transactions: ad-hoc moves between cash accounts, both ways.
void Generator::makeExtraTransfers() {
  std::vector<std::size_t> cash;
  // Account 0 is never offered as the other side of a move.
  for (std::size_t i = 1; i < accounts_.size(); ++i) {
    const Kind k = accounts_[i].tmpl->kind;
    if (k == Kind::savings || k == Kind::checking) cash.push_back(i);
  }
  if (cash.empty()) return;
  // Each pair adds two rows, so the 15 in 1000 is halved: 10,000 transactions give 75 pairs, which
  // is 150 rows.
  const std::size_t pairs = options_.transactions * 15 / 2000;
  for (std::size_t i = 0; i < pairs; ++i) {
    const std::size_t other = rng_.pick(cash);
    const std::int64_t lo = std::max(accounts_[other].openDay, start_);
    const std::int64_t hi = std::min(accounts_[other].closeDay, today_);
    // The account was not open during the history, so this pair is given up and not replaced.
    if (lo > hi) continue;
    const std::int64_t d = rng_.between(lo, hi);
    // 100.00 to 3,000.00 in steps of 25.00.
    const std::int64_t cents = rng_.between(4, 120) * 2500;
    const std::string r = ref();
    const std::string mine = accounts_[primary()].last4;
    const std::string theirs = accounts_[other].last4;
    const char* otherKind = accounts_[other].tmpl->kind == Kind::savings ? "SAV" : "CHK";
    if (rng_.chance(6000)) {
      transfer(primary(), other, d, cents,
               std::string("ONLINE TRANSFER TO ") + otherKind + " ..." + theirs + " REF #IB0" + r,
               "ONLINE TRANSFER FROM CHK ..." + mine + " REF #IB0" + r, Role::transfer);
    } else {
      transfer(other, primary(), d, cents, "ONLINE TRANSFER TO CHK ..." + mine + " REF #IB0" + r,
               std::string("ONLINE TRANSFER FROM ") + otherKind + " ..." + theirs + " REF #IB0" + r,
               Role::transfer);
    }
  }
}

// An upper bound on the rows makeFunding adds: two for each month a funded account is open, both
// end months included. Open over 12 months, it reserves 24 rows, though makeFunding starts a month
// later and writes at most 22, fewer when a month owes nothing.
std::size_t Generator::reservedFunding() const {
  std::size_t count = 0;
  for (const AccountState& a : accounts_) {
    if (a.funded)
      count += 2 * static_cast<std::size_t>(monthNumber(std::min(a.closeDay, today_)) -
                                            monthNumber(a.openDay) + 1);
  }
  return count;
}

// Card statements paid in full each month and secondary checking accounts topped up, from
// the primary checking account.
void Generator::makeFunding() {
  std::unordered_map<std::size_t, std::vector<std::int64_t>> spentByMonth;  // account → per month
  const std::int64_t firstMonth = monthNumber(start_);
  const std::int64_t months = monthNumber(today_) - firstMonth + 1;
  for (std::size_t a = 0; a < accounts_.size(); ++a) {
    // Only funded accounts get an entry, so a missing key below means the account needs no
    // funding. There is one slot per month from start_ to today_.
    if (accounts_[a].funded) spentByMonth[a].assign(static_cast<std::size_t>(months), 0);
  }
  for (std::size_t i = 0; i < txs_.size(); ++i) {
    const auto it = spentByMonth.find(txAccount_[i]);
    if (it == spentByMonth.end()) continue;
    // Subtracting turns debits into spending and lets refunds lower it: -4000 and +1000 leave
    // 3000. Every row must already be in txs_ and dated between start_ and today_, or its spending
    // is missed or the index falls outside the vector. The funding rows added later are not
    // counted.
    it->second[static_cast<std::size_t>(monthNumber(txs_[i].day) - firstMonth)] -= txs_[i].cents;
  }
  static const std::unordered_map<std::string, std::pair<const char*, const char*>> payTexts = {
      {"Chase", {"CHASE CREDIT CRD AUTOPAY PPD ID: 4760039224", "AUTOMATIC PAYMENT - THANK YOU"}},
      {"Apple", {"APPLECARD GSBANK PAYMENT", "ACH DEPOSIT INTERNET TRANSFER"}},
      {"American Express", {"AMEX EPAYMENT ACH PMT", "ONLINE PAYMENT - THANK YOU"}},
      {"Citibank", {"CITI AUTOPAY PAYMENT", "AUTOPAY AUTO-PMT"}},
      {"Capital One", {"CAPITAL ONE MOBILE PMT", "CAPITAL ONE MOBILE PYMT"}},
      {"Discover", {"DISCOVER E-PAYMENT", "INTERNET PAYMENT - THANK YOU"}},
  };
  // Walk the accounts in order so that the files do not depend on hash order.
  for (std::size_t a = 0; a < accounts_.size(); ++a) {
    const auto it = spentByMonth.find(a);
    if (it == spentByMonth.end()) continue;
    const AccountState& acct = accounts_[a];
    const bool card = acct.tmpl->kind == Kind::credit;
    const auto payDay = static_cast<unsigned>(rng_.between(3, 25));
    // Zero or negative: credit left when refunds outweigh spending.
    std::int64_t carried = 0;
    // Each payment settles the month before it, so the first falls in the month after opening.
    for (std::int64_t m = monthNumber(acct.openDay) + 1;
         m <= monthNumber(std::min(acct.closeDay, today_)); ++m) {
      const std::int64_t d = dayInMonth(m, payDay);
      if (d > today_ || d > acct.closeDay) break;
      const std::int64_t owed = it->second[static_cast<std::size_t>(m - 1 - firstMonth)] + carried;
      // Nothing is paid, and the credit moves on: -2000 one month and 5000 the next lead to a
      // payment of 3000.
      if (owed <= 0) {
        carried = owed;
        continue;
      }
      carried = 0;
      std::int64_t cents = owed;
      // Always rounds up past the amount owed: 23,450 becomes 30,000, and an exact 20,000 also
      // becomes 30,000. The excess is not carried into the next month.
      if (!card) cents = (owed / 10000 + 1) * 10000;  // topped up in round hundreds
      if (card) {
        const auto text = payTexts.find(acct.tmpl->institution);
        // An institution missing from the table gets general wording, and the card's last four
        // digits are then added to the outgoing text.
        const char* outText = text != payTexts.end() ? text->second.first : "ONLINE PAYMENT TO CRD";
        const char* inText = text != payTexts.end() ? text->second.second : "PAYMENT THANK YOU";
        transfer(primary(), a, d, cents,
                 std::string(outText) + (text != payTexts.end() ? "" : " " + acct.last4), inText,
                 Role::funding, "LOAN_PAYMENTS_CREDIT_CARD_PAYMENT",
                 "LOAN_PAYMENTS_CREDIT_CARD_PAYMENT");
      } else {
        const std::string r = ref();
        transfer(primary(), a, d, cents,
                 "ONLINE TRANSFER TO CHK ..." + acct.last4 + " REF #IB0" + r,
                 "ONLINE TRANSFER FROM CHK ..." + accounts_[primary()].last4 + " REF #IB0" + r,
                 Role::funding);
      }
    }
  }
}

}  // namespace vellamor::bench::generator
