// Small text helpers of the money assistant: trimming as its texts need it and joining.
// Pure functions, safe from any thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vellamor::asktext {

// Without white space at either end other than line breaks: spaces, tabs and the Unicode
// space separators (no-break space and the like).
std::string_view trimmedSpaces(std::string_view text) noexcept;

// Without white space and line breaks at either end.
std::string_view trimmedWhitespace(std::string_view text) noexcept;

// The parts joined with `separator` between them.
std::string joined(const std::vector<std::string>& parts, std::string_view separator);

}  // namespace vellamor::asktext
