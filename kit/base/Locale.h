// The user's locale as the environment names it, in the form ICU expects.
//
// Read from the environment at each call, so a later change of LANG or LC_* is followed.
// Safe to call from any thread (as long as nobody calls setenv at the same time).
#pragma once

#include <string>
#include <string_view>

namespace vellamor {

enum class LocaleCategory { time, monetary, numeric };

// The ICU locale id ("de_DE") for one category: LC_ALL, then LC_TIME or LC_MONETARY, then
// LANG; empty variables count as unset. "en_US" when none is set or the name is C or POSIX.
std::string userLocaleID(LocaleCategory category);

// The ICU id of a POSIX locale name: "de_DE.UTF-8@euro" → "de_DE". The codeset and the
// modifier are dropped. "en_US" for an empty name, "C", "POSIX", "C.UTF-8" and for names
// that are not of the language[_territory] form (such as paths).
std::string icuLocaleID(std::string_view posixName);

}  // namespace vellamor
