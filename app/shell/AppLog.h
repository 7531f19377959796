// The app's log: the system journal, with the bundle identifier as the subsystem and "app"
// as the category; standard error when no journal takes the line.
#pragma once

#include <functional>
#include <string_view>

namespace vellamor::AppLog {

// Where the system journal listens.
inline constexpr const char* journalSocket = "/run/systemd/journal/socket";

// One line at error level.
void error(std::string_view message);
// The same, deciding by the socket at `socket` whether a journal listens (tests point it
// elsewhere).
void error(std::string_view message, const char* socket);

// Where a component sends its error lines; tests put a recorder in its place.
using Sink = std::function<void(std::string_view)>;
inline Sink journalSink() {
  return [](std::string_view message) { error(message); };
}

}  // namespace vellamor::AppLog
