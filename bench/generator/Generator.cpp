// The generator's set-up and the order of its parts.
#include "bench/generator/Generator.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <utility>

#include "kit/base/DayKey.h"

namespace vellamor::bench::generator {

// An unreadable day throws before anything is generated. A year counts as 365 days, and the added
// 1 makes the range from start_ to today_, both included, exactly years_ times 365 days long. now_
// is 18:30 today.
Generator::Generator(const GeneratorOptions& options) : options_(options), rng_(options.seed) {
  const auto today = DayKey::number(options.today);
  if (!today) throw std::invalid_argument("today is not a day key: " + options.today);
  today_ = *today;
  years_ = options.years > 0 ? options.years : defaultYears(options.transactions);
  start_ = today_ - years_ * 365 + 1;
  now_ = today_ * secondsPerDay + 18 * 3600 + 30 * 60;
}

// Usable once per object, since the results are moved out at the end. Paychecks follow fitCount()
// because they only fill in amounts of rows already counted.
GeneratedWorkspace Generator::run() {
  makeConnectionsAndAccounts();
  makeLocations();
  makeBills();
  makeIncome();
  makeFixedTransfers();
  makeExtraTransfers();
  makePurchases();
  makeFunding();
  fitCount();
  makePaychecks();
  finishTransactions();
  computeBalances();
  makeEdits();
  GeneratedWorkspace out;
  out.workspace = makeWorkspaceDocument();
  out.transactions = std::move(txs_);
  out.edits = std::move(edits_);
  out.balances = std::move(balances_);
  return out;
}

int Generator::defaultYears(std::size_t count) {
  if (count <= 3'000) return 1;
  if (count <= 30'000) return 3;
  if (count <= 300'000) return 5;
  return 8;
}

std::size_t Generator::accountCount(std::size_t count) {
  if (count <= 15'000) return 20;
  if (count <= 150'000) return 32;
  return 48;
}

// 0 gives start_ and 100 gives today_; over a span of 364 days, 50 gives start_ plus 182.
std::int64_t Generator::dayAtShare(int percent) const {
  return start_ + (today_ - start_) * percent / 100;
}

}  // namespace vellamor::bench::generator
