// vellamor_window_bench: the real program's window started afresh on a generated workspace,
// timed from outside. Figures, not verdicts.
//
//   vellamor_window_bench [--runs N] [--sizes 10k,100k,1M] [--offscreen] [--verbose]
//                         [--build NAME PROGRAM] [--beside NAME COMMAND [--prepare COMMAND]]
//
// Each run is a fresh `vellamor` with empty configuration and runtime folders on a copy of
// the cached workspace, under a private Xvfb (the offscreen platform when Xvfb is missing or
// with --offscreen). Each program has a private home whose cache folder (Qt's QML and
// pipeline caches, Mesa's shader cache) lives from run to run, as a user's does: the very
// first run, on empty caches, is the first-ever start, reported on a line of its own; each
// size then starts with a run that is not counted. From the moment the process is started
// it reports:
//   mapped    the main window mapped (X's MapNotify; offscreen, the first frame drawn)
//   data in   the first frame with the ledger drawn in the window (the window's probe, told
//             as the frame is swapped, no longer shows the loading state)
//   idle      the process idle after that: the start of the first stretch of at least 1 s
//             in which the process as a whole used under 30 ms of CPU
//   CPU       user + system time of the whole process at those three moments
//   peak      its peak resident memory (VmHWM) once idle
//   idle MB   its resident memory (VmRSS) 2 s after that: what the shown data costs
// The window's own probe (WindowProbe, category vellamor.window.shows) tells what each frame
// drawn shows. --beside runs another program the same way, round by round after vellamor, under
// the same X server: COMMAND is split at spaces, `{folder}` in it stands for a folder made
// once per size, `{workspace}` for the cached workspace; --prepare runs once per size before
// the first round, untimed (a conversion of the workspace, say). That program has no probe:
// its data in is its idle moment after its window mapped, which for a program that reads
// its file and draws before it goes idle (HomeBank) is its data drawn, a 5 ms sample later.
// --build runs another build of vellamor
// (PROGRAM, a copy of an earlier one, say) exactly as vellamor, round by round after it.
// --verbose prints every run's figures.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "bench/Fixtures.h"

#ifndef VELLAMOR_PROGRAM
#define VELLAMOR_PROGRAM "vellamor"
#endif

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* probePrefix = "vellamor.window.shows: ";
constexpr const char* loadingText = "Loading your workspace…";
constexpr double quietSeconds = 1.0;
constexpr double quietCPUSeconds = 0.030;
constexpr double giveUpSeconds = 180;
// The wait after the idle moment before the resident memory is read.
constexpr unsigned residentAfterSeconds = 2;

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// User + system seconds of every thread of `pid` so far (clock ticks: 10 ms here).
double cpuSeconds(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const std::size_t close = text.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  double user = 0, system = 0;
  // After the name: state is field 3; utime and stime are fields 14 and 15.
  for (int index = 3; index <= 15 && fields >> field; ++index) {
    if (index == 14) user = std::stod(field);
    if (index == 15) system = std::stod(field);
  }
  return (user + system) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// A memory figure of /proc/PID/status ("VmHWM:", "VmRSS:") in MB.
double statusMegabytes(pid_t pid, const std::string& field) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field, 0) == 0) return std::stod(line.substr(field.size())) / 1024.0;
  }
  return 0;
}

struct Figures {
  double mapped = -1, dataIn = -1, idle = -1, mappedCPU = -1, dataInCPU = -1, idleCPU = -1;
  double peak = -1, resident = -1;
};

struct App {
  std::string name;
  std::vector<std::string> command;  // {folder} and {workspace} not yet replaced
  std::string prepare;
  bool vellamor = false;
};

std::vector<std::string> splitAtSpaces(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream stream(text);
  for (std::string word; stream >> word;) words.push_back(word);
  return words;
}

std::string replaced(std::string text, const std::string& key, const std::string& value) {
  for (std::size_t at = text.find(key); at != std::string::npos;
       at = text.find(key, at + value.size())) {
    text.replace(at, key.size(), value);
  }
  return text;
}

// A helper the whole bench shares (the X server, the session bus), started with `argv` and
// telling on its descriptor 3 the line `reported` is then set to.
struct Helper {
  pid_t pid = -1;
  std::string reported;

  bool start(const std::vector<const char*>& arguments) {
    std::vector<char*> argv;
    for (const char* argument : arguments) argv.push_back(const_cast<char*>(argument));
    argv.push_back(nullptr);
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (failed != 0) {
      ::close(fds[0]);
      pid = -1;
      return false;
    }
    char buffer[32] = {};
    pollfd wait{fds[0], POLLIN, 0};
    while (::poll(&wait, 1, 10'000) > 0) {
      const ssize_t got = ::read(fds[0], buffer, sizeof buffer);
      if (got <= 0) break;
      reported.append(buffer, static_cast<std::size_t>(got));
      if (reported.find('\n') != std::string::npos) break;
    }
    ::close(fds[0]);
    while (!reported.empty() && (reported.back() == '\n' || reported.back() == ' ')) {
      reported.pop_back();
    }
    return !reported.empty();
  }

  ~Helper() {
    if (pid > 0) {
      ::kill(pid, SIGTERM);
      ::waitpid(pid, nullptr, 0);
    }
  }
};

// Watches the root window for top-level windows being mapped.
class MapWatch {
 public:
  explicit MapWatch(const std::string& display) {
    connection_ = xcb_connect(display.c_str(), nullptr);
    if (xcb_connection_has_error(connection_)) return;
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection_, screen->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection_);
  }
  ~MapWatch() { xcb_disconnect(connection_); }
  MapWatch(const MapWatch&) = delete;
  MapWatch& operator=(const MapWatch&) = delete;

  int fd() const { return xcb_get_file_descriptor(connection_); }

  // Whether a window other than an override-redirect one (menus, tooltips) was mapped.
  bool mappedSince() {
    bool mapped = false;
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
      if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY &&
          !reinterpret_cast<xcb_map_notify_event_t*>(event)->override_redirect) {
        mapped = true;
      }
      std::free(event);
    }
    return mapped;
  }

 private:
  xcb_connection_t* connection_ = nullptr;
};

// One cold start of `command`; nothing when it failed or did not settle.
std::optional<Figures> runOnce(const App& app, const std::vector<std::string>& command,
                               const fs::path& home, const fs::path& runFolder,
                               const fs::path& workspace, MapWatch* watch) {
  for (const char* name : {"config", "runtime", "data"}) {
    fs::create_directories(runFolder / name);
  }
  fs::permissions(runFolder / "runtime", fs::perms::owner_all);
  std::vector<std::string> environment;
  for (char** entry = environ; *entry; ++entry) {
    const std::string variable = *entry;
    const auto set = [&](const char* name) { return variable.rfind(name, 0) == 0; };
    if (!set("QT_QPA_PLATFORM=") && !set("QT_QUICK_BACKEND=") && !set("QT_LOGGING_RULES=") &&
        !set("XDG_CONFIG_HOME=") && !set("XDG_RUNTIME_DIR=") && !set("XDG_CACHE_HOME=") &&
        !set("XDG_DATA_HOME=") && !set("DISPLAY=") && !set("VELLAMOR_WORKSPACE=") &&
        !set("HOME=") && !set("LIBGL_ALWAYS_SOFTWARE=")) {
      environment.push_back(variable);
    }
  }
  environment.push_back("HOME=" + home.string());
  environment.push_back("XDG_CONFIG_HOME=" + (runFolder / "config").string());
  environment.push_back("XDG_RUNTIME_DIR=" + (runFolder / "runtime").string());
  environment.push_back("XDG_DATA_HOME=" + (runFolder / "data").string());
  environment.push_back("LANG=C.UTF-8");
  if (const char* display = std::getenv("VELLAMOR_BENCH_DISPLAY"); display && watch) {
    environment.push_back(std::string("DISPLAY=") + display);
    environment.push_back("QT_QPA_PLATFORM=xcb");
  } else {
    environment.push_back("QT_QPA_PLATFORM=offscreen");
    environment.push_back("QT_QUICK_BACKEND=software");
  }
  if (app.vellamor) {
    environment.push_back("VELLAMOR_WORKSPACE=" + workspace.string());
    environment.push_back("VELLAMOR_MEMORY_KEYCHAIN=1");
    environment.push_back("VELLAMOR_NO_ICLOUD=1");
    environment.push_back("QT_FORCE_STDERR_LOGGING=1");
    environment.push_back("QT_LOGGING_RULES=vellamor.window.shows.debug=true");
  }
  std::vector<char*> envp;
  for (std::string& variable : environment) envp.push_back(variable.data());
  envp.push_back(nullptr);
  std::vector<std::string> words = command;
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  int errors[2];
  if (::pipe2(errors, O_CLOEXEC) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, errors[1], 2);
  if (watch) watch->mappedSince();  // what an earlier run left
  pid_t pid = -1;
  const auto start = Clock::now();
  const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(errors[1]);
  if (failed != 0) {
    ::close(errors[0]);
    std::fprintf(stderr, "window bench: could not start %s\n", argv[0]);
    return std::nullopt;
  }
  ::fcntl(errors[0], F_SETFL, O_NONBLOCK);

  Figures figures;
  double ledgerShown = -1;  // vellamor: the first frame past the loading state
  std::string pending, lastLine;
  std::vector<std::pair<double, double>> samples;  // (seconds, CPU seconds)
  bool ended = false;
  while (!ended) {
    pollfd fds[2] = {{errors[0], POLLIN, 0}, {watch ? watch->fd() : -1, POLLIN, 0}};
    ::poll(fds, 2, 5);
    const double now = secondsSince(start);
    if (watch && figures.mapped < 0 && watch->mappedSince()) {
      figures.mapped = now;
      figures.mappedCPU = cpuSeconds(pid);
    }
    char buffer[65536];
    for (ssize_t got; (got = ::read(errors[0], buffer, sizeof buffer)) > 0;) {
      pending.append(buffer, static_cast<std::size_t>(got));
    }
    for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
      const std::string line = pending.substr(0, end);
      pending.erase(0, end + 1);
      const std::size_t at = line.find(probePrefix);
      if (at == std::string::npos) continue;
      lastLine = line.substr(at + std::strlen(probePrefix));
      if (!watch && figures.mapped < 0) {
        figures.mapped = now;
        figures.mappedCPU = cpuSeconds(pid);
      }
      if (ledgerShown < 0 && lastLine.find(loadingText) == std::string::npos) {
        ledgerShown = now;
        figures.dataIn = now;
        figures.dataInCPU = cpuSeconds(pid);
      }
    }
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == pid) {
      std::fprintf(stderr, "window bench: %s ended early (status %d)\n", argv[0], status);
      ::close(errors[0]);
      return std::nullopt;
    }
    samples.emplace_back(now, cpuSeconds(pid));
    const double from = app.vellamor ? ledgerShown : figures.mapped;
    if (from >= 0) {
      // The earliest moment after `from` from which on the process used under the
      // threshold; settled once that stretch is long enough.
      const double total = samples.back().second;
      for (const auto& [seconds, cpu] : samples) {
        if (seconds < from || total - cpu >= quietCPUSeconds) continue;
        if (now - seconds >= quietSeconds) {
          figures.idle = seconds;
          figures.idleCPU = cpu;
          if (!app.vellamor) {
            figures.dataIn = seconds;
            figures.dataInCPU = cpu;
          }
          figures.peak = statusMegabytes(pid, "VmHWM:");
          ended = true;
        }
        break;
      }
    }
    if (now > giveUpSeconds) {
      std::fprintf(stderr, "window bench: %s did not settle within %.0f s\n", argv[0],
                   giveUpSeconds);
      break;
    }
  }
  if (ended) {
    // What stays resident with the data shown, once the process has had its idle moment.
    ::sleep(residentAfterSeconds);
    figures.resident = statusMegabytes(pid, "VmRSS:");
  }
  ::kill(pid, SIGTERM);
  for (int waited = 0; waited < 500 && ::waitpid(pid, nullptr, WNOHANG) != pid; ++waited) {
    ::usleep(20'000);
    if (waited == 499) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
  }
  ::close(errors[0]);
  if (app.vellamor && lastLine.find(loadingText) != std::string::npos) return std::nullopt;
  if (!ended || figures.mapped < 0) return std::nullopt;
  return figures;
}

double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

std::vector<std::size_t> parseSizes(const std::string& list) {
  std::vector<std::size_t> sizes;
  for (std::size_t at = 0; at < list.size();) {
    const std::size_t comma = list.find(',', at);
    std::string item = list.substr(at, comma - at);
    std::size_t scale = 1;
    if (!item.empty() && (item.back() == 'k' || item.back() == 'M')) {
      scale = item.back() == 'k' ? 1'000 : 1'000'000;
      item.pop_back();
    }
    sizes.push_back(std::stoul(item) * scale);
    at = comma == std::string::npos ? list.size() : comma + 1;
  }
  return sizes;
}

void printGoals(std::size_t size) {
  if (size == 100'000) {
    std::printf(
        "  goals at 100k: data in no later than HomeBank's (side_by_side.sh), peak <= 150 MB\n");
  } else if (size == 1'000'000) {
    std::printf("  goal at 1M: peak <= 600 MB\n");
  }
}

void printRow(const std::string& size, const std::string& app, const std::vector<Figures>& runs) {
  auto column = [&](double Figures::*field) {
    std::vector<double> values;
    for (const Figures& figures : runs) values.push_back(figures.*field);
    return median(values);
  };
  std::printf("%-6s %-16s %9.2f %9.2f %9.2f %9.2f %9.2f %9.2f %8.0f %8.0f\n", size.c_str(),
              app.c_str(), column(&Figures::mapped), column(&Figures::dataIn),
              column(&Figures::idle), column(&Figures::mappedCPU), column(&Figures::dataInCPU),
              column(&Figures::idleCPU), column(&Figures::peak), column(&Figures::resident));
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 5;
  bool offscreen = false;
  bool verbose = false;
  std::vector<std::size_t> sizes = {10'000, 100'000};
  std::vector<App> apps = {{"vellamor", {VELLAMOR_PROGRAM}, "", true}};
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    const bool hasValue = i + 1 < argc;
    if (flag == "--runs" && hasValue) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else if (flag == "--sizes" && hasValue) {
      sizes = parseSizes(argv[++i]);
    } else if (flag == "--offscreen") {
      offscreen = true;
    } else if (flag == "--verbose") {
      verbose = true;
    } else if (flag == "--beside" && i + 2 < argc) {
      apps.push_back({argv[i + 1], splitAtSpaces(argv[i + 2]), "", false});
      i += 2;
    } else if (flag == "--build" && i + 2 < argc) {
      apps.push_back({argv[i + 1], {argv[i + 2]}, "", true});
      i += 2;
    } else if (flag == "--prepare" && hasValue && apps.size() > 1) {
      apps.back().prepare = argv[++i];
    } else {
      std::fprintf(stderr,
                   "usage: vellamor_window_bench [--runs N] [--sizes 10k,100k,1M] [--offscreen]"
                   " [--verbose] [--build NAME PROGRAM] [--beside NAME COMMAND [--prepare"
                   " COMMAND]]\n");
      return 2;
    }
  }

  // As on a desktop, one X server and one session bus serve every run; a bus the first
  // program started for itself would change what the later ones find.
  Helper server, bus;
  std::optional<MapWatch> watch;
  if (!offscreen && server.start({"Xvfb", "-displayfd", "3", "-screen", "0", "1920x1200x24",
                                  "-nolisten", "tcp", "-noreset"})) {
    const std::string display = ":" + server.reported;
    ::setenv("VELLAMOR_BENCH_DISPLAY", display.c_str(), 1);
    watch.emplace(display);
  } else if (apps.size() > 1) {
    std::fprintf(stderr, "window bench: --beside needs Xvfb\n");
    return 1;
  }
  if (bus.start({"dbus-daemon", "--session", "--nofork", "--print-address=3"})) {
    ::setenv("DBUS_SESSION_BUS_ADDRESS", bus.reported.c_str(), 1);
  } else {
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
  }
  std::printf(
      "%s, %d runs after one not counted, warm caches, medians; CPU is user + system of the "
      "whole process\n",
      watch ? ("Xvfb :" + server.reported).c_str() : "offscreen", runs);
  std::printf("%-6s %-16s %9s %9s %9s %9s %9s %9s %8s %8s\n", "size", "app", "mapped s",
              "data in s", "idle s", "CPU map", "CPU data", "CPU idle", "peak MB", "idle MB");

  const fs::path benchFolder =
      fs::temp_directory_path() / ("vellamor-window-bench-" + std::to_string(::getpid()));
  fs::remove_all(benchFolder);
  std::vector<fs::path> homes;
  for (std::size_t index = 0; index < apps.size(); ++index) {
    homes.push_back(benchFolder / ("home-" + std::to_string(index)));
    fs::create_directories(homes.back());
  }
  bool firstEver = true;
  for (std::size_t size : sizes) {
    const fs::path cached = vellamor::bench::workspaceFolder(size);
    const fs::path sizeFolder = benchFolder / "size";
    fs::remove_all(sizeFolder);
    fs::create_directories(sizeFolder);
    std::vector<std::vector<Figures>> results(apps.size());
    std::vector<std::vector<std::string>> commands;
    for (const App& app : apps) {
      std::vector<std::string> command;
      for (const std::string& word : app.command) {
        command.push_back(replaced(replaced(word, "{folder}", sizeFolder.string()), "{workspace}",
                                   cached.string()));
      }
      commands.push_back(command);
      if (!app.prepare.empty()) {
        const std::string prepare = replaced(replaced(app.prepare, "{folder}", sizeFolder.string()),
                                             "{workspace}", cached.string());
        if (std::system(prepare.c_str()) != 0) {
          std::fprintf(stderr, "window bench: preparing %s failed\n", app.name.c_str());
          return 1;
        }
      }
    }
    std::vector<Figures> firsts;
    for (int round = 0; round <= runs; ++round) {
      for (std::size_t index = 0; index < apps.size(); ++index) {
        const fs::path runFolder = sizeFolder / ("run-" + std::to_string(index));
        fs::remove_all(runFolder);
        fs::create_directories(runFolder);
        const fs::path workspace = runFolder / "workspace";
        if (apps[index].vellamor) fs::copy(cached, workspace, fs::copy_options::recursive);
        const auto figures = runOnce(apps[index], commands[index], homes[index], runFolder,
                                     workspace, watch ? &*watch : nullptr);
        fs::remove_all(runFolder);
        if (!figures) {
          std::fprintf(stderr, "window bench: a run of %s on %s failed\n", apps[index].name.c_str(),
                       vellamor::bench::sizeLabel(size).c_str());
          return 1;
        }
        if (verbose) {
          std::fprintf(
              stderr,
              "%s %s round %d: mapped %.2f s, data in %.2f s, idle %.2f s, CPU %.2f / %.2f / "
              "%.2f s, peak %.0f MB, idle %.0f MB\n",
              vellamor::bench::sizeLabel(size).c_str(), apps[index].name.c_str(), round,
              figures->mapped, figures->dataIn, figures->idle, figures->mappedCPU,
              figures->dataInCPU, figures->idleCPU, figures->peak, figures->resident);
        }
        if (round > 0) {
          results[index].push_back(*figures);
        } else if (firstEver) {
          firsts.push_back(*figures);
        }
      }
    }
    fs::remove_all(sizeFolder);
    const std::string label = vellamor::bench::sizeLabel(size);
    for (std::size_t index = 0; index < apps.size(); ++index) {
      printRow(label, apps[index].name, results[index]);
    }
    for (std::size_t index = 0; index < firsts.size(); ++index) {
      printRow(label, apps[index].name + " first", {firsts[index]});
    }
    firstEver = false;
    printGoals(size);
    std::fflush(stdout);
  }
  fs::remove_all(benchFolder);
  return 0;
}
