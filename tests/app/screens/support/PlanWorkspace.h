// A small workspace for the planning screens' tests: three full months of a steady
// household (pay twice a month, rent, insurance, utilities, groceries, dining, a
// subscription, shopping) and half of the current month, with a few budgets (a category
// budget with roll-over and a March-only amount, a group budget and a category budget
// inside that group), two rules and one transaction the user filed by hand.
//
// "Today" is 2026-03-18 (planToday()); the full months are 2025-12 to 2026-02.
#pragma once

#include <filesystem>

#include "kit/base/Timestamp.h"

namespace vellamor::testing {

// 2026-03-18T16:00:00Z: noon on 2026-03-18 in the tests' time zone (America/New_York).
Timestamp planToday();

// What the workspace holds.
struct PlanWorkspaceOptions {
  bool budgets = true;  // the three budgets
  bool rules = true;    // the two rules
};

// Writes the workspace into `folder` through the store.
void writePlanWorkspace(const std::filesystem::path& folder, PlanWorkspaceOptions options = {});

}  // namespace vellamor::testing
