// Paths that name something other than a regular file (a folder, a FIFO, a
// socket, a device), for tests that give them where a file is expected, and
// a guard that fails a test whose reader blocks on one of them.
#pragma once

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <vector>

namespace testsupport {

struct NotAFile {
  std::string what;  // "folder", "FIFO", ...
  std::filesystem::path path;
};

// Makes a folder, a FIFO and a socket named `stem` + "-folder" + `extension`
// (and so on) in `folder`, and adds /dev/zero and /dev/null; each named so
// that a file chooser filter on `extension` would list it.
inline std::vector<NotAFile> MakeNotAFiles(const std::filesystem::path& folder,
                                           const std::string& extension) {
  std::vector<NotAFile> out;
  const std::filesystem::path dir = folder / ("folder" + extension);
  std::filesystem::create_directory(dir);
  out.push_back({"folder", dir});
  const std::filesystem::path fifo = folder / ("fifo" + extension);
  EXPECT_EQ(::mkfifo(fifo.c_str(), 0600), 0) << fifo;
  out.push_back({"FIFO", fifo});
  const std::filesystem::path socketPath = folder / ("socket" + extension);
  const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (s >= 0 && socketPath.native().size() < sizeof address.sun_path) {
    std::strcpy(address.sun_path, socketPath.c_str());
    EXPECT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << socketPath;
    ::listen(s, 1);
    out.push_back({"socket", socketPath});
  }
  // The socket file stays after its descriptor is closed; nothing listens.
  if (s >= 0) ::close(s);
  out.push_back({"endless device", "/dev/zero"});
  out.push_back({"empty device", "/dev/null"});
  return out;
}

// Runs `read` on its own thread and fails the test when it has not returned
// within `limit`; a FIFO that it waits on is then opened for writing so that
// the thread can end.
inline void ExpectReturnsPromptly(const NotAFile& input, const std::function<void()>& read,
                                  std::chrono::milliseconds limit = std::chrono::seconds(1)) {
  auto done = std::async(std::launch::async, read);
  if (done.wait_for(limit) != std::future_status::ready) {
    ADD_FAILURE() << input.what << " " << input.path << " was not refused at once";
    const int writer = ::open(input.path.c_str(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0) ::close(writer);
  }
  done.get();
}

}  // namespace testsupport
