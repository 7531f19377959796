// Sets environment variables for the life of the object and restores them afterwards.
// Tests that use it must not run in parallel threads with code reading the environment.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vellamor::testing {

class ScopedEnvironment {
 public:
  // nullopt unsets the variable.
  ScopedEnvironment(
      std::initializer_list<std::pair<const char*, std::optional<std::string>>> values) {
    for (const auto& [name, value] : values) {
      const char* old = std::getenv(name);
      saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
      apply(name, value);
    }
  }
  ~ScopedEnvironment() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) apply(it->first.c_str(), it->second);
  }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  static void apply(const char* name, const std::optional<std::string>& value) {
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }

  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// The environment of a US English user whose variables name no locale at all.
inline ScopedEnvironment plainLocale() {
  return ScopedEnvironment{{"LC_ALL", std::nullopt},
                           {"LC_TIME", std::nullopt},
                           {"LC_MONETARY", std::nullopt},
                           {"LANG", "C"}};
}

}  // namespace vellamor::testing
