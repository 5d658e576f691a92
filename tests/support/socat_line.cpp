/*
 * Runs socat as a child process that joins two addresses, and opens terminals in raw mode. Both
 * constructors only choose the address strings and pass them to Start, which forks and then polls
 * until the wanted links exist. The process number is the shared state: while it is positive, the
 * destructor has a child to end and reap.
 */
#include "tests/support/socat_line.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace testsupport {

SocatLine::SocatLine(const std::filesystem::path& dir)
    : board_(dir / "board-tty"), host_(dir / "host-tty") {
  Start("pty,raw,echo=0,link=" + board_.string(), "pty,raw,echo=0,link=" + host_.string());
}

SocatLine::SocatLine(const std::filesystem::path& link, const std::string& other) : host_(link) {
  // The other address first: socat makes the link only once it is joined.
  Start(other, "pty,raw,echo=0,link=" + host_.string());
}

void SocatLine::Start(const std::string& a, const std::string& b) {
  pid_ = ::fork();
  if (pid_ == 0) {
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, 0);
    ::dup2(null, 1);
    ::dup2(null, 2);
    ::execlp("socat", "socat", a.c_str(), b.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  if (pid_ < 0) throw std::runtime_error("fork failed");
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // An empty board_ marks the form with one pseudo-terminal, where host_ alone is waited for.
  while (!((board_.empty() || std::filesystem::exists(board_)) && std::filesystem::exists(host_))) {
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      // waitpid has just reaped the child, so its number no longer refers to it.
      pid_ = -1;
      throw std::runtime_error("socat ended: " + a + " " + b +
                               " (is the Debian package socat installed?)");
    }
    if (std::chrono::steady_clock::now() > end) throw std::runtime_error("socat made no links");
    ::usleep(10000);
  }
}

SocatLine::~SocatLine() {
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
}

int OpenRaw(const std::string& path) {
  // O_NOCTTY keeps the device from becoming the controlling terminal; with O_NONBLOCK a read
  // without data returns at once.
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  termios tio{};
  if (tcgetattr(fd, &tio) == 0) {
    cfmakeraw(&tio);
    tcsetattr(fd, TCSANOW, &tio);
  }
  return fd;
}

}  // namespace testsupport
