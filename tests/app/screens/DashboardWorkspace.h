// A small workspace for the dashboard screens' tests, on 2026-03-15: accounts in every
// group (one hidden, one with a nickname, a CSV card whose balance is typed by hand, a
// brokerage and a crypto wallet with positions), three months of pay, rent, groceries and
// monthly subscriptions (one paid this month, one due, one overdue), two budgets and a
// balance history.
#pragma once

#include <chrono>
#include <filesystem>

#include "kit/base/Timestamp.h"

namespace vellamor::testing {

// Noon of the workspace's day in New York, the tests' time zone.
Timestamp dashboardNow();

void writeDashboardWorkspace(const std::filesystem::path& folder);

}  // namespace vellamor::testing
