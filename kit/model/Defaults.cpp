/*
 * Holds the constant tables behind a new workspace and behind Category::icon() and isFixed().
 * Plain string ids tie them together: a category row names its group, and the emoji and fixed-bill
 * tables go by category id, so an id changed in one table has to change in the others. Each
 * function hands out a reference or view to a static local, which outlives the call, and no table
 * needs another to be built first.
 */
#include "kit/model/Defaults.h"

#include <array>

namespace vellamor::Defaults {

// Emoji are written as code point escapes: the exact sequence, including the U+FE0F
// presentation selector, is part of the stored text.

const std::vector<CategoryGroup>& groups() {
  // The category rows below name these ids as their groupID.
  static const std::vector<CategoryGroup> table = {
      {"essentials", "Essentials"},
      {"lifestyle", "Lifestyle"},
      {"income", "Income"},
      {"transfers", "Transfers"},
  };
  return table;
}

const std::vector<Category>& categories() {
  using enum CategoryKind;
  // Columns are id, name, symbol, groupID, colorIndex and kind. The trailing emoji and fixed stay
  // absent, which is what sends icon() and isFixed() to the tables below. The id "income" names
  // both a category and a group, while the category "transfer" sits in the group "transfers".
  static const std::vector<Category> table = {
      {"groceries", "Groceries", "cart", "essentials", 0, expense},
      {"home", "Home", "house", "essentials", 2, expense},
      {"utilities", "Utilities", "bolt", "essentials", 3, expense},
      {"gas", "Gas", "fuelpump", "essentials", 3, expense},
      {"transport", "Transport", "car", "essentials", 2, expense},
      {"health", "Health", "cross.case", "essentials", 4, expense},
      {"insurance", "Insurance", "shield", "essentials", 5, expense},
      {"dining", "Dining", "fork.knife", "lifestyle", 1, expense},
      {"shopping", "Shopping", "bag", "lifestyle", 4, expense},
      {"subscriptions", "Subscriptions", "repeat", "lifestyle", 4, expense},
      {"entertainment", "Entertainment", "ticket", "lifestyle", 2, expense},
      {"travel", "Travel", "airplane", "lifestyle", 2, expense},
      {"other", "Other", "square.grid.2x2", "lifestyle", 5, expense},
      {"income", "Income", "arrow.down.circle", "income", 1, income},
      {"transfer", "Transfers", "arrow.left.arrow.right", "transfers", 5, transfer},
  };
  return table;
}

const std::map<std::string, std::string, std::less<>>& emoji() {
  // Each of the fifteen ids above has an entry; an id without one gets labelEmoji from
  // Category::icon().
  static const std::map<std::string, std::string, std::less<>> table = {
      {"groceries", "\U0001F6D2"},
      {"home", "\U0001F3E0"},
      {"utilities", "\U0001F4A1"},
      {"gas", "\u26FD\uFE0F"},
      {"transport", "\U0001F697"},
      {"health", "\U0001FA7A"},
      {"insurance", "\u2602\uFE0F"},
      {"dining", "\U0001F354"},
      {"shopping", "\U0001F6CD\uFE0F"},
      {"subscriptions", "\U0001F4FA"},
      {"entertainment", "\U0001F39F\uFE0F"},
      {"travel", "\u2708\uFE0F"},
      {"other", "\U0001F4E6"},
      {"income", "\U0001F4B0"},
      {"transfer", "\U0001F504"},
  };
  return table;
}

const std::vector<std::string>& emojiChoices() {
  // Every default emoji above, and labelEmoji, appears here with the same code points, so a
  // default can also be picked by hand.
  static const std::vector<std::string> table = {
      "\U0001F6D2",        // shopping cart
      "\U0001F354",        // hamburger
      "\u2615\uFE0F",      // hot beverage
      "\U0001F355",        // pizza
      "\U0001F377",        // wine glass
      "\U0001F3E0",        // house
      "\U0001F4A1",        // light bulb
      "\U0001F4F1",        // mobile phone
      "\u26FD\uFE0F",      // fuel pump
      "\U0001F697",        // automobile
      "\U0001F68C",        // bus
      "\u2708\uFE0F",      // airplane
      "\U0001F3E8",        // hotel
      "\U0001FA7A",        // stethoscope
      "\U0001F48A",        // pill
      "\u2602\uFE0F",      // umbrella
      "\U0001F6CD\uFE0F",  // shopping bags
      "\U0001F455",        // t-shirt
      "\U0001F4FA",        // television
      "\U0001F39F\uFE0F",  // admission tickets
      "\U0001F3AE",        // video game
      "\U0001F4DA",        // books
      "\U0001F393",        // graduation cap
      "\U0001F436",        // dog face
      "\U0001F476",        // baby
      "\U0001F487",        // haircut
      "\U0001F3CB\uFE0F",  // weight lifter
      "\U0001F381",        // wrapped gift
      "\U0001F4BC",        // briefcase
      "\U0001F4B0",        // money bag
      "\U0001F504",        // arrows
      "\U0001F4E6",        // package
      "\U0001F3E6",        // bank
      "\U0001F4B3",        // credit card
      "\U0001F9FE",        // receipt
      "\U0001F527",        // wrench
      "\U0001F331",        // seedling
      "\u2764\uFE0F",      // red heart
      "\U0001F3F7\uFE0F",  // label
      "\u2B50\uFE0F",      // star
  };
  return table;
}

const std::set<std::string, std::less<>>& fixedIDs() {
  // Five of the seven essentials; groceries and transport are left to the name test.
  static const std::set<std::string, std::less<>> table = {"home", "utilities", "gas", "health",
                                                           "insurance"};
  return table;
}

std::span<const std::string_view> fixedKeywords() {
  // Entries must be lower case, as isFixed() searches a lower-cased name; "utilit" is cut short to
  // match both "utility" and "utilities". The size must equal the number of entries: a spare slot
  // would be an empty view, which is found in every name and would make every category without a
  // choice of its own fixed.
  static constexpr std::array<std::string_view, 15> table = {
      "rent",    "mortgage", "utilit", "insurance", "electric", "water",     "internet", "phone",
      "medical", "health",   "fuel",   "gas",       "loan",     "childcare", "tuition"};
  return table;
}

}  // namespace vellamor::Defaults
