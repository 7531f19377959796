// AskSource: the local coding-agent tools that can answer Ask questions: Claude Code
// (`claude`), Codex (`codex`) and Gemini through Antigravity (`agy`). It finds their
// executables, builds their exact command lines, configurations and environment, and runs
// one prompt through a tool in a private run folder, reading the answer back in the form
// that tool produces.
//
// Claude Code and Codex reach the data through this program started with "--mcp-ask" (the
// read-only agent server); Gemini gets no server and answers from the prompt alone.
//
// Everything here reads the disk or starts processes at the moment of the call; nothing
// is cached. All functions are safe from any thread, and several runs may be in flight at
// once: each has its own folder, files and process group.
#pragma once

#include <chrono>
#include <exception>
#include <filesystem>
#include <map>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "kit/model/Enums.h"

namespace vellamor::AskSource {

// What a run takes from the process it runs in; current() reads the real values, tests
// build their own.
struct Context {
  std::filesystem::path home;             // the agents' home-relative install places
  std::filesystem::path temporaryFolder;  // where run folders are made
  // The program's own environment, "NAME=value" entries.
  std::vector<std::string> environment;
  // This program's executable, which the tools start with "--mcp-ask".
  std::filesystem::path appExecutable;

  // $HOME (else the account's home folder), $TMPDIR (else /tmp), the process environment
  // and the running executable.
  static Context current();
};

// The environment variables that never reach a tool: the agents' own nesting markers
// and every API key a tool could pick up instead of the user's sign-in.
inline constexpr std::string_view scrubbedVariables[] = {"CLAUDECODE",
                                                         "CLAUDE_CODE_ENTRYPOINT",
                                                         "CODEX_APP_TOOLS_PIPE_PATH",
                                                         "CODEX_APP_RUNTIME_CLI_PATH",
                                                         "ELECTRON_RUN_AS_NODE",
                                                         "OPENAI_API_KEY",
                                                         "ANTHROPIC_API_KEY",
                                                         "ANTHROPIC_AUTH_TOKEN",
                                                         "CODEX_API_KEY",
                                                         "BWS_ACCESS_TOKEN"};

// The model `agy` runs when the settings choose none.
inline constexpr std::string_view defaultGeminiModel = "gemini-4-carbon-high";

// ---- Finding the tools ----

// The places an agent's executable is looked for, in order; empty for a provider without
// a tool.
std::vector<std::filesystem::path> candidates(AskProvider provider,
                                              const std::filesystem::path& home);
// The first candidate that is an executable regular file; nothing when none is.
std::optional<std::filesystem::path> executable(AskProvider provider,
                                                const std::filesystem::path& home);
// The local agents whose tool is found, in the order Claude Code, Codex, Gemini.
std::vector<AskProvider> availableAgents(const std::filesystem::path& home);
std::vector<AskProvider> availableAgents();

// ---- Command lines ----

// The tool's full argument list (without the executable). `mcpEnvironment` goes to the
// read-only server the tool starts. Throws VellamorError when the Claude Code
// configuration cannot be written.
std::vector<std::string> arguments(AskProvider provider, const std::string& appExecutable,
                                   const std::filesystem::path& answerFile,
                                   const std::optional<std::string>& model,
                                   const std::map<std::string, std::string>& mcpEnvironment);

// The text as a double-quoted string for Codex's configuration: quote and backslash
// escaped, control characters and DEL as \u00XX with upper-case digits, everything else
// (non-ASCII too) as it is.
std::string jsonQuoted(std::string_view text);
// The entries as NAME="value" pairs joined by commas, in the map's order; empty for none.
std::string codexEnvTable(const std::map<std::string, std::string>& environment);
// Whether the variable goes to the read-only server: only VELLAMOR_WORKSPACE does.
bool isWorkspaceVariable(std::string_view name);

// The read-only server's environment: VELLAMOR_WORKSPACE when `environment` holds it.
std::map<std::string, std::string> mcpEnvironment(const std::vector<std::string>& environment);
// The tool's environment: `environment` without the scrubbed variables, with the usual
// install folders in front of PATH and TMPDIR set to `temporaryFolder` (the run's own).
std::vector<std::string> childEnvironment(const std::vector<std::string>& environment,
                                          const std::filesystem::path& temporaryFolder);

// Writes the answer-agent definition ".agents/agents/vellamor-answer.md" into the run
// folder and returns the bytes `agy` reads on standard input. Throws VellamorError on a
// file failure.
std::string prepareAgy(const std::string& prompt, const std::filesystem::path& runFolder);

// ---- Reading answers ----

// The answer of an `agy` run: the "response" of the last non-empty line when that is a
// result event whose status is "SUCCESS"; nothing otherwise.
std::optional<std::string> streamJSONAnswer(std::string_view output);
// The answer of a Claude Code run: the "result" string of the one JSON object printed,
// nothing when it is missing or "is_error" is true.
std::optional<std::string> claudeAnswer(std::string_view output);
// The answer a finished run of the provider's tool left in `output` (Codex's answer file,
// the others' standard output), trimmed and cut to answerCap; nothing when it gave none.
std::optional<std::string> answerOf(AskProvider provider, std::string_view output);

// ---- Running ----

// Thrown when the caller stops a run while it waits; carries no sentence for the user.
class Cancelled : public std::exception {
 public:
  const char* what() const noexcept override { return "The question was cancelled."; }
};

inline constexpr std::chrono::seconds answerTimeLimit{120};
inline constexpr std::size_t answerCap = 16000;  // user-perceived characters
// Bytes a tool may print on standard output and error together (and write to its answer
// file). The longest answer kept, escaped in the tools' JSON, is well under 1 MB; four
// times that leaves room for what the tools print around it and stays small to hold and
// parse at once.
inline constexpr std::size_t outputCap = std::size_t{4} << 20;

// Answers the prompt through the provider's tool within `timeLimit`. The tool runs in a
// new folder "VellamorAsk-<UUID>" (mode 0700) of the context's temporary folder, in a
// process group of its own; what it prints is read through pipes (see ToolOutput.h), at most
// outputCap bytes. Whatever happens, the group is stopped (SIGTERM, and SIGKILL for what is
// left after 2 seconds) and the folder removed before this returns. Stale run folders that
// crashed runs left behind are removed first. Throws VellamorError with the sentences the Ask
// screen shows (tool missing, no answer in time, more output than outputCap, failed, an answer
// that is not UTF-8, no usable answer), the file and launch errors as they are, and Cancelled
// when `stop` is requested while waiting.
std::string run(const std::string& prompt, AskProvider provider,
                const std::optional<std::string>& model, std::chrono::seconds timeLimit,
                const Context& context, std::stop_token stop = {});

// The runner the assistant calls: run() with the real context and 120 seconds.
std::string answer(const std::string& prompt, AskProvider provider,
                   const std::optional<std::string>& model, std::stop_token stop);

// Removes the run folders in `temporaryFolder` that no live run holds (left by a crash).
void removeStaleRunFolders(const std::filesystem::path& temporaryFolder);

}  // namespace vellamor::AskSource
