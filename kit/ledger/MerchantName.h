// Merchant-name cleanup: turns a bank's card-purchase description such as
// "SQ *BLUE BOTTLE COFFEE #123 OAKLAND CA" into the short name an entry shows
// ("Blue Bottle Coffee") when neither the user nor a rule named it.
//
// A pure function; safe to call from any thread.
#pragma once

#include <string>
#include <string_view>

namespace vellamor::Defaults {

// Removes processor prefixes ("SQ *", "POS ", ...), cuts the words from the first store
// number, reference code or trailing state code on, and title-cases texts that are all
// capitals or all small letters (keeping "LLC" and "INC"). Mixed-case names keep their
// case. The result is in Unicode NFC; the empty text and a text of spaces give "".
std::string cleanName(std::string_view raw);

}  // namespace vellamor::Defaults
