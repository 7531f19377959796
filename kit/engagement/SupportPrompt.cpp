/*
 * Decides when the support sheet may appear by itself, working from text values in the caller's
 * preferences. Screens add to the engagement count and record the actions taken; shouldPresent()
 * then weighs both against the opt-out and the last presentation time. Nothing is cached between
 * calls, so each decision reads the stored text afresh. Parsing is strict, and the action names
 * double as the storage format, so changing one orphans what was stored under it.
 */
#include "kit/engagement/SupportPrompt.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

namespace vellamor::SupportPrompt {

namespace {

// Where the links point. Change these two to move the product's pages.
constexpr std::string_view productSite = "https://vellamor.app";
constexpr std::string_view makerSite = "https://harrowfen.com";

std::int64_t readCount(const UserDefaults& defaults) {
  const std::optional<std::string> text = defaults.read(engagementCountKey);
  if (!text) return 0;
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
  // The number must fill the whole text: "12" gives 12, while "12x", " 12" and an empty text give
  // 0.
  if (error != std::errc() || end != text->data() + text->size()) return 0;
  return value;
}

bool readFlag(const UserDefaults& defaults, std::string_view key) {
  const std::optional<std::string> text = defaults.read(key);
  return text && (*text == "true" || *text == "1");
}

// The stored presentation time: 0 when absent, nothing when the text is not a number.
std::optional<double> readPresentedAt(const UserDefaults& defaults) {
  const std::optional<std::string> text = defaults.read(presentedAtKey);
  if (!text) return 0.0;
  double value = 0;
  const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
  // from_chars also accepts "inf" and "nan", which would make the interval arithmetic meaningless,
  // so they count as unreadable.
  if (error != std::errc() || end != text->data() + text->size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

// Without a precision, to_chars writes the shortest text that parses back to the same double, so
// readPresentedAt() recovers the exact value.
std::string numberText(double value) {
  char buffer[64];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return error == std::errc() ? std::string(buffer, end) : std::string("0");
}

}  // namespace

std::string_view rawValue(Action action) noexcept {
  switch (action) {
    case Action::feedback:
      return "feedback";
    case Action::share:
      return "share";
    case Action::support:
      return "support";
    case Action::apps:
      return "apps";
  }
  // Reached only by a value cast from outside the enumerators.
  return "feedback";
}

std::optional<Action> actionFromRaw(std::string_view text) noexcept {
  for (const Action action : allActions) {
    // Matching through rawValue() keeps a single table of names for both directions.
    if (rawValue(action) == text) return action;
  }
  return std::nullopt;
}

namespace Links {

const std::string& site() {
  static const std::string link = std::string(productSite) + "/";
  return link;
}

const std::string& apps() {
  static const std::string link = std::string(makerSite) + "/apps";
  return link;
}

const std::string& feedback() {
  static const std::string link = std::string(makerSite) + "/apps?app=vellamor#feedback";
  return link;
}

const std::string& support() {
  static const std::string link = std::string(makerSite) + "/support?app=vellamor";
  return link;
}

}  // namespace Links

std::set<Action> parseActions(const std::optional<std::string>& text) {
  std::set<Action> actions;
  if (!text) return actions;
  std::string_view rest = *text;
  while (true) {
    const std::size_t comma = rest.find(',');
    // With no comma left, substr() takes the remainder, so the last piece is handled before the
    // loop ends. "share,,apps" yields "share", "" and "apps", and the empty one matches no action.
    const std::string_view piece = rest.substr(0, comma);
    if (const auto action = actionFromRaw(piece)) actions.insert(*action);
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return actions;
}

void noteEngagement(UserDefaults& defaults) {
  std::int64_t count = readCount(defaults);
  if (count < std::numeric_limits<std::int64_t>::max()) ++count;
  defaults.write(engagementCountKey, std::to_string(count));
}

bool record(Action action, UserDefaults& defaults) {
  std::set<Action> actions = parseActions(defaults.read(actionsKey));
  actions.insert(action);
  std::vector<std::string_view> names;
  for (const Action taken : actions) names.push_back(rawValue(taken));
  // The set iterates in enum order, feedback first; sorting the names puts "apps" first, so a
  // given set is stored as one text whatever the order of taking.
  std::sort(names.begin(), names.end());
  std::string stored;
  for (const std::string_view name : names) {
    if (!stored.empty()) stored += ',';
    stored += name;
  }
  defaults.write(actionsKey, stored);
  return actions.size() == std::size(allActions);
}

bool shouldPresent(Timestamp now, UserDefaults& defaults) {
  if (readFlag(defaults, neverShowKey)) return false;
  if (readCount(defaults) < minimumEngagement) return false;
  if (parseActions(defaults.read(actionsKey)).size() >= std::size(allActions)) return false;
  const std::optional<double> presentedAt = readPresentedAt(defaults);
  if (!presentedAt) return false;
  const double nowSeconds = static_cast<double>(now.time_since_epoch().count());
  // Zero means never presented and skips the wait. After a presentation at 1000000, a call at
  // 1604799 is refused and one at 1604800 passes. A stored time in the future gives a negative
  // difference and is refused as well.
  if (*presentedAt != 0 && !(nowSeconds - *presentedAt >= reminderInterval)) return false;
  // Written only once every check has passed, so a refused call does not restart the interval.
  defaults.write(presentedAtKey, numberText(nowSeconds));
  return true;
}

void setNeverShow(UserDefaults& defaults) { defaults.write(neverShowKey, "true"); }

}  // namespace vellamor::SupportPrompt
