// The functions behind the rows of the tool table (ToolCatalogue.cpp). Internal to the
// agent server. Reading tools answer from the call's ledger and never write; writing
// tools run after the write gate and save through the call's store.
#pragma once

#include "kit/base/Json.h"
#include "kit/mcp/ToolCall.h"

namespace vellamor::mcp {

// ReadTools.cpp
Json getStatus(const ToolCall& call);
Json listAccounts(const ToolCall& call);
Json getNetWorth(const ToolCall& call);
Json listTransactions(const ToolCall& call);
Json getSpending(const ToolCall& call);
Json listCategories(const ToolCall& call);
Json listRules(const ToolCall& call);
Json listBudgets(const ToolCall& call);
Json getSmartBudgetPlan(const ToolCall& call);
Json listRecurring(const ToolCall& call);
Json getReviewQueue(const ToolCall& call);
Json getCashFlow(const ToolCall& call);
Json getInsights(const ToolCall& call);
// getInsights' payload written straight to text.
std::string writeInsights(const ToolCall& call);
// Makes the money formats get_insights' sentences use, so it need not wait for them.
void prepareInsights();

// WriteTools.cpp
Json markReviewed(const ToolCall& call);
Json setCategory(const ToolCall& call);
Json setNote(const ToolCall& call);
Json renameTransaction(const ToolCall& call);
Json setTags(const ToolCall& call);
Json createRule(const ToolCall& call);
Json setBudget(const ToolCall& call);
Json createSmartBudgets(const ToolCall& call);
Json syncNow(const ToolCall& call);

}  // namespace vellamor::mcp
