#include "app/shell/AppLog.h"

#include <sys/stat.h>
#include <syslog.h>
#include <systemd/sd-journal.h>

#include <cstdio>
#include <string>

#include "AppInfo.h"

namespace vellamor::AppLog {

namespace {

// sd_journal_send reports success when the journal's socket is missing (it drops the line
// on purpose), so whether a journal is there is asked of the socket itself.
bool journalListens(const char* socket) {
  struct stat info {};
  return ::stat(socket, &info) == 0 && S_ISSOCK(info.st_mode);
}

}  // namespace

void error(std::string_view message) { error(message, journalSocket); }

void error(std::string_view message, const char* socket) {
  const std::string line(message);
  const bool sent =
      journalListens(socket) &&
      sd_journal_send("MESSAGE=%s", line.c_str(), "PRIORITY=%i", LOG_ERR, "SYSLOG_IDENTIFIER=%s",
                      AppInfo::bundleIdentifier, "VELLAMOR_SUBSYSTEM=%s", AppInfo::bundleIdentifier,
                      "VELLAMOR_CATEGORY=app", nullptr) >= 0;
  if (!sent) std::fprintf(stderr, "%s: %s\n", AppInfo::bundleIdentifier, line.c_str());
}

}  // namespace vellamor::AppLog
