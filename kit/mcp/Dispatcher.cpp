// tools/call: the tool lookup, the reload of the store, the write gate and the argument
// readers shared by every tool.
#include <cmath>
#include <cstdlib>

#include "kit/base/DayKey.h"
#include "kit/base/VellamorError.h"
#include "kit/mcp/MCPServer.h"
#include "kit/mcp/ToolCall.h"
#include "kit/store/WorkspaceStore.h"

namespace vellamor {

namespace {

// Names its characters outright, so unlike std::isspace it does not vary with the locale and can
// take a negative char.
bool isTrimmed(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The value of JSON number text as a double; ±infinity for magnitudes beyond a double,
// which callers clamp like any other large number.
double numberValue(const Json& number) { return std::strtod(number.numberText().c_str(), nullptr); }

}  // namespace

// ---- the call ----------------------------------------------------------------------------

Json MCPServer::callTool(std::string_view name, const Json& arguments) {
  const Tool* entry = tool(name);
  // An unknown name is refused before the store is read.
  if (!entry) throw VellamorError::missing("Unknown tool " + std::string(name) + ".");

  // Read afresh on every call: the window or another server may have saved since.
  const Ledger ledger = store_.loadLedger();
  // The gate reads the settings just loaded, so switching agent changes off applies from the next
  // call. It must come before the write tool runs.
  if (entry->writes) checkWriteGate(ledger.workspace());

  const Call call{ledger, arguments, DayKey::today(),
                  integerArgument("limit", arguments, 100, maxLimit)};
  if (!entry->writes) return runReadTool(entry->name, call);
  return runWriteTool(entry->name, call);
}

void MCPServer::checkWriteGate(const Workspace& workspace) const {
  // A read-only server refuses first, whatever the workspace's setting says.
  if (readOnly_) throw VellamorError::notAllowed("Ask Vellamor's agent can only read.");
  if (!workspace.settings.agentsCanWrite) {
    throw VellamorError::notAllowed(
        "Turn on \u201CLet agents make changes\u201D in Vellamor \u2192 Settings \u2192 Agents.");
  }
}

// ---- argument readers --------------------------------------------------------------------

std::optional<std::string> MCPServer::stringArgument(std::string_view key, const Json& arguments) {
  // A missing key, a value that is not a string and a blank string all give nullopt, so callers
  // cannot tell them apart. Otherwise the text comes back trimmed: " abc\n" gives "abc".
  const Json* value = arguments.find(key);
  if (!value || !value->isString()) return std::nullopt;
  const std::string& text = value->asString();
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && isTrimmed(text[begin])) ++begin;
  while (end > begin && isTrimmed(text[end - 1])) --end;
  if (begin == end) return std::nullopt;
  return text.substr(begin, end - begin);
}

std::string MCPServer::requiredString(std::string_view key, const Json& arguments) {
  std::optional<std::string> value = stringArgument(key, arguments);
  if (!value) throw VellamorError::missing(std::string(key) + " is required.");
  return std::move(*value);
}

std::optional<Decimal> MCPServer::decimalArgument(std::string_view key, const Json& arguments) {
  const Json* value = arguments.find(key);
  if (!value || !value->isNumber()) return std::nullopt;
  // The number's own text is parsed, without a double in between, so an amount such as 0.1 is not
  // rounded to binary first.
  return Decimal::parse(value->numberText());
}

// Gives a whole number from 0 to `max`, or `fallback` when the value is missing, not a number or
// has a fraction. With fallback 100 and max 500, 2.5 gives 100, -3 gives 0, 20.0 gives 20 and
// 1e400 gives 500.
std::int64_t MCPServer::integerArgument(std::string_view key, const Json& arguments,
                                        std::int64_t fallback, std::int64_t max) {
  const Json* value = arguments.find(key);
  if (!value || !value->isNumber()) return fallback;
  const double number = numberValue(*value);
  if (std::isnan(number)) return fallback;
  // Anything beyond a double's range is a whole number too, and only clamps.
  if (std::isfinite(number) && number != std::trunc(number)) return fallback;
  if (number <= 0) return 0;
  // Clamping comes before the cast, since converting a double that does not fit the integer type
  // is undefined.
  if (number >= static_cast<double>(max)) return max;
  return static_cast<std::int64_t>(number);
}

bool MCPServer::booleanArgument(std::string_view key, const Json& arguments, bool fallback) {
  const Json* value = arguments.find(key);
  // Only a JSON true or false counts; 1 or "true" gives the fallback.
  return value && value->isBool() ? value->asBool() : fallback;
}

std::int64_t MCPServer::savingsRateArgument(const Json& arguments) {
  const Json* value = arguments.find("savings_rate");
  if (!value || !value->isNumber()) return 20;
  const double number = numberValue(*value);
  if (std::isnan(number) || number <= 0) return 0;
  if (number >= static_cast<double>(maxSavingsRate)) return maxSavingsRate;
  return static_cast<std::int64_t>(number);  // the integer part
}

std::optional<std::vector<std::string>> MCPServer::stringListArgument(std::string_view key,
                                                                      const Json& arguments) {
  const Json* value = arguments.find(key);
  if (!value || !value->isArray()) return std::nullopt;
  std::vector<std::string> strings;
  strings.reserve(value->size());
  for (const Json& item : value->asArray()) {
    // One item that is not a string rejects the whole list, so a caller never acts on part of it.
    // An empty array gives an empty list, which differs from nullopt, and items are not trimmed.
    if (!item.isString()) return std::nullopt;
    strings.push_back(item.asString());
  }
  return strings;
}

std::string MCPServer::monthArgument(const Json& arguments) {
  std::optional<std::string> month = stringArgument("month", arguments);
  // A blank month counts as missing and means the current one; only text that is present and
  // malformed is an error.
  if (!month) return MonthKey::current();
  if (!MonthKey::isValid(*month)) {
    throw VellamorError::missing("month must be a month written yyyy-MM, such as 2026-03.");
  }
  return std::move(*month);
}

std::string MCPServer::transactionArgument(const Json& arguments, const Ledger& ledger) {
  std::string id = requiredString("transaction_id", arguments);
  // The id is checked against the ledger passed in, so it holds for that ledger and not for one
  // loaded later.
  if (!hasEntry(id, ledger)) throw VellamorError::missing("No transaction " + id + ".");
  return id;
}

std::string MCPServer::categoryArgument(const Json& arguments, const Workspace& workspace) {
  std::string id = requiredString("category_id", arguments);
  // An id that is returned names a category of this workspace, so callers can look it up there
  // without testing again.
  if (!workspace.category(id)) {
    throw VellamorError::missing("No category " + id + ". Call list_categories.");
  }
  return id;
}

}  // namespace vellamor
