#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/agents/AskSource.h"
#include "kit/ask/AskText.h"
#include "kit/base/Json.h"
#include "kit/base/UnicodeText.h"
#include "kit/base/VellamorError.h"
#include "tests/fuzz/FuzzHarnesses.h"

namespace vellamor::fuzz {
namespace {

std::optional<Json> parsed(std::string_view text) {
  try {
    return Json::parse(text);
  } catch (const VellamorError&) {
    return std::nullopt;
  }
}

// The string under `key` of an object, if it is one.
std::optional<std::string> stringAt(const std::optional<Json>& json, std::string_view key) {
  const Json* value = json && json->isObject() ? json->find(key) : nullptr;
  if (value == nullptr || !value->isString()) return std::nullopt;
  return value->asString();
}

// The last line of the output that is not empty.
std::string_view lastLine(std::string_view output) {
  while (output.ends_with('\n')) output.remove_suffix(1);
  const std::size_t start = output.rfind('\n');
  return start == std::string_view::npos ? output : output.substr(start + 1);
}

}  // namespace

void fuzzAgentAnswer(std::string_view input) {
  // Claude Code: the "result" of the one object printed, unless it says it failed.
  const std::optional<Json> reply = parsed(input);
  const Json* failed = reply && reply->isObject() ? reply->find("is_error") : nullptr;
  const bool isError = failed != nullptr && failed->isBool() && failed->asBool();
  require(AskSource::claudeAnswer(input) == (isError ? std::nullopt : stringAt(reply, "result")),
          "Claude Code's answer is not the result it printed");

  // Gemini: the response of the last line when that is a successful result event.
  const std::optional<Json> event = parsed(lastLine(input));
  const Json* result = event && event->isObject() ? event->find("result") : nullptr;
  std::optional<std::string> response;
  if (stringAt(event, "event") == "result" && result != nullptr &&
      stringAt(*result, "status") == "SUCCESS") {
    response = stringAt(*result, "response");
  }
  require(AskSource::streamJSONAnswer(input) == response,
          "Gemini's answer is not the response of its last result event");

  // What reaches the screen, from any tool: well-formed, trimmed text within the cap.
  std::vector<std::uint32_t> breaks;
  for (const AskProvider provider :
       {AskProvider::claudeCode, AskProvider::codex, AskProvider::gemini}) {
    const std::optional<std::string> answer = AskSource::answerOf(provider, input);
    if (!answer) continue;
    require(!answer->empty(), "an empty answer");
    require(unicode::wellFormed(*answer) == *answer, "an answer that is not well-formed UTF-8");
    const std::string_view trimmed = asktext::trimmedWhitespace(*answer);
    require(!trimmed.empty() && trimmed.data() == answer->data(),
            "an answer that starts with white space");
    unicode::graphemeBreaks(*answer, breaks);
    require(breaks.size() <= AskSource::answerCap + 1, "an answer longer than the cap");
    // Only the cut may leave white space at the end.
    require(breaks.size() == AskSource::answerCap + 1 || trimmed.size() == answer->size(),
            "an answer that ends with white space");
  }
  if (const std::optional<std::string> codex = AskSource::answerOf(AskProvider::codex, input)) {
    require(std::string_view(input).find(*codex) != std::string_view::npos,
            "Codex's answer is not taken from its answer file");
  }
}

}  // namespace vellamor::fuzz
