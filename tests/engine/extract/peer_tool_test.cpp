// Archives made by other tools at test time (the shared peer recipes),
// extracted by the engine and compared file by file with 7-Zip's own
// extraction of the same archive. Each case is skipped when a tool it needs
// is missing (the Windows build runs none).
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/extract/extract_entries.h"
#include "tests/engine/extract/extract_test_support.h"
#include "tests/support/file_tree.h"
#include "tests/support/peer_archives.h"
#include "tests/support/shell.h"
#include "tests/support/temp_dir.h"

namespace tolmera::engine::extract_test {
namespace {

namespace fs = std::filesystem;

using ::tolmera::testing::FilesUnder;
using ::tolmera::testing::PeerRecipe;
using ::tolmera::testing::ReadFileBytes;
using ::tolmera::testing::RunShell;
using ::tolmera::testing::ShellQuoted;

class PeerTools : public ::testing::TestWithParam<PeerRecipe> {
 protected:
  testing::TempDir work;
};

TEST_P(PeerTools, EveryFileIsByteIdenticalToSevenZipsExtraction) {
  const PeerRecipe& c = GetParam();
  if (!::tolmera::testing::HaveTool("7z") || !::tolmera::testing::HaveTool(c.tool)) GTEST_SKIP() << "needs 7z and " << c.tool;
  ASSERT_TRUE(::tolmera::testing::MakePeerArchive(work.native(), c)) << c.recipe;
  const fs::path reference = work.native() / "reference";
  ASSERT_TRUE(RunShell("cd " + ShellQuoted(work.native().string()) + " && 7z x -y -bd -bso0 -psecret -o" +
                       ShellQuoted(reference.string()) + " " + c.reference));

  TZipArchiver zip(u"ZipArchiver1");
  AnsweringPrompts prompts;
  zip.Prompts = &prompts;
  zip.FileName = work.Path("out.zip");
  zip.BaseDir = work.Path("ours");
  zip.SetPassword("secret");
  EventTrace trace;
  trace.Attach(zip, {"failure", "password"});
  zip.Open();
  ExtractEntries(zip, u"*.*", 10431, u"");
  zip.Close();
  EXPECT_TRUE(trace.lines.empty()) << trace.lines.front();

  const fs::path ours = work.native() / "ours";
  const std::vector<std::string> names = FilesUnder(reference);
  ASSERT_FALSE(names.empty());
  ASSERT_EQ(FilesUnder(ours), names);
  for (const std::string& name : names) {
    EXPECT_TRUE(ReadFileBytes(ours / name) == ReadFileBytes(reference / name)) << name << " differs";
  }
}

INSTANTIATE_TEST_SUITE_P(Archives, PeerTools, ::testing::ValuesIn(::tolmera::testing::PeerRecipes()),
                         [](const auto& info) { return std::string(info.param.id); });

}  // namespace
}  // namespace tolmera::engine::extract_test
