#include "app/shell/AppLog.h"

#include <syslog.h>
#include <systemd/sd-journal.h>

#include <cstdio>
#include <string>

#include "AppInfo.h"

namespace vellamor::AppLog {

void error(std::string_view message) {
  const std::string line(message);
  const int sent =
      sd_journal_send("MESSAGE=%s", line.c_str(), "PRIORITY=%i", LOG_ERR, "SYSLOG_IDENTIFIER=%s",
                      AppInfo::bundleIdentifier, "VELLAMOR_SUBSYSTEM=%s", AppInfo::bundleIdentifier,
                      "VELLAMOR_CATEGORY=app", nullptr);
  if (sent < 0) std::fprintf(stderr, "%s: %s\n", AppInfo::bundleIdentifier, line.c_str());
}

}  // namespace vellamor::AppLog
