// A test with a socat pseudo-terminal pair in a temporary folder; it fails
// with what to install when socat is missing.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "tests/support/socat_line.h"
#include "tests/support/temp_dir.h"

namespace testsupport {

class SocatLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(HaveProgram("socat")) << "install the Debian package socat";
    line = std::make_unique<SocatLine>(dir.path());
  }
  TempDir dir;
  std::unique_ptr<SocatLine> line;
};

}  // namespace testsupport
