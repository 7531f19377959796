// The thirteen reading tools. Each answers from the ledger the dispatcher just built and
// never writes.
#include <algorithm>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "kit/base/Cores.h"
#include "kit/base/DayKey.h"
#include "kit/base/VellamorError.h"
#include "kit/ledger/BudgetSuggestions.h"
#include "kit/ledger/Budgets.h"
#include "kit/ledger/CashFlow.h"
#include "kit/ledger/CategorySuggestions.h"
#include "kit/ledger/Flags.h"
#include "kit/ledger/NetWorth.h"
#include "kit/ledger/Recap.h"
#include "kit/ledger/Recurring.h"
#include "kit/ledger/Refunds.h"
#include "kit/ledger/Search.h"
#include "kit/ledger/SmartBudgetPlan.h"
#include "kit/ledger/Spending.h"
#include "kit/mcp/ToolArguments.h"
#include "kit/mcp/ToolBodies.h"
#include "kit/mcp/ToolResults.h"
#include "kit/model/Money.h"

namespace vellamor::mcp {

namespace {

// Transaction objects of the first `limit` entries.
Json transactionList(std::span<const LedgerEntry* const> entries, std::int64_t limit,
                     const Workspace& workspace) {
  const std::size_t count = std::min(entries.size(), static_cast<std::size_t>(limit));
  Json::Array items;
  items.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    items.push_back(transactionJSON(*entries[i], workspace));
  }
  return Json(std::move(items));
}

}  // namespace

Json getStatus(const ToolCall& call) {
  const Ledger& ledger = call.ledger;
  const Workspace& workspace = call.workspace();
  Json::Array connections;
  for (const Connection& connection : workspace.connections) {
    connections.push_back(connectionJSON(connection));
  }
  const auto& lastSync = workspace.settings.lastSyncAt;
  return Json(Json::Object{
      {"connections", Json(std::move(connections))},
      {"accounts", visibleAccounts(ledger).size()},
      {"transactions", ledger.entries().size()},
      {"review_queue", reviewCount(ledger)},
      {"net_worth", money(netWorth(ledger))},
      {"last_sync_at", lastSync ? Json::timestamp(*lastSync) : Json()},
      {"agents_can_write", workspace.settings.agentsCanWrite},
      {"read_only_banking", true},
  });
}

Json listAccounts(const ToolCall& call) {
  Json::Array accounts;
  for (const Account* account : visibleAccounts(call.ledger)) {
    accounts.push_back(accountJSON(*account));
  }
  return Json(Json::Object{{"accounts", Json(std::move(accounts))}});
}

Json getNetWorth(const ToolCall& call) {
  const Ledger& ledger = call.ledger;
  const std::int64_t days = integerArgument("days", call.arguments, 90, maxDays);
  Json::Object byGroup;
  for (const AccountGroup group : allCases<AccountGroup>()) {
    byGroup.emplace_back(std::string(rawValue(group)), money(total(ledger, group)));
  }
  Json::Array series;
  for (const NetWorthPoint& point : netWorthSeries(ledger, days, call.today)) {
    series.emplace_back(Json::Object{{"day", Json(point.day)}, {"total", money(point.total)}});
  }
  return Json(Json::Object{
      {"net_worth", money(netWorth(ledger))},
      {"assets", money(assets(ledger))},
      {"debts", money(debts(ledger))},
      {"by_group", Json(std::move(byGroup))},
      {"series", Json(std::move(series))},
  });
}

Json listTransactions(const ToolCall& call) {
  const Json& arguments = call.arguments;
  SearchFilter filter;
  filter.categoryID = stringArgument("category_id", arguments);
  filter.accountID = stringArgument("account_id", arguments);
  filter.from = stringArgument("from", arguments);
  filter.to = stringArgument("to", arguments);
  filter.tag = stringArgument("tag", arguments);
  filter.unreviewedOnly = booleanArgument("unreviewed_only", arguments, false);
  const std::string query = stringArgument("query", arguments).value_or("");
  const std::vector<const LedgerEntry*> matches = search(call.ledger, query, filter);
  return Json(Json::Object{
      {"count", matches.size()},
      {"transactions", transactionList(matches, call.limit, call.workspace())},
  });
}

Json getSpending(const ToolCall& call) {
  const std::string month = monthArgument(call.arguments, call.month);
  Decimal total;
  Json::Array categories;
  for (const SpendingRow& row : spending(call.ledger, month)) {
    total += row.amount;
    categories.push_back(spendingJSON(row, call.workspace()));
  }
  return Json(Json::Object{
      {"month", Json(month)},
      {"total", money(total)},
      {"income", money(income(call.ledger, month))},
      {"categories", Json(std::move(categories))},
  });
}

Json listCategories(const ToolCall& call) {
  Json::Array groups;
  for (const CategoryGroup& group : call.workspace().groups) {
    groups.push_back(groupJSON(group, call.workspace()));
  }
  return Json(Json::Object{{"groups", Json(std::move(groups))}});
}

Json listRules(const ToolCall& call) {
  Json::Array rules;
  for (const Rule& rule : call.workspace().rules) rules.push_back(ruleJSON(rule));
  return Json(Json::Object{{"rules", Json(std::move(rules))}});
}

Json listBudgets(const ToolCall& call) {
  const std::string month = monthArgument(call.arguments, call.month);
  Json::Array budgets;
  for (const BudgetStatus& status : budgetStatus(call.ledger, month, call.today)) {
    budgets.push_back(budgetJSON(status, call.ledger));
  }
  Json::Array suggestions;
  for (const BudgetSuggestion& suggestion : budgetSuggestions(call.ledger, call.today)) {
    suggestions.emplace_back(Json::Object{
        {"category_id", Json(suggestion.categoryID)},
        {"amount", money(suggestion.amount)},
        {"typical_month", money(suggestion.typical)},
        {"reason", Json(suggestion.reason)},
    });
  }
  return Json(Json::Object{
      {"month", Json(month)},
      {"budgets", Json(std::move(budgets))},
      {"suggestions", Json(std::move(suggestions))},
  });
}

Json getSmartBudgetPlan(const ToolCall& call) {
  const SmartBudgetPlan plan =
      smartBudgetPlan(call.ledger, savingsRateArgument(call.arguments), call.today);
  Json::Array budgets;
  for (const SmartBudgetPlan::Item& item : plan.items) budgets.push_back(planItemJSON(item));
  return Json(Json::Object{
      {"months", Json(static_cast<long long>(plan.months))},
      {"typical_income", money(plan.income)},
      {"typical_spending", money(plan.typicalSpending)},
      {"savings_rate", plan.savingsRate},
      {"savings_goal", Json(plan.savingsGoal())},
      {"plan_total", money(plan.total())},
      {"left_over", money(plan.leftOver())},
      {"summary", Json(plan.summary())},
      {"budgets", Json(std::move(budgets))},
  });
}

Json listRecurring(const ToolCall& call) {
  Json::Array recurring;
  for (const RecurringItem& item : vellamor::recurring(call.ledger, call.today)) {
    recurring.push_back(recurringJSON(item));
  }
  return Json(Json::Object{{"recurring", Json(std::move(recurring))}});
}

Json getCashFlow(const ToolCall& call) {
  const std::int64_t count = integerArgument("months", call.arguments, 12, maxMonths);
  const std::vector<CashFlowMonth> months = cashFlow(call.ledger, count, call.month);
  Json::Array listed;
  for (const CashFlowMonth& month : months) listed.push_back(cashFlowJSON(month));
  const CashFlowAverages average = cashFlowAverages(months);
  return Json(Json::Object{
      {"months", Json(std::move(listed))},
      {"average", Json(Json::Object{
                      {"income", money(average.income)},
                      {"spend", money(average.spend)},
                      {"net", money(average.net)},
                      {"savings_rate", average.savingsRate ? rate(*average.savingsRate) : Json()},
                  })},
  });
}

namespace {

// get_insights' questions, answered side by side; each part's records go to `form` (on the
// thread that answered it; the flags once their shares are joined), which keeps them as a
// tree or as text.
template <class Form>
void answerInsights(const ToolCall& call, Form& form) {
  const Ledger& ledger = call.ledger;
  // The flags' whole-ledger pass first, on every core the call may use; then the questions,
  // which share nothing but the ledger, each answered into its own part, the longest first.
  const std::size_t cores = usableCores();
  const std::size_t finderThreads = call.threads > 1 ? std::max(call.threads, cores) : 1;
  // A short ledger is read in few stretches and leaves cores idle meanwhile: the recap and
  // the suggestions, which don't need the flags' pass, then run beside it on two of them.
  const std::size_t finderUsed = FlagFinder::threadsUsed(ledger, finderThreads);
  bool beside = call.threads > 1 && finderUsed + 2 <= cores;
  // The recap's walk and the suggestions' pass, the longest questions, read in stretches on
  // threads of their own only where cores are left over: with none they would just take
  // turns with the other questions.
  const std::size_t walkThreads = beside ? std::max<std::size_t>((cores - finderUsed) / 2, 1)
                                  : cores > call.threads ? cores - call.threads + 1
                                                         : 1;
  std::optional<FlagFinder> finder;
  const std::function<void()> questions[] = {
      [&] {
        const std::string lastMonth = MonthKey::adding(-1, call.month);
        const std::optional<Recap> found =
            vellamor::recap(ledger, lastMonth, call.today, walkThreads);
        form.recap(found ? std::optional<std::string>(found->facts()) : std::nullopt);
      },
      [&] { form.refunds(refundMatches(ledger, call.today, finder->groups()), ledger); },
      [&] { form.suggestions(ledger, walkThreads); },
  };
  // Failures are reported as if every job had run in one list: the questions in order, then
  // the flags' shares.
  std::exception_ptr failures[std::size(questions) + 1];
  const auto ask = [&](std::size_t question) {
    try {
      questions[question]();
    } catch (...) {
      failures[question] = std::current_exception();
    }
  };
  // Joined before the finder's failure leaves, since it answers into `form`.
  std::jthread besideQuestions;
  if (beside) {
    try {
      besideQuestions = std::jthread([&] {
        try {
          runJobs(2, 2, [&](std::size_t job) { ask(job == 0 ? 0 : 2); });
        } catch (...) {
          failures[0] = std::current_exception();  // no room to start: neither question ran
        }
      });
    } catch (const std::system_error&) {
      beside = false;  // no thread to be had: they run with the others
    }
  }
  finder.emplace(ledger, finderThreads);
  // The flags' merchants in shares, after the other questions, so that threads done with
  // those take them up.
  FlagFinder::Pieces flagPieces =
      finder->pieces(45, call.today, call.threads > 1 ? 2 * call.threads : 1);
  const std::vector<std::size_t> asked =
      beside ? std::vector<std::size_t>{1} : std::vector<std::size_t>{0, 1, 2};
  try {
    runJobs(asked.size() + flagPieces.size(), call.threads, [&](std::size_t job) {
      if (job < asked.size()) {
        ask(asked[job]);
      } else {
        flagPieces.run(job - asked.size());
      }
    });
  } catch (...) {
    failures[std::size(questions)] = std::current_exception();
  }
  if (besideQuestions.joinable()) besideQuestions.join();
  for (const std::exception_ptr& failure : failures) {
    if (failure) std::rethrow_exception(failure);
  }
  form.flags(flagPieces.flags());
}

struct InsightsTree {
  Json flagList;
  Json refundList;
  Json suggestionList;
  Json recapText;

  void flags(const std::vector<Flag>& found) { flagList = flagsJSON(found); }
  void refunds(const std::vector<RefundMatch>& found, const Ledger& ledger) {
    Json::Array matches;
    for (const RefundMatch& match : found) matches.push_back(refundJSON(match, ledger));
    refundList = Json(std::move(matches));
  }
  void suggestions(const Ledger& ledger, std::size_t) {
    suggestionList = suggestionsJSON(historySuggestions(ledger));
  }
  void recap(std::optional<std::string> facts) {
    if (facts) recapText = Json(std::move(*facts));
  }
};

struct InsightsText {
  std::string flagList;
  std::string refundList;
  std::string suggestionList;
  std::string recapText = "null";

  void flags(const std::vector<Flag>& found) { writeFlags(flagList, found); }
  void refunds(const std::vector<RefundMatch>& found, const Ledger& ledger) {
    writeRefunds(refundList, found, ledger);
  }
  void suggestions(const Ledger& ledger, std::size_t threads) {
    // Straight from the ledger, never copied into records. The entries of one name share
    // their category and reason (the same strings): that part of their text is written once,
    // and the list is measured before it is put together.
    std::unordered_map<const std::string*, std::string> starts;
    std::vector<std::pair<const std::string*, const std::string*>> items;  // start, id
    forEachHistorySuggestion(
        ledger,
        [&](const LedgerEntry& entry, const std::string& categoryID, const std::string& reason) {
          const auto [start, added] = starts.try_emplace(&reason);
          if (added) writeSuggestionStart(start->second, categoryID, reason);
          items.emplace_back(&start->second, &entry.id());
        },
        threads);
    std::size_t size = 2;
    for (const auto& [start, id] : items) size += start->size() + id->size() + 4;
    suggestionList.reserve(size);
    suggestionList.push_back('[');
    for (const auto& [start, id] : items) {
      if (suggestionList.size() > 1) suggestionList.push_back(',');
      suggestionList += *start;
      writeSuggestionEnd(suggestionList, *id);
    }
    suggestionList.push_back(']');
  }
  void recap(const std::optional<std::string>& facts) {
    if (!facts) return;
    recapText.clear();
    Json::appendString(recapText, *facts);
  }
};

}  // namespace

Json getInsights(const ToolCall& call) {
  InsightsTree parts;
  answerInsights(call, parts);
  Json::Object members;
  members.emplace_back("category_suggestions", std::move(parts.suggestionList));
  members.emplace_back("flags", std::move(parts.flagList));
  members.emplace_back("last_month_recap", std::move(parts.recapText));
  members.emplace_back("refund_matches", std::move(parts.refundList));
  return Json(std::move(members));
}

std::string writeInsights(const ToolCall& call) {
  InsightsText parts;
  answerInsights(call, parts);
  std::string text;
  text.reserve(parts.suggestionList.size() + parts.flagList.size() + parts.recapText.size() +
               parts.refundList.size() + 96);
  text += R"({"category_suggestions":)";
  text += parts.suggestionList;
  text += R"(,"flags":)";
  text += parts.flagList;
  text += R"(,"last_month_recap":)";
  text += parts.recapText;
  text += R"(,"refund_matches":)";
  text += parts.refundList;
  text += '}';
  return text;
}

void prepareInsights() {
  // The first text in each format builds its formatter (ICU's locale and currency data):
  // the flags' amounts with cents, the recap's whole dollars.
  try {
    (void)Money::format(Decimal(), true, false, "USD");
    (void)Money::format(Decimal(), false, false, "USD");
  } catch (const std::exception&) {
    // Only a head start: the sentences make their formats themselves.
  }
}

Json getReviewQueue(const ToolCall& call) {
  const std::vector<const LedgerEntry*> queue = prioritizedReviewQueue(call.ledger, call.today);
  return Json(Json::Object{
      {"count", queue.size()},
      {"transactions", transactionList(queue, call.limit, call.workspace())},
  });
}

}  // namespace vellamor::mcp
