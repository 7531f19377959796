// Moments in time as the workspace stores them: whole seconds, UTC, written as
// ISO-8601 text such as "2026-03-01T14:05:09Z".
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace vellamor {

using Timestamp = std::chrono::sys_seconds;

// The current moment, truncated to whole seconds (what a file round trip keeps).
Timestamp now();

// "yyyy-MM-ddTHH:mm:ssZ" in UTC.
std::string formatISO8601(Timestamp t);

// Reads exactly "yyyy-MM-ddTHH:mm:ssZ" (also accepting a "+00:00"-style numeric offset,
// which is applied). A fraction of a second, a missing zone, or an invalid calendar
// date/time gives nothing.
std::optional<Timestamp> parseISO8601(std::string_view text);

}  // namespace vellamor
