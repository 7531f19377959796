/*
 * Chooses a locale name from the environment and reduces it to a form for ICU. userLocaleID finds
 * the first variable with a value and hands it to icuLocaleID, which cuts and checks it. Both end
 * at the same fallback.
 */
#include "kit/base/Locale.h"

#include <cstdlib>

namespace vellamor {

namespace {

constexpr std::string_view kFallback = "en_US";

// Written out because std::isalpha depends on the C locale and is undefined for negative char
// values.
bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// An unset variable and an empty one both come back as an empty view. The view points into the
// environment, so it is used at once and not kept.
std::string_view variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string_view(value) : std::string_view();
}

}  // namespace

std::string icuLocaleID(std::string_view posixName) {
  // Without '.' or '@' the search gives npos and substr keeps the whole name; "sr_RS@latin" is cut
  // to "sr_RS".
  std::string_view name = posixName.substr(0, posixName.find_first_of(".@"));
  if (name.empty() || name == "C" || name == "POSIX") return std::string(kFallback);
  // language, then optional parts of letters or digits (territory, script) after '_'.
  // Anything else (a path, stray punctuation) is not a name ICU should see.
  std::size_t languageLength = 0;
  while (languageLength < name.size() && isAsciiLetter(name[languageLength])) ++languageLength;
  if (languageLength < 2 || languageLength > 8) return std::string(kFallback);
  for (std::size_t i = languageLength; i < name.size(); ++i) {
    char c = name[i];
    if (!isAsciiLetter(c) && !isAsciiDigit(c) && c != '_') return std::string(kFallback);
  }
  // The loop above lets digits through, so "de1" gets this far: two letters, then '1' where only
  // '_' may follow.
  if (languageLength < name.size() && name[languageLength] != '_') return std::string(kFallback);
  return std::string(name);
}

std::string userLocaleID(LocaleCategory category) {
  const char* specific = category == LocaleCategory::time       ? "LC_TIME"
                         : category == LocaleCategory::monetary ? "LC_MONETARY"
                                                                : "LC_NUMERIC";
  // The first variable with a value decides, even when its name is then refused: LC_ALL=C with
  // LANG=de_DE gives "en_US".
  for (const char* name : {"LC_ALL", specific, "LANG"}) {
    std::string_view value = variable(name);
    if (!value.empty()) return icuLocaleID(value);
  }
  return std::string(kFallback);
}

}  // namespace vellamor
