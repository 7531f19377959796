// The name of this computer, stamped on the user's edits so another device can show where
// a change came from.
#pragma once

#include <string>
#include <string_view>

namespace vellamor::DeviceName {

// The host's display name: PRETTY_HOSTNAME from /etc/machine-info when set, else the
// kernel's host name, else "Mac". Read at each call; any thread.
std::string current();

// The name to show from what the system reports: the pretty name when it has any visible
// text, else the host name, else "Mac". An empty or "(none)" host name counts as none (the
// kernel reports "(none)" when no name was ever set).
std::string choose(std::string_view prettyHostName, std::string_view hostName);

// The value of PRETTY_HOSTNAME in the text of a machine-info file (shell-style
// KEY=value lines, the value optionally quoted); empty when the key is absent.
std::string prettyHostName(std::string_view machineInfo);

}  // namespace vellamor::DeviceName
