#include "bench/support/run_program.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace bench {

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

Streams Quiet() { return {"/dev/null", "/dev/null"}; }

bool HaveProgram(const std::string& name) {
  if (name.find('/') != std::string::npos) return ::access(name.c_str(), X_OK) == 0;
  const char* path = std::getenv("PATH");
  const std::string folders = path ? path : "/usr/bin:/bin";
  for (size_t begin = 0; begin <= folders.size();) {
    size_t end = folders.find(':', begin);
    if (end == std::string::npos) end = folders.size();
    const std::string folder = end > begin ? folders.substr(begin, end - begin) : ".";
    if (::access((folder + "/" + name).c_str(), X_OK) == 0) return true;
    begin = end + 1;
  }
  return false;
}

namespace {

// Opens `path` for output in the parent, so that a path that cannot be
// written is reported before the program starts.
bool OpenOutput(const std::string& path, int& fd) {
  fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), std::strerror(errno));
  return fd >= 0;
}

}  // namespace

namespace {

// Starts the program with its standard output and error on `out` and `err`
// (-1: the benchmark's own).
pid_t StartOn(const std::vector<std::string>& argv, int out, int err) {
  if (argv.empty()) return -1;
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (out >= 0) posix_spawn_file_actions_adddup2(&actions, out, 1);
  if (err >= 0) posix_spawn_file_actions_adddup2(&actions, err, 2);
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    std::fprintf(stderr, "cannot run %s: %s%s\n", argv[0].c_str(), std::strerror(rc),
                 rc == ENOENT ? " (not on the PATH)" : "");
    return -1;
  }
  return pid;
}

}  // namespace

pid_t Start(const std::vector<std::string>& argv, const Streams& streams) {
  int out = -1, err = -1;
  if (!streams.out.empty() && !OpenOutput(streams.out, out)) return -1;
  if (!streams.err.empty()) {
    if (streams.err == streams.out) {
      err = out;
    } else if (!OpenOutput(streams.err, err)) {
      if (out >= 0) ::close(out);
      return -1;
    }
  }
  const pid_t pid = StartOn(argv, out, err);
  if (out >= 0) ::close(out);
  if (err >= 0 && err != out) ::close(err);
  return pid;
}

int Wait(pid_t pid) {
  if (pid < 0) return -1;
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

RunResult Run(const std::vector<std::string>& argv, const Streams& streams) {
  RunResult result;
  const auto start = Clock::now();
  const pid_t pid = Start(argv, streams);
  result.status = pid < 0 ? 127 : Wait(pid);
  result.seconds = SecondsSince(start);
  return result;
}

namespace {

// Runs the program with its standard output (and, with `withErrors`, its
// standard error) read into `text`, and times it.
RunResult RunReading(const std::vector<std::string>& argv, bool withErrors, std::string& text) {
  RunResult result;
  const auto start = Clock::now();
  int pipe[2];
  if (::pipe2(pipe, O_CLOEXEC) != 0) {
    result.status = 127;
    return result;
  }
  const pid_t pid = StartOn(argv, pipe[1], withErrors ? pipe[1] : -1);
  ::close(pipe[1]);
  char buffer[4096];
  for (ssize_t n; (n = ::read(pipe[0], buffer, sizeof buffer)) != 0;) {
    if (n > 0) {
      text.append(buffer, static_cast<size_t>(n));
    } else if (errno != EINTR) {
      break;
    }
  }
  ::close(pipe[0]);
  result.status = pid < 0 ? 127 : Wait(pid);
  result.seconds = SecondsSince(start);
  return result;
}

}  // namespace

RunResult RunKeepingOutput(const std::vector<std::string>& argv, std::string& output) {
  output.clear();
  return RunReading(argv, true, output);
}

std::string Capture(const std::vector<std::string>& argv) {
  std::string text;
  RunReading(argv, false, text);
  return text;
}

}  // namespace bench
