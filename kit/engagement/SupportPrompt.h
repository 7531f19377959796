// SupportPrompt: the rules and the stored state behind the app's request for support —
// how much the user has used the app, which of the four support actions they already
// took, when the support sheet last came up by itself and whether they asked never to see
// it again — and the four web addresses the actions open. It has no view of its own: the
// support sheet, the settings screen's support rows and the screens where real work gets
// done read and write it.
//
// All state lives in the preferences store the caller passes (the app passes its standard
// preferences file, also when VELLAMOR_WORKSPACE selects a separate suite for the window's
// own choices). No operation reports an error: a missing key reads as its default, and a
// stored value that does not read as its type reads as the default too, except for the
// presentation time (see shouldPresent()).
//
// Every operation is a short read-then-write without a lock of its own; callers use it
// from the main thread.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "kit/base/Timestamp.h"
#include "kit/engagement/UserDefaults.h"

namespace vellamor::SupportPrompt {

// The actions the user has taken: their raw values sorted and joined by "," (no spaces).
inline constexpr std::string_view actionsKey = "vellamor.community.supportActions";
// Seconds since 1970 (UTC) of the last automatic presentation; 0 or absent: never.
inline constexpr std::string_view presentedAtKey = "vellamor.community.supportPresentedAt";
// Engagement events so far, a signed 64-bit count.
inline constexpr std::string_view engagementCountKey = "vellamor.engagement.count";
// The user chose "Don’t show again".
inline constexpr std::string_view neverShowKey = "vellamor.community.supportNeverShow";

// The reminder needs at least this many engagement events.
inline constexpr std::int64_t minimumEngagement = 5;
// The least time between two automatic presentations: 7 days, in seconds.
inline constexpr double reminderInterval = 604800.0;

// The four ways to help, in their listing order.
enum class Action { feedback, share, support, apps };
inline constexpr Action allActions[] = {Action::feedback, Action::share, Action::support,
                                        Action::apps};

std::string_view rawValue(Action action) noexcept;
// Exactly "feedback", "share", "support" or "apps" (case-sensitive); nothing otherwise.
std::optional<Action> actionFromRaw(std::string_view text) noexcept;

// The addresses the actions open. The two hosts are configuration; paths, query and
// fragment are fixed.
namespace Links {
// The product's site, "/": what the share action shares.
const std::string& site();
// The maker's page of its other apps, "/apps".
const std::string& apps();
// "/apps?app=vellamor#feedback" on the maker's site.
const std::string& feedback();
// "/support?app=vellamor" on the maker's site.
const std::string& support();
}  // namespace Links

// The set in a stored actions text (absent counts as empty): split at every ",", empty
// pieces and pieces that name no action dropped.
std::set<Action> parseActions(const std::optional<std::string>& text);

// Counts one engagement event. A count already at the largest 64-bit value stays there.
void noteEngagement(UserDefaults& defaults);

// Adds `action` to the stored set, rewriting it sorted (unknown pieces disappear);
// answers whether the set then holds all four actions.
bool record(Action action, UserDefaults& defaults);

// Whether the support sheet should come up by itself at `now`: not after "Don’t show
// again", not below minimumEngagement events, not once all four actions were taken, and
// not within reminderInterval after the last presentation (a stored time later than `now`,
// or one that is not a number, also blocks it). When it answers true it has stored `now`
// as the last presentation, so the caller must present the sheet.
bool shouldPresent(Timestamp now, UserDefaults& defaults);

// Stores the "Don’t show again" choice; nothing clears it.
void setNeverShow(UserDefaults& defaults);

}  // namespace vellamor::SupportPrompt
