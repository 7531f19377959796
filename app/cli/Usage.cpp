#include "app/cli/Usage.h"

#include <fmt/format.h>

#include <cstddef>
#include <string_view>

#include "AppInfo.h"

namespace vellamor::Usage {

namespace {

struct Mode {
  std::string_view synopsis;
  std::string_view summary;  // the usage line
  std::string_view does;     // what it does for the user, when built
  bool built;
};

// In the order of the usage text. Set `built` when a mode's work lands.
constexpr Mode modes[] = {
    {"vellamor --ask QUESTION", "answer one money question",
     "answers a question about your money from your own numbers: offline out of the box, or "
     "through Claude or OpenAI with your own key",
     true},
    {"vellamor --mcp", "serve MCP over standard input and output",
     "lets coding agents read your ledger (accounts, transactions, spending, budgets, "
     "recurring charges, insights) and, when you allow it, make bookkeeping changes",
     true},
    {"vellamor --mcp-ask", "serve MCP read-only", "the same for agents that only read", true},
    {"vellamor --sync", "sync every bank connection",
     "pulls every bank connection of the workspace once and prints what changed", true},
};

// What a build configured without the window lacks beyond the modes above.
constexpr std::string_view notYet[] = {
    "the window with its screens, and what is set up there (connecting banks, importing "
    "CSV files, sharing with the phone): this build was configured without the window",
};

// `text` broken at spaces into lines of at most 80 columns, the first starting at column
// `indent` (where the caller put it) and the others indented to it.
std::string wrapped(std::string_view text, std::size_t indent) {
  constexpr std::size_t width = 80;
  std::string out;
  std::size_t column = indent;
  while (!text.empty()) {
    const std::size_t space = text.find(' ');
    const std::string_view word = text.substr(0, space);
    text = space == std::string_view::npos ? std::string_view() : text.substr(space + 1);
    if (column > indent && column + 1 + word.size() > width) {
      out += "\n" + std::string(indent, ' ');
      column = indent;
    } else if (column > indent) {
      out += ' ';
      ++column;
    }
    out += word;
    column += word.size();
  }
  return out;
}

}  // namespace

std::string text() {
  std::string out = fmt::format("{} {}\n", AppInfo::name, AppInfo::version);
  out += fmt::format("usage: {:<24} {}\n", "vellamor", "open the window");
  for (const Mode& mode : modes)
    out += fmt::format("       {:<24} {}\n", mode.synopsis, mode.summary);
  return out;
}

std::string withoutWindow() {
  std::string out = fmt::format("{} {}: this build has no window.\nWhat it does:\n", AppInfo::name,
                                AppInfo::version);
  for (const Mode& mode : modes) {
    if (mode.built) out += fmt::format("  {:<24} {}\n", mode.synopsis, wrapped(mode.does, 27));
  }
  out += "Not in this build yet:\n";
  for (std::string_view each : notYet) out += fmt::format("  - {}\n", wrapped(each, 4));
  for (const Mode& mode : modes) {
    if (!mode.built) out += fmt::format("  - {} ({})\n", mode.synopsis, mode.summary);
  }
  return out;
}

std::string questionMissing() {
  return fmt::format(
      "{} {}: --ask needs a question after it, in quotes:\n"
      "  vellamor --ask \"How much did I spend on dining this month?\"\n",
      AppInfo::name, AppInfo::version);
}

std::string withoutDisplay() {
  std::string out = fmt::format(
      "{} {}: there is no display to open the window on\n(neither DISPLAY nor "
      "WAYLAND_DISPLAY is set). Without one, these work:\n",
      AppInfo::name, AppInfo::version);
  for (const Mode& mode : modes) {
    if (mode.built) out += fmt::format("  {:<24} {}\n", mode.synopsis, wrapped(mode.does, 27));
  }
  return out;
}

}  // namespace vellamor::Usage
