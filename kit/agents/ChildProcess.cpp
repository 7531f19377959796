#include "kit/agents/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "kit/platform/FileError.h"

namespace vellamor {

namespace {

// A descriptor above the standard three, close-on-exec, so a dup2 in the child always
// makes a fresh inheritable copy.
int highDescriptor(int fd) {
  if (fd > 2) return fd;
  const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
  const int error = errno;
  ::close(fd);
  if (moved < 0) errno = error;
  return moved;
}

// Frees what posix_spawn needs on every path out of start().
struct SpawnParts {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  SpawnParts() {
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
  }
  ~SpawnParts() {
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
  }
};

// Whether the leader has exited, leaving it a zombie so its group id stays reserved.
bool hasExited(pid_t pid) {
  siginfo_t info{};
  while (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) < 0) {
    if (errno != EINTR) return true;  // nothing to wait for: already reaped
  }
  return info.si_pid == pid;
}

int reap(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

ChildProcess ChildProcess::start(const Options& options) {
  SpawnParts parts;
  // Per standard stream, both ends of its pipe when it is one.
  int pipes[3][2] = {{-1, -1}, {-1, -1}, {-1, -1}};
  auto closePipes = [&pipes] {
    for (auto& pair : pipes) {
      for (int& fd : pair) {
        if (fd >= 0) ::close(fd);
        fd = -1;
      }
    }
  };

  const Stream* streams[3] = {&options.input, &options.output, &options.error};
  for (int target = 0; target < 3; ++target) {
    const Stream& stream = *streams[target];
    switch (stream.kind) {
      case Stream::Kind::null:
        posix_spawn_file_actions_addopen(&parts.actions, target, "/dev/null",
                                         target == 0 ? O_RDONLY : O_WRONLY, 0);
        break;
      case Stream::Kind::file:
        posix_spawn_file_actions_addopen(&parts.actions, target, stream.file.c_str(),
                                         target == 0 ? O_RDONLY : O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        break;
      case Stream::Kind::pipe: {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) < 0) {
          const int error = errno;
          closePipes();
          throw fileError("start", options.executable, error);
        }
        fds[0] = highDescriptor(fds[0]);
        fds[1] = highDescriptor(fds[1]);
        pipes[target][0] = fds[0];
        pipes[target][1] = fds[1];
        if (fds[0] < 0 || fds[1] < 0) {
          const int error = errno;
          closePipes();
          throw fileError("start", options.executable, error);
        }
        // The child reads the input pipe and writes the output and error pipes.
        posix_spawn_file_actions_adddup2(&parts.actions, fds[target == 0 ? 0 : 1], target);
        break;
      }
    }
  }
  // Whatever else the program has open (Qt, other threads) stays out of the child.
  posix_spawn_file_actions_addclosefrom_np(&parts.actions, 3);
  if (!options.workingFolder.empty()) {
    posix_spawn_file_actions_addchdir_np(&parts.actions, options.workingFolder.c_str());
  }

  posix_spawnattr_setflags(&parts.attributes,
                           POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  posix_spawnattr_setpgroup(&parts.attributes, 0);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&parts.attributes, &none);
  // Ignored signals survive exec; the caller may ignore SIGPIPE, the child must not.
  sigset_t all;
  sigfillset(&all);
  sigdelset(&all, SIGKILL);
  sigdelset(&all, SIGSTOP);
  posix_spawnattr_setsigdefault(&parts.attributes, &all);

  std::vector<std::string> argumentTexts;
  argumentTexts.reserve(options.arguments.size() + 1);
  argumentTexts.push_back(options.executable.string());
  argumentTexts.insert(argumentTexts.end(), options.arguments.begin(), options.arguments.end());
  std::vector<char*> argv;
  for (std::string& text : argumentTexts) argv.push_back(text.data());
  argv.push_back(nullptr);
  std::vector<std::string> environmentTexts = options.environment;
  std::vector<char*> envp;
  for (std::string& text : environmentTexts) envp.push_back(text.data());
  envp.push_back(nullptr);

  pid_t pid = -1;
  const int error = ::posix_spawn(&pid, options.executable.c_str(), &parts.actions,
                                  &parts.attributes, argv.data(), envp.data());
  if (error != 0) {
    closePipes();
    throw fileError("start", options.executable, error);
  }

  ChildProcess child;
  child.pid_ = pid;
  child.running_.emplace();
  if (pipes[0][1] >= 0) {
    ::close(pipes[0][0]);
    child.input_ = pipes[0][1];
  }
  if (pipes[1][0] >= 0) {
    ::close(pipes[1][1]);
    child.output_ = pipes[1][0];
  }
  if (pipes[2][0] >= 0) {
    ::close(pipes[2][1]);
    child.error_ = pipes[2][0];
  }
  return child;
}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : pid_(other.pid_),
      input_(other.input_),
      output_(other.output_),
      error_(other.error_),
      exited_(other.exited_),
      status_(other.status_),
      running_(std::move(other.running_)) {
  other.pid_ = -1;
  other.input_ = -1;
  other.output_ = -1;
  other.error_ = -1;
}

ChildProcess::~ChildProcess() {
  closeInput();
  closeOutput();
  closeError();
  if (pid_ > 0 && !status_) finish();
}

void ChildProcess::closeInput() noexcept {
  if (input_ >= 0) ::close(input_);
  input_ = -1;
}

void ChildProcess::closeOutput() noexcept {
  if (output_ >= 0) ::close(output_);
  output_ = -1;
}

void ChildProcess::closeError() noexcept {
  if (error_ >= 0) ::close(error_);
  error_ = -1;
}

bool ChildProcess::running() {
  if (pid_ <= 0 || status_) return false;
  if (!exited_) exited_ = hasExited(pid_);
  return !exited_;
}

void ChildProcess::signalGroup(int signal) noexcept {
  // The leader stays unreaped until finish(), so the group id cannot name anyone else.
  if (pid_ > 0 && !status_) ::kill(-pid_, signal);
}

void ChildProcess::finish() {
  if (pid_ <= 0 || status_) return;
  // Descendants the program left behind go with it.
  ::kill(-pid_, SIGKILL);
  status_ = reap(pid_);
  running_.reset();
}

void ChildProcess::stop(std::chrono::milliseconds grace) {
  if (pid_ <= 0 || status_) return;
  closeInput();
  closeOutput();
  closeError();
  signalGroup(SIGTERM);
  const auto deadline = std::chrono::steady_clock::now() + grace;
  while (running() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  finish();
}

}  // namespace vellamor
