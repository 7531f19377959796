// Text tests shared by the ledger's queries: case-insensitive substring tests on UTF-8
// text and the letter test of merchant keys. Lower-casing is the full, locale-independent
// mapping, with results in NFC, so texts that differ only in how accents are encoded
// match alike. Pure functions, safe from any thread.
#pragma once

#include <string>
#include <string_view>

namespace vellamor::ledgertext {

// `text` lower-cased (full mapping, NFC).
std::string lowered(std::string_view text);

// Whether lowered(text) contains `needle`, which must itself be lowered. Pure ASCII
// text is tested in place without allocating.
bool containsLowered(std::string_view text, std::string_view needle);

// `text` without spaces and tabs at either end (line breaks stay).
std::string_view trimmedBlanks(std::string_view text) noexcept;

}  // namespace vellamor::ledgertext
