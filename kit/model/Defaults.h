// The built-in category groups and categories every new workspace starts with, their
// default emoji, the emoji offered in the category editor and the fixed-bill defaults.
// Constants built once on first use; safe to read from any thread. A workspace holds its
// own copies, so editing its categories never changes these.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kit/model/Category.h"

namespace vellamor::Defaults {

// "essentials", "lifestyle", "income", "transfers", in display order.
const std::vector<CategoryGroup>& groups();

// The fifteen built-in categories in display order, without emoji or fixed choices.
// "other", "income" and "transfer" are the fallbacks of the ledger and the insights.
const std::vector<Category>& categories();

// The default emoji of each built-in category, by category id.
const std::map<std::string, std::string, std::less<>>& emoji();

// The 40 emoji the category editor offers, in order.
const std::vector<std::string>& emojiChoices();

// Category ids that are fixed bills unless the user says otherwise.
const std::set<std::string, std::less<>>& fixedIDs();

// Lower-case name fragments that make a category a fixed bill, tested in this order.
std::span<const std::string_view> fixedKeywords();

// Shown for a category with no emoji of its own and no built-in one: 🏷️.
inline constexpr std::string_view labelEmoji = "\U0001F3F7\uFE0F";

}  // namespace vellamor::Defaults
