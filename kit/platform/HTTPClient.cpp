/*
 * Both header() methods share one linear scan, which matches names through sameHeaderName, so
 * requests and responses follow the same lookup rule.
 */
#include "kit/platform/HTTPClient.h"

namespace vellamor {
namespace {

std::optional<std::string> findHeader(const std::vector<HTTPHeader>& headers,
                                      std::string_view name) {
  for (const auto& [field, value] : headers) {
    // A field with an empty value still counts as found; nullopt means no field matched.
    if (sameHeaderName(field, name)) return value;
  }
  return std::nullopt;
}

// Folds A to Z only ('A' 65 becomes 'a' 97), whatever the locale.
char lower(char c) noexcept { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

}  // namespace

bool sameHeaderName(std::string_view first, std::string_view second) noexcept {
  if (first.size() != second.size()) return false;
  for (std::size_t i = 0; i < first.size(); ++i) {
    if (lower(first[i]) != lower(second[i])) return false;
  }
  return true;
}

std::optional<std::string> HTTPRequest::header(std::string_view name) const {
  return findHeader(headers, name);
}

std::optional<std::string> HTTPResponse::header(std::string_view name) const {
  return findHeader(headers, name);
}

}  // namespace vellamor
