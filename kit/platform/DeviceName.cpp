/*
 * Works out a display name for this computer from two sources. current() gathers the machine-info
 * text and the kernel's host name, prettyHostName() extracts the value from the text, and choose()
 * ranks the two and supplies the fallback. A source that cannot be read becomes an empty string,
 * which choose() passes over.
 */
#include "kit/platform/DeviceName.h"

#include <unistd.h>

#include <climits>
#include <fstream>

namespace vellamor::DeviceName {

namespace {

constexpr std::string_view kFallback = "Mac";
// The carriage return lets a CRLF line match cleanly; the newline is absent because
// prettyHostName() already splits on it.
constexpr std::string_view kSpace = " \t\r\v\f";

std::string_view trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

// A shell-style value: unquoted, 'single' (literal) or "double" (backslash escapes the
// next character).
std::string unquoted(std::string_view value) {
  std::string out;
  char quote = '\0';
  for (std::size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    // Tested before the backslash branch, so 'a\b' keeps its backslash while "a\"b" becomes a"b. A
    // backslash that ends the value has nothing to escape and is kept.
    if (quote == '\'') {
      if (c == '\'')
        quote = '\0';
      else
        out += c;
    } else if (c == '\\' && i + 1 < value.size()) {
      out += value[++i];
    } else if (quote == '"') {
      if (c == '"')
        quote = '\0';
      else
        out += c;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else {
      out += c;
    }
  }
  return out;
}

std::string readFile(const char* path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return {};
  std::string text;
  // machine-info is a few lines; a cap keeps a broken file from costing memory.
  constexpr std::size_t kCap = 64 * 1024;
  char buffer[4096];
  while (text.size() < kCap) {
    file.read(buffer, sizeof buffer);
    // A short last read sets the stream's fail state but still delivers bytes, so the count
    // decides, not the state.
    if (file.gcount() <= 0) break;
    text.append(buffer, static_cast<std::size_t>(file.gcount()));
  }
  return text;
}

}  // namespace

std::string prettyHostName(std::string_view machineInfo) {
  constexpr std::string_view kKey = "PRETTY_HOSTNAME=";
  std::string name;
  std::size_t start = 0;
  // A start equal to the size is still valid for substr: "A=1\n" gives an empty line at 4, then
  // start becomes 5 and the loop ends.
  while (start <= machineInfo.size()) {
    std::size_t end = machineInfo.find('\n', start);
    if (end == std::string_view::npos) end = machineInfo.size();
    std::string_view line = trimmed(machineInfo.substr(start, end - start));
    if (line.substr(0, kKey.size()) == kKey)
      name = unquoted(line.substr(kKey.size()));  // last wins
    start = end + 1;
  }
  return name;
}

std::string choose(std::string_view prettyHostName, std::string_view hostName) {
  // Trimmed again after unquoting, since a quoted value can hold nothing but blanks.
  prettyHostName = trimmed(prettyHostName);
  if (!prettyHostName.empty()) return std::string(prettyHostName);
  hostName = trimmed(hostName);
  if (!hostName.empty() && hostName != "(none)") return std::string(hostName);
  return std::string(kFallback);
}

std::string current() {
  const std::string pretty = prettyHostName(readFile("/etc/machine-info"));
  char host[HOST_NAME_MAX + 1] = {};
  // The last byte stays zero, so even a truncated name is terminated.
  if (gethostname(host, sizeof host - 1) != 0) host[0] = '\0';
  return choose(pretty, host);
}

}  // namespace vellamor::DeviceName
