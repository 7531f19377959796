// vellamor_process_bench: one agent question as a whole process, beside ledger-cli and
// hledger asked the same question of the same data.
//
//   vellamor_process_bench [--sizes 10k,100k,1M] [--runs 5] [--no-hledger] [--cache DIR]
//                          [--no-huge-pages] [--build NAME PROGRAM]...
//
// For each size it generates a workspace whose history ends today (so that the current
// month has data) and the same ledger as a journal (vellamor_gen --journal), then runs, in
// rounds so that a drift of the machine's speed touches every command alike:
//
//   spending   vellamor --mcp: initialize, one tools/call of get_spending, end of input
//   insights   the same with get_insights
//   ledger     ledger -f JOURNAL bal ^Expenses -b <month start> -e <next month start>
//   hledger    hledger with the same arguments
//
// and prints per command the medians of wall time, CPU time (user + system), peak resident
// memory and minor page faults (the kernel's accounting of each finished child), and each
// vellamor command's ratio to ledger-cli, the median of the per-round ratios. A missing
// ledger or hledger is left out.
//
// First, the start-up alone, in rounds of its own (six per --runs): /bin/true beside the
// program's earliest exits, `vellamor --help` and `vellamor --mcp` with empty input (the
// agent server up to its first read), each command's ratio to /bin/true. Figures, not verdicts: the
// exit status says only whether the commands could run. --no-huge-pages runs every command with
// transparent huge pages turned off for it (PR_SET_THP_DISABLE, which children inherit), whatever
// the kernel's setting. --build runs another build of vellamor (PROGRAM, a copy of an earlier
// one, say) beside it in the same rounds, its commands named "spending NAME" and so on: the way
// to compare before and after on a busy machine.
#include <fcntl.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#ifndef VELLAMOR_PROGRAM
#define VELLAMOR_PROGRAM "vellamor"
#endif
#ifndef VELLAMOR_GEN_PROGRAM
#define VELLAMOR_GEN_PROGRAM "vellamor_gen"
#endif
#ifndef VELLAMOR_PROCESS_CACHE
#define VELLAMOR_PROCESS_CACHE "process-workspaces"
#endif

namespace {

namespace fs = std::filesystem;

struct Sample {
  double wall = 0;  // seconds
  double cpu = 0;   // user + system seconds
  double peakMiB = 0;
  long minorFaults = 0;
  int status = 0;
};

struct Command {
  std::string label;
  std::vector<std::string> argv;
  std::vector<std::pair<std::string, std::string>> environment;
  std::string input;   // file given as standard input; empty: /dev/null
  std::string output;  // file for standard output; empty: /dev/null
};

// Runs a command to its end and gives the kernel's accounting of it. posix_spawn, not fork:
// a forked child's copy-on-write faults before its exec would be counted as the command's.
Sample run(const Command& command) {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry; ++entry) {
    const std::string_view text = *entry;
    const bool replaced =
        std::any_of(command.environment.begin(), command.environment.end(),
                    [&](const auto& variable) { return text.starts_with(variable.first + "="); });
    if (!replaced) environment.emplace_back(text);
  }
  for (const auto& [name, value] : command.environment) environment.push_back(name + "=" + value);
  std::vector<char*> envp, args;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  for (const std::string& arg : command.argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);

  posix_spawn_file_actions_t files;
  ::posix_spawn_file_actions_init(&files);
  ::posix_spawn_file_actions_addopen(&files, STDIN_FILENO,
                                     command.input.empty() ? "/dev/null" : command.input.c_str(),
                                     O_RDONLY, 0);
  ::posix_spawn_file_actions_addopen(&files, STDOUT_FILENO,
                                     command.output.empty() ? "/dev/null" : command.output.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ::posix_spawn_file_actions_addopen(&files, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t child = 0;
  const int failure = ::posix_spawnp(&child, args[0], &files, nullptr, args.data(), envp.data());
  ::posix_spawn_file_actions_destroy(&files);
  if (failure != 0) {
    throw std::runtime_error("could not start " + command.argv[0] + ": " + std::strerror(failure));
  }
  int status = 0;
  rusage usage{};
  if (::wait4(child, &status, 0, &usage) != child) throw std::runtime_error("wait4 failed");
  Sample sample;
  sample.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  sample.cpu = seconds(usage.ru_utime) + seconds(usage.ru_stime);
  sample.peakMiB = usage.ru_maxrss / 1024.0;
  sample.minorFaults = usage.ru_minflt;
  sample.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return sample;
}

double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

bool onPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::stringstream folders(path ? path : "/usr/bin:/bin");
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    if (::access((fs::path(folder) / program).c_str(), X_OK) == 0) return true;
  }
  return false;
}

std::optional<std::size_t> parseCount(std::string_view text) {
  std::size_t multiplier = 1;
  if (!text.empty() && (text.back() == 'k' || text.back() == 'K')) multiplier = 1'000;
  if (!text.empty() && (text.back() == 'm' || text.back() == 'M')) multiplier = 1'000'000;
  if (multiplier != 1) text.remove_suffix(1);
  if (text.empty() || text.size() > 9) return std::nullopt;
  std::size_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::size_t>(c - '0');
  }
  return value * multiplier;
}

std::string sizeLabel(std::size_t n) {
  if (n % 1'000'000 == 0) return std::to_string(n / 1'000'000) + "M";
  if (n % 1'000 == 0) return std::to_string(n / 1'000) + "k";
  return std::to_string(n);
}

// Today's local day and the first days of this month and the next, as yyyy-MM-dd.
struct Calendar {
  std::string today, monthStart, nextMonthStart;
};

Calendar calendar() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  char buffer[48];
  Calendar c;
  std::strftime(buffer, sizeof buffer, "%Y-%m-%d", &local);
  c.today = buffer;
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-01", local.tm_year + 1900, local.tm_mon + 1);
  c.monthStart = buffer;
  const int next = local.tm_mon + 1;
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-01", local.tm_year + 1900 + next / 12,
                next % 12 + 1);
  c.nextMonthStart = buffer;
  return c;
}

std::string readText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The generated folder and journal of one size, made when missing or made on another day.
fs::path workspace(const fs::path& cache, std::size_t transactions, const std::string& today) {
  const fs::path folder = cache / ("workspace-" + sizeLabel(transactions));
  const fs::path stamp = folder / "stamp";
  const std::string expected = "transactions=" + std::to_string(transactions) + " today=" + today;
  if (fs::exists(stamp) && readText(stamp) == expected) return folder;
  fs::remove_all(folder);
  fs::create_directories(folder);
  std::fprintf(stderr, "generating %s ...\n", folder.c_str());
  const Sample made =
      run({"gen",
           {VELLAMOR_GEN_PROGRAM, "--transactions", std::to_string(transactions), "--today", today,
            "--journal", (folder / "ledger.journal").string(), folder.string()},
           {},
           "",
           ""});
  if (made.status != 0) throw std::runtime_error("vellamor_gen failed");
  std::ofstream(stamp) << expected;
  return folder;
}

// Medians of one command's samples; with `base`, also the medians of its per-round ratios.
struct Summary {
  double wall = 0, cpu = 0, peak = 0, faults = 0, wallRatio = 0, cpuRatio = 0;
  bool failed = false;
};

Summary summarize(const std::vector<Sample>& mine, const std::vector<Sample>* base) {
  std::vector<double> wall, cpu, peak, faults, wallRatio, cpuRatio;
  Summary summary;
  for (std::size_t r = 0; r < mine.size(); ++r) {
    wall.push_back(mine[r].wall);
    cpu.push_back(mine[r].cpu);
    peak.push_back(mine[r].peakMiB);
    faults.push_back(static_cast<double>(mine[r].minorFaults));
    if (base) {
      wallRatio.push_back(mine[r].wall / (*base)[r].wall);
      cpuRatio.push_back(mine[r].cpu / std::max((*base)[r].cpu, 1e-6));
    }
    summary.failed = summary.failed || mine[r].status != 0;
  }
  summary.wall = median(wall);
  summary.cpu = median(cpu);
  summary.peak = median(peak);
  summary.faults = median(faults);
  summary.wallRatio = median(wallRatio);
  summary.cpuRatio = median(cpuRatio);
  return summary;
}

// Runs `commands` in `rounds` rounds after one warm-up round, one of each per round.
std::map<std::string, std::vector<Sample>> runRounds(std::vector<Command>& commands, int rounds) {
  std::map<std::string, std::vector<Sample>> samples;
  for (int round = 0; round <= rounds; ++round) {
    for (Command& command : commands) {
      const Sample sample = run(command);
      if (round > 0) samples[command.label].push_back(sample);
      // The warm-up's output is the one kept; measured runs all write to /dev/null, like
      // ledger-cli's: ext4 flushes a file truncated and written again when it is closed,
      // which would be timed with the command.
      command.output.clear();
    }
  }
  return samples;
}

// A build of vellamor: this one (no name) or another given with --build.
struct Build {
  std::string name;
  std::string program;

  // `label`, followed by the build's name for another build.
  std::string label(const std::string& label) const {
    return name.empty() ? label : label + " " + name;
  }
};

// What the program costs before it does anything asked of it, beside /bin/true: the least
// any process costs here.
void startUp(const std::vector<Build>& builds,
             const std::vector<std::pair<std::string, std::string>>& environment, int rounds) {
  std::vector<Command> commands = {{"true", {"/bin/true"}, {}, "", ""}};
  for (const Build& build : builds) {
    commands.push_back({build.label("--help"), {build.program, "--help"}, {}, "", ""});
    commands.push_back({build.label("--mcp"), {build.program, "--mcp"}, environment, "", ""});
  }
  auto samples = runRounds(commands, rounds);
  std::printf("\nstart-up, %d rounds: /bin/true beside the program's earliest exits\n", rounds);
  std::printf("%-16s %9s %9s %12s %11s %10s\n", "command", "wall ms", "cpu ms", "minor faults",
              "wall/true", "cpu/true");
  for (const Command& command : commands) {
    const Summary s = summarize(samples[command.label], &samples["true"]);
    std::printf("%-16s %9.2f %9.2f %12.0f %11.2f %10.2f%s\n", command.label.c_str(), s.wall * 1e3,
                s.cpu * 1e3, s.faults, s.wallRatio, s.cpuRatio,
                s.failed ? "  (exit status not 0)" : "");
  }
}

void writeRequests(const fs::path& path, std::string_view tool) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":)"
      << R"("2025-06-18","capabilities":{},"clientInfo":{"name":"bench","version":"1"}}})" << '\n'
      << R"({"jsonrpc":"2.0","method":"notifications/initialized"})" << '\n'
      << R"({"jsonrpc":"2.0","id":2,"method":"tools/call","params":{"name":")" << tool
      << R"(","arguments":{}}})" << '\n';
}

int usage() {
  std::fprintf(stderr,
               "usage: vellamor_process_bench [--sizes 10k,100k,1M] [--runs N] [--no-hledger] "
               "[--cache DIR] [--no-huge-pages] [--build NAME PROGRAM]...\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::size_t> sizes = {10'000, 100'000};
  int runs = 5;
  bool hledger = true;
  bool hugePages = true;
  fs::path cache = VELLAMOR_PROCESS_CACHE;
  std::vector<Build> builds = {{"", VELLAMOR_PROGRAM}};
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--sizes" && hasValue) {
      sizes.clear();
      std::stringstream list(argv[++i]);
      std::string item;
      while (std::getline(list, item, ',')) {
        const auto n = parseCount(item);
        if (!n || *n == 0) return usage();
        sizes.push_back(*n);
      }
    } else if (arg == "--runs" && hasValue) {
      const auto n = parseCount(argv[++i]);
      if (!n || *n == 0 || *n > 100) return usage();
      runs = static_cast<int>(*n);
    } else if (arg == "--no-hledger") {
      hledger = false;
    } else if (arg == "--cache" && hasValue) {
      cache = argv[++i];
    } else if (arg == "--no-huge-pages") {
      hugePages = false;
    } else if (arg == "--build" && i + 2 < argc) {
      builds.push_back({argv[i + 1], argv[i + 2]});
      i += 2;
    } else {
      return usage();
    }
  }

  if (!hugePages && ::prctl(PR_SET_THP_DISABLE, 1, 0, 0, 0) != 0) {
    std::perror("prctl(PR_SET_THP_DISABLE)");
    return 1;
  }

  try {
    const Calendar today = calendar();
    fs::create_directories(cache);
    const fs::path spendingRequests = cache / "get_spending.jsonl";
    const fs::path insightsRequests = cache / "get_insights.jsonl";
    writeRequests(spendingRequests, "get_spending");
    writeRequests(insightsRequests, "get_insights");
    const bool haveLedger = onPath("ledger");
    const bool haveHledger = hledger && onPath("hledger");
    if (!haveLedger) std::fprintf(stderr, "ledger is not installed: no ratios\n");

    std::printf("month %s..%s, %d runs per command after one warm-up, medians%s\n",
                today.monthStart.c_str(), today.nextMonthStart.c_str(), runs,
                hugePages ? "" : ", huge pages off");
    for (const std::size_t size : sizes) {
      const fs::path folder = workspace(cache, size, today.today);
      const std::string journal = (folder / "ledger.journal").string();
      const std::vector<std::pair<std::string, std::string>> environment = {
          {"VELLAMOR_WORKSPACE", folder.string()},
          {"VELLAMOR_MEMORY_KEYCHAIN", "1"},
          {"VELLAMOR_NO_ICLOUD", "1"}};
      std::vector<Command> commands;
      for (const Build& build : builds) {
        const bool first = commands.empty();
        commands.push_back({build.label("spending"),
                            {build.program, "--mcp"},
                            environment,
                            spendingRequests.string(),
                            first ? (cache / "reply.json").string() : ""});
        commands.push_back({build.label("insights"),
                            {build.program, "--mcp"},
                            environment,
                            insightsRequests.string(),
                            ""});
      }
      const std::vector<std::string> question = {
          "-f", journal, "bal", "^Expenses", "-b", today.monthStart, "-e", today.nextMonthStart};
      if (haveLedger) {
        Command ledger{"ledger", {"ledger"}, {}, "", ""};
        ledger.argv.insert(ledger.argv.end(), question.begin(), question.end());
        commands.push_back(ledger);
      }
      if (haveHledger) {
        Command other{"hledger", {"hledger"}, {}, "", ""};
        other.argv.insert(other.argv.end(), question.begin(), question.end());
        commands.push_back(other);
      }

      if (size == sizes.front()) startUp(builds, environment, 6 * runs);
      auto samples = runRounds(commands, runs);
      const std::string reply = readText(cache / "reply.json");
      if (reply.find("\"structuredContent\"") == std::string::npos) {
        std::fprintf(stderr, "vellamor gave no get_spending result:\n%s\n", reply.c_str());
      }

      std::printf("\n%s transactions\n", sizeLabel(size).c_str());
      std::printf("%-16s %9s %9s %10s %12s %11s %10s\n", "command", "wall s", "cpu s", "peak MiB",
                  "minor faults", "wall/ledger", "cpu/ledger");
      for (const Command& command : commands) {
        const Summary s =
            summarize(samples[command.label], haveLedger ? &samples["ledger"] : nullptr);
        std::printf("%-16s %9.3f %9.3f %10.1f %12.0f", command.label.c_str(), s.wall, s.cpu, s.peak,
                    s.faults);
        if (haveLedger) std::printf(" %11.3f %10.3f", s.wallRatio, s.cpuRatio);
        std::printf("%s\n", s.failed ? "  (exit status not 0)" : "");
      }
    }
    std::printf("\ngoals: spending <= 0.15 x ledger, insights <= 0.35 x ledger at every size\n");
  } catch (const std::exception& error) {
    std::fprintf(stderr, "vellamor_process_bench: %s\n", error.what());
    return 1;
  }
  return 0;
}
