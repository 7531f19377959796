// The bookkeeping tools, sync_now and the agent log. They run after the write gate; checks
// (known transaction, known category) are made against the ledger the dispatcher loaded,
// while every save is a read-modify-write of the file's current content, so a change the
// window saved in between is kept.
#include <exception>
#include <optional>
#include <unordered_set>

#include "kit/base/DayKey.h"
#include "kit/base/Identifier.h"
#include "kit/base/Timestamp.h"
#include "kit/base/VellamorError.h"
#include "kit/ledger/SmartBudgetPlan.h"
#include "kit/mcp/ToolArguments.h"
#include "kit/mcp/ToolBodies.h"
#include "kit/mcp/ToolResults.h"
#include "kit/model/Money.h"
#include "kit/store/WorkspaceStore.h"

namespace vellamor::mcp {

namespace {

// "1 transaction", "2 transactions".
std::string counted(std::size_t count, std::string_view noun) {
  std::string text = std::to_string(count) + " " + std::string(noun);
  // Anything but one takes the plural, so 0 gives "0 transactions". The noun must be one that
  // forms its plural with a plain "s".
  if (count != 1) text += "s";
  return text;
}

// An ID the workspace doesn't hold is shown as it is, so a log summary can be written even when
// the category is gone.
std::string categoryNameOrID(const Workspace& workspace, const std::string& id) {
  const Category* category = workspace.category(id);
  return category ? category->name : id;
}

std::string joined(const std::vector<std::string>& items, std::string_view separator) {
  std::string text;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) text += separator;
    text += items[i];
  }
  return text;
}

Json ok() { return Json(Json::Object{{"ok", true}}); }

}  // namespace

// ---- transaction tools: the edit first, then the log entry, two separate writes, both
// stamped with the call's one reading of the clock -----------------------------------------

Json markReviewed(const ToolCall& call) {
  // An absent list is treated as an empty one and ends in the same refusal below as a list of
  // unknown IDs.
  const std::vector<std::string> given =
      stringListArgument("transaction_ids", call.arguments).value_or(std::vector<std::string>{});
  // Each known transaction once, in the order first given.
  std::vector<std::string> ids;
  // The set only answers whether an ID was taken before; the vector keeps the order. Given a, x,
  // b, a with x unknown, ids becomes a, b and the call reports 2 updated.
  std::unordered_set<std::string> seen;
  for (const std::string& id : given) {
    if (hasEntry(id, call.ledger) && seen.insert(id).second) ids.push_back(id);
  }
  // Unknown IDs beside known ones are passed over without an error; the caller can tell from the
  // count in the answer. Only a list with no known ID at all is refused, before anything is
  // written.
  if (ids.empty()) throw VellamorError::missing("None of those transaction IDs exist.");
  const bool reviewed = booleanArgument("reviewed", call.arguments, true);

  // All IDs go into one update. If it throws, no log entry is written; if the log write after it
  // throws, the call fails although the edits are already saved.
  call.store.updateEdits(
      ids, [reviewed](std::size_t, TransactionEdit& edit) { edit.reviewed = reviewed; }, call.now);
  call.log("mark_reviewed", "Marked " + counted(ids.size(), "transaction") +
                                (reviewed ? " reviewed" : " unreviewed"));
  return Json(Json::Object{{"updated", ids.size()}});
}

Json setCategory(const ToolCall& call) {
  const std::string id = transactionArgument(call.arguments, call.ledger);
  // Both arguments are resolved before the save, so an exception from either leaves the edits as
  // they were.
  const std::string category = categoryArgument(call.arguments, call.workspace());
  call.store.updateEdit(
      id, [&](TransactionEdit& edit) { edit.categoryID = category; }, call.now);
  call.log("set_category", "Set " + entryLabel(id, call.ledger) + " to " +
                               categoryNameOrID(call.workspace(), category));
  return ok();
}

Json setNote(const ToolCall& call) {
  const std::string id = transactionArgument(call.arguments, call.ledger);
  // Taken exactly as given; an explicit "" clears the note, a missing one is refused.
  const Json* note = call.arguments.find("note");
  // A null or a number is refused with the same message as an absent note, so that only a real
  // string can overwrite or clear what is there.
  if (!note || !note->isString()) throw VellamorError::missing("note is required.");
  const std::string text = note->asString();
  call.store.updateEdit(
      id, [&](TransactionEdit& edit) { edit.note = text; }, call.now);
  call.log("set_note", "Noted " + entryLabel(id, call.ledger));
  return ok();
}

Json renameTransaction(const ToolCall& call) {
  const std::string id = transactionArgument(call.arguments, call.ledger);
  const std::string name = requiredString("name", call.arguments);
  call.store.updateEdit(
      id, [&](TransactionEdit& edit) { edit.name = name; }, call.now);
  // The label comes from the ledger loaded before the change: it shows the old name.
  call.log("rename_transaction", "Renamed " + entryLabel(id, call.ledger) + " to " + name);
  return ok();
}

Json setTags(const ToolCall& call) {
  const std::string id = transactionArgument(call.arguments, call.ledger);
  // An explicit [] clears the tags; a missing list is refused.
  const std::optional<std::vector<std::string>> given = stringListArgument("tags", call.arguments);
  if (!given) throw VellamorError::missing("tags is required.");
  // Trimming comes before empty strings are dropped, so that a tag of blanks alone goes too. A
  // list of nothing but blanks therefore clears the tags, as [] does.
  const std::vector<std::string> tags = nonEmptyStrings(trimmedStrings(*given));
  // The list replaces the edit's tags and isn't added to them: a caller that wants to keep the old
  // tags must send them again.
  call.store.updateEdit(
      id, [&](TransactionEdit& edit) { edit.tags = tags; }, call.now);
  call.log("set_tags", "Tagged " + entryLabel(id, call.ledger) + " " + joined(tags, ", "));
  return ok();
}

// ---- workspace tools: the change and its log entry in one write --------------------------

Json createRule(const ToolCall& call) {
  // The rule is built and checked in full before the update starts, so a refused argument leaves
  // the workspace unwritten.
  const Json& arguments = call.arguments;
  Rule rule;
  rule.matchText = requiredString("match_text", arguments);
  rule.setCategoryID = stringArgument("category_id", arguments);
  // A rule without a category is allowed, since it may just rename, tag or mark as reviewed; only
  // an ID that is given has to exist.
  if (rule.setCategoryID && !call.workspace().category(*rule.setCategoryID)) {
    throw VellamorError::missing("No category " + *rule.setCategoryID + ".");
  }
  rule.id = newIdentifier();
  rule.minAmount = amountArgument("min_amount", arguments);
  rule.maxAmount = amountArgument("max_amount", arguments);
  rule.rename = stringArgument("rename", arguments);
  rule.addTags = stringListArgument("tags", arguments).value_or(std::vector<std::string>{});
  rule.markReviewed = booleanArgument("mark_reviewed", arguments, false);
  rule.enabled = true;

  // Counted over the ledger loaded for this call, to tell the caller how far the rule reaches. The
  // entries themselves aren't changed here.
  const std::size_t matched = ruleMatches(call.ledger.entries(), rule).size();
  call.store.update([&](Workspace& workspace) {
    workspace.rules.insert(workspace.rules.begin(), rule);  // tried before every older rule
    // Looked up again in the workspace being saved, which may be newer than the one checked above.
    // The pointer can be null and is valid only inside this update.
    const Category* category =
        rule.setCategoryID ? workspace.category(*rule.setCategoryID) : nullptr;
    const std::string summary = "Rule: \u201C" + rule.matchText + "\u201D \u2192 " +
                                (category ? category->name : std::string("no category change"));
    workspace.agentLog.insert(workspace.agentLog.begin(), call.action("create_rule", summary));
  });
  return Json(Json::Object{{"rule_id", Json(rule.id)}, {"matches_existing", matched}});
}

Json setBudget(const ToolCall& call) {
  const std::string category = categoryArgument(call.arguments, call.workspace());
  const std::optional<Decimal> amount = amountArgument("amount", call.arguments);
  // Zero passes on purpose: it is the request to remove the budget. A missing or negative amount
  // is refused before any write.
  if (!amount || *amount < 0) throw VellamorError::missing("amount must be 0 or more.");
  const Json* rolloverValue = call.arguments.find("rollover");
  // Three outcomes are kept apart: true, false and not given. A value that isn't a boolean counts
  // as not given, so "rollover": 1 leaves the old flag in force.
  const std::optional<bool> rollover = rolloverValue && rolloverValue->isBool()
                                           ? std::optional<bool>(rolloverValue->asBool())
                                           : std::nullopt;

  call.store.update([&](Workspace& workspace) {
    // Without "rollover" the category's budget keeps the flag it had.
    bool keepRollover = false;
    // Removes every budget of the category, so that at most one remains after the insertion below.
    // The flag is gathered on the way, and one set flag is enough: old budgets with false and true
    // give true.
    std::erase_if(workspace.budgets, [&](const Budget& budget) {
      if (budget.categoryID != category) return false;
      if (!keepRollover) keepRollover = budget.rollover;
      return true;
    });
    const std::string name = categoryNameOrID(workspace, category);
    std::string summary;
    if (*amount > 0) {
      // An explicit flag wins over the kept one: false sent for a budget that had true gives
      // false. With no old budget and no flag sent, the result is false.
      workspace.budgets.emplace_back(category, *amount, rollover.value_or(keepRollover),
                                     call.month);
      summary = "Budget " + name + ": " + Money::format(*amount, false, false, "USD") + " a month";
    } else {
      summary = "Removed the " + name + " budget";
    }
    workspace.agentLog.insert(workspace.agentLog.begin(), call.action("set_budget", summary));
  });
  return ok();
}

Json createSmartBudgets(const ToolCall& call) {
  // The plan is worked out before the update, from the loaded ledger; the update then writes just
  // the items picked from it.
  const SmartBudgetPlan plan =
      smartBudgetPlan(call.ledger, savingsRateArgument(call.arguments), call.today);
  std::optional<std::set<std::string>> chosen;
  // A null counts as absent and leaves the choice unset. An empty list is different: it gives a
  // choice that is present but holds no ID.
  if (const Json* given = call.arguments.find("category_ids"); given && !given->isNull()) {
    // A malformed list must not widen the change to every category.
    const std::optional<std::vector<std::string>> ids =
        stringListArgument("category_ids", call.arguments);
    if (!ids) throw VellamorError::missing("category_ids must be a list of category IDs.");
    chosen.emplace(ids->begin(), ids->end());
  }
  const std::vector<SmartBudgetPlan::Item> items = planItemsFor(plan.items, chosen);
  // Also reached when the plan itself has no items. Throwing here keeps an empty change and its
  // log entry out of the file.
  if (items.empty()) throw VellamorError::missing("No categories in the plan match.");

  call.store.update([&](Workspace& workspace) {
    SmartBudgetPlan::apply(items, {}, workspace, call.month);
    workspace.agentLog.insert(
        workspace.agentLog.begin(),
        call.action("create_smart_budgets", "Created " + counted(items.size(), "smart budget")));
  });
  return Json(Json::Object{{"ok", true}, {"created", planBudgetsJSON(items)}});
}

// ---- sync_now ----------------------------------------------------------------------------

Json syncNow(const ToolCall& call) {
  // If the sync itself throws, the call ends here and nothing is logged.
  const MCPServer::SyncReport report = call.sync();
  std::string summary = "Synced " + counted(report.synced.size(), "connection");
  // Failures are named only when there are some: two synced and one failed give "Synced 2
  // connections, 1 failed".
  if (!report.failed.empty()) summary += ", " + std::to_string(report.failed.size()) + " failed";
  // The sync has happened: a failed log entry must not hide its report.
  std::optional<std::string> logFailure;
  try {
    call.log("sync_now", summary);
  } catch (const std::exception& error) {
    // The text is copied because the exception may no longer exist once this handler ends.
    logFailure = error.what();
  }

  Json::Array synced;
  for (const std::string& name : report.synced) synced.emplace_back(name);
  Json::Object failed;
  for (const auto& [name, message] : report.failed) failed.emplace_back(name, Json(message));
  Json payload(Json::Object{
      {"synced", Json(std::move(synced))},
      {"failed", Json(std::move(failed))},
      {"added", Json(static_cast<long long>(report.added))},
      {"updated", Json(static_cast<long long>(report.updated))},
  });
  // The key is present only after a failed log write, so its absence tells the caller that the
  // entry was saved.
  if (logFailure) payload.set("agent_log_error", Json(*logFailure));
  return payload;
}

// ---- the agent log -----------------------------------------------------------------------

AgentAction ToolCall::action(std::string_view tool, std::string summary) const {
  // The views are copied into strings the entry owns, so it can outlive the call. Its time is the
  // call's own reading of the clock, not a new one.
  return AgentAction::make(std::string(client), std::string(tool), std::move(summary), now);
}

void ToolCall::log(std::string_view tool, std::string summary) const {
  AgentAction entry = action(tool, std::move(summary));
  // The entry is made once, outside the update, and passed on as a copy, so its ID doesn't depend
  // on how the update runs.
  store.update([&](Workspace& workspace) { recordAction(workspace, entry); });
}

void recordAction(Workspace& workspace, AgentAction action) {
  // The newest entry goes to the front, so cutting the end drops the oldest. A log already at the
  // limit grows by one and then loses its last entry.
  workspace.agentLog.insert(workspace.agentLog.begin(), std::move(action));
  if (workspace.agentLog.size() > maxLogEntries) workspace.agentLog.resize(maxLogEntries);
}

}  // namespace vellamor::mcp
