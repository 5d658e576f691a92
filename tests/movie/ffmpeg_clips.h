// Short clips made by the real ffmpeg from its test sources, and helpers to
// read what it says about files.
#pragma once

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>

namespace movietest {

inline bool HaveFfmpeg() { return testsupport::HaveProgram("ffmpeg") && testsupport::HaveProgram("ffprobe"); }
inline const char* kNeedFfmpeg = "this test needs ffmpeg and ffprobe: install the Debian package ffmpeg";

// A path in single quotes for /bin/sh, whatever it holds.
inline std::string ShellQuoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Runs a shell command of the test itself; fails the test when it fails.
inline std::string Shell(const std::string& command) {
  std::string out;
  const int rc = testsupport::RunCommand(command, &out);
  EXPECT_EQ(rc, 0) << command << "\n" << out;
  return out;
}

// A source video of `seconds` from testsrc2 (MPEG-4 in Matroska), with a
// 440 Hz sine as PCM sound when `sound` is set.
inline void MakeSourceClip(const std::filesystem::path& path, const std::string& size, int rate, double seconds,
                           bool sound) {
  std::string command = "ffmpeg -nostdin -v error -y -f lavfi -i testsrc2=size=" + size + ":rate=" + std::to_string(rate);
  if (sound) command += " -f lavfi -i sine=frequency=440:sample_rate=22050";
  command += " -t " + std::to_string(seconds) + " -c:v mpeg4 -q:v 2";
  if (sound) command += " -c:a pcm_s16le";
  command += " -f matroska " + ShellQuoted(path.string());
  Shell(command);
}

// ffprobe's entries for the first video stream: width, height,
// r_frame_rate, nb_read_packets.
inline std::map<std::string, std::string> ProbeVideo(const std::filesystem::path& path) {
  std::istringstream out(Shell("ffprobe -v error -select_streams v:0 -count_packets -show_entries "
                               "stream=width,height,r_frame_rate,nb_read_packets -of default=nw=1 " +
                               ShellQuoted(path.string())));
  std::map<std::string, std::string> entries;
  std::string line;
  while (std::getline(out, line)) {
    const auto eq = line.find('=');
    if (eq != std::string::npos) entries[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return entries;
}

}  // namespace movietest
