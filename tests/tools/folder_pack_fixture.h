// A builder test's folders: the source folder to pack, and the output
// folder holding the stub (stub.exe) and the installer (Setup.exe) that
// `options_` name.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "tests/engine/write/write_test_support.h"
#include "tests/support/temp_dir.h"
#include "tools/pack/installer_builder.h"

namespace tolmera::pack {

class FolderPackTest : public ::testing::Test {
 protected:
  explicit FolderPackTest(const std::vector<uint8_t>& stub) {
    out_.Write("stub.exe", stub);
    options_.stubPath = out_.Path("stub.exe");
    options_.sourceFolder = engine::write_test::EnginePath(source_.native());
    options_.outputPath = out_.Path("Setup.exe");
  }
  testing::TempDir source_;
  testing::TempDir out_;
  PackOptions options_;
};

}  // namespace tolmera::pack
