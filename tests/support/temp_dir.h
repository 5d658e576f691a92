// A temporary folder removed with everything in it when the object ends.
#pragma once

#include <sys/resource.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace testsupport {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// Whole-file helpers; they throw std::runtime_error on failure (tests only).
std::string ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, std::string_view bytes);

// Runs a command line through /bin/sh and returns its exit status; output
// goes to `output` when given. Tests use it to drive outside programs.
int RunCommand(const std::string& command, std::string* output = nullptr);

// True when a program is found on PATH.
bool HaveProgram(const std::string& name);

// The unprivileged user and group that RunAsNobody switches to.
constexpr unsigned kNobodyId = 65534;

// Runs `body` in a child process as an unprivileged user, so that folder
// permissions hold also when the tests run as root. Returns the child's exit
// status (0 when every check in it held; 90 when the user could not be
// switched, 99 when the child did not exit normally).
int RunAsNobody(const std::function<int()>& body);

// Lowers the file size limit for the lifetime of the object, so a test can
// make a real write fail part-way.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &saved_); }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
};

}  // namespace testsupport
