// A serial line made of two pseudo-terminals linked by socat.
#pragma once

#include <filesystem>
#include <string>

namespace testsupport {

class SocatLine {
 public:
  // Starts socat with the two ends as links in `dir`. Throws when socat is
  // missing or the links do not appear.
  explicit SocatLine(const std::filesystem::path& dir);
  // One pseudo-terminal at `link`, joined to another socat address (for
  // example "tcp:127.0.0.1:1234"); the other end's path stays empty.
  SocatLine(const std::filesystem::path& link, const std::string& other);
  ~SocatLine();
  SocatLine(const SocatLine&) = delete;
  SocatLine& operator=(const SocatLine&) = delete;
  std::string BoardPath() const { return board_.string(); }
  std::string HostPath() const { return host_.string(); }

 private:
  void Start(const std::string& a, const std::string& b);
  std::filesystem::path board_, host_;
  int pid_ = -1;
};

// Opens a serial device raw (8N1, no echo); -1 on failure.
int OpenRaw(const std::string& path);

}  // namespace testsupport
