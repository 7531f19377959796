// A locale that writes decimal commas, made by the test itself: glibc's German locale
// compiled with localedef into a private folder that LOCPATH names, so no test depends on
// the locales the machine happens to have (an upgrade of the system's locale archive drops
// the ones made by hand). Needs localedef and the locale sources (the locales package).
#pragma once

#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cerrno>
#include <clocale>
#include <filesystem>
#include <optional>
#include <string>

#include "tests/kit/platform/ScopedEnvironment.h"

extern char** environ;

namespace vellamor::testing {

// Switches the whole process to the decimal-comma locale (LC_ALL) for the object's life,
// then back. For tests that run no other thread meanwhile.
class DecimalCommaLocale {
 public:
  static constexpr const char* name = "de_DE.UTF-8";

  DecimalCommaLocale() : previous_(std::setlocale(LC_ALL, nullptr)) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "vellamor-locale-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
      failure_ = "no private folder";
      return;
    }
    folder_ = pattern;
    const std::string output = (folder_ / name).string();
    const char* arguments[] = {"localedef", "-i", "de_DE", "-f", "UTF-8", output.c_str(), nullptr};
    pid_t pid = -1;
    int status = -1;
    if (::posix_spawnp(&pid, "localedef", nullptr, nullptr, const_cast<char**>(arguments),
                       environ) != 0) {
      failure_ = "localedef could not start";
      return;
    }
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    path_.emplace(std::initializer_list<std::pair<const char*, std::optional<std::string>>>{
        {"LOCPATH", folder_.string()}});
    const char* set = std::setlocale(LC_ALL, name);
    if (set == nullptr || std::string(std::localeconv()->decimal_point) != ",") {
      failure_ = "localedef made no decimal-comma locale (status " + std::to_string(status) + ")";
    }
  }
  ~DecimalCommaLocale() {
    std::setlocale(LC_ALL, previous_.c_str());
    path_.reset();
    std::error_code ignored;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
  }
  DecimalCommaLocale(const DecimalCommaLocale&) = delete;
  DecimalCommaLocale& operator=(const DecimalCommaLocale&) = delete;

  // Empty when the locale is in force; else why it is not.
  const std::string& failure() const { return failure_; }

 private:
  std::string previous_;
  std::filesystem::path folder_;
  std::optional<ScopedEnvironment> path_;
  std::string failure_;
};

}  // namespace vellamor::testing
