// Archives made by real tools at test time, extracted by the engine and
// compared file by file with 7-Zip's own extraction of the same archive.
// Recipes are the commands below; the source tree is generated. Each case is
// skipped when a tool it needs is missing (the Windows build runs none).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/extract/extract_entries.h"
#include "tests/engine/extract/extract_test_support.h"
#include "tests/support/file_tree.h"
#include "tests/support/shell.h"
#include "tests/support/temp_dir.h"

namespace tolmera::engine::extract_test {
namespace {

namespace fs = std::filesystem;

using ::tolmera::testing::FilesUnder;
using ::tolmera::testing::ReadFileBytes;

void WriteFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

int Shell(const std::string& command) { return std::system(command.c_str()); }

struct PeerCase {
  const char* name;
  const char* tool;     // needed besides 7z
  const char* command;  // run in the source folder; %A is the archive's path
};

// 3 MiB of mixed data reaches over several 1 MiB chunks.
const PeerCase kPeerCases[] = {
    {"InfoZipDeflated", "zip", "zip -q -r -X %A ."},
    {"InfoZipStored", "zip", "zip -q -r -X -0 %A ."},
    {"InfoZipTraditional", "zip", "zip -q -r -X -P secret %A ."},
    {"InfoZipStreamed", "zip", "zip -q -r -X - . > %A"},
    {"SevenZipDeflated", "7z", "7z a -tzip -bd -bso0 %A ."},
    {"SevenZipZipCrypto", "7z", "7z a -tzip -bd -bso0 -psecret -mem=ZipCrypto %A ."},
    {"SevenZipZipCryptoStored", "7z", "7z a -tzip -bd -bso0 -mx=0 -psecret -mem=ZipCrypto %A ."},
    {"SevenZipAes128", "7z", "7z a -tzip -bd -bso0 -psecret -mem=AES128 %A ."},
    {"SevenZipAes192", "7z", "7z a -tzip -bd -bso0 -psecret -mem=AES192 %A ."},
    {"SevenZipAes256", "7z", "7z a -tzip -bd -bso0 -psecret -mem=AES256 %A ."},
    {"SevenZipAes256Stored", "7z", "7z a -tzip -bd -bso0 -mx=0 -psecret -mem=AES256 %A ."},
    {"PythonZip64", "python3",
     "python3 -c \"import zipfile,os\n"
     "with zipfile.ZipFile('%A','w',zipfile.ZIP_DEFLATED) as z:\n"
     "  for d,_,fs in os.walk('.'):\n"
     "    for f in fs:\n"
     "      p=os.path.join(d,f)[2:]\n"
     "      with open(p,'rb') as i, z.open(p,'w',force_zip64=True) as o: o.write(i.read())\""},
    {"PythonDescriptors", "python3",
     "python3 -c \"import zipfile,os,sys\n"
     "class Pipe:\n"
     "  def __init__(s,f): s.f=f\n"
     "  def write(s,b): return s.f.write(b)\n"
     "  def flush(s): s.f.flush()\n"
     "with open('%A','wb') as out, zipfile.ZipFile(Pipe(out),'w',zipfile.ZIP_DEFLATED) as z:\n"
     "  for d,_,fs in os.walk('.'):\n"
     "    for f in fs:\n"
     "      p=os.path.join(d,f)[2:]\n"
     "      z.write(p,p)\""},
};

class PeerTools : public ::testing::TestWithParam<PeerCase> {
 protected:
  static void SetUpTestSuite() {
    source_ = new testing::TempDir;
    const fs::path root = source_->native();
    std::vector<uint8_t> text;
    for (int i = 0; text.size() < 300000; ++i) {
      const std::string line = "record " + std::to_string(i) + ": quantity " + std::to_string(i * 7 % 1000) + "\n";
      text.insert(text.end(), line.begin(), line.end());
    }
    WriteFile(root / "text.txt", text);
    WriteFile(root / "noise.bin", NoiseBytes(300000, 11));
    WriteFile(root / "empty.txt", {});
    std::vector<uint8_t> mixed;
    while (mixed.size() < 3 * 1048576) {
      const std::vector<uint8_t> noise = NoiseBytes(70000, static_cast<uint32_t>(mixed.size()));
      mixed.insert(mixed.end(), noise.begin(), noise.end());
      mixed.insert(mixed.end(), text.begin(), text.begin() + 150000);
    }
    WriteFile(root / "sub" / "deeper" / "mixed.bin", mixed);
    fs::create_directories(root / "sub" / "empty-folder");
  }
  static void TearDownTestSuite() {
    delete source_;
    source_ = nullptr;
  }

  static testing::TempDir* source_;
  testing::TempDir work;
};

testing::TempDir* PeerTools::source_ = nullptr;

TEST_P(PeerTools, EveryFileIsByteIdenticalToSevenZipsExtraction) {
  const PeerCase& c = GetParam();
  if (!::tolmera::testing::HaveTool("7z") || !::tolmera::testing::HaveTool(c.tool)) GTEST_SKIP() << "needs 7z and " << c.tool;
  const fs::path archive = work.native() / "archive.zip";
  std::string command = c.command;
  for (size_t at; (at = command.find("%A")) != std::string::npos;) command.replace(at, 2, archive.string());
  ASSERT_EQ(Shell("cd '" + source_->native().string() + "' && " + command), 0) << command;
  const fs::path reference = work.native() / "reference";
  ASSERT_EQ(Shell("7z x -y -bd -bso0 -psecret '-o" + reference.string() + "' '" + archive.string() + "'"), 0);

  TZipArchiver zip(u"ZipArchiver1");
  AnsweringPrompts prompts;
  zip.Prompts = &prompts;
  zip.FileName = work.Path("archive.zip");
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
  ASSERT_EQ(FilesUnder(ours), names);
  ASSERT_EQ(names.size(), 4u);
  for (const std::string& name : names) {
    EXPECT_TRUE(ReadFileBytes(ours / name) == ReadFileBytes(reference / name)) << name << " differs";
  }
}

INSTANTIATE_TEST_SUITE_P(Archives, PeerTools, ::testing::ValuesIn(kPeerCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tolmera::engine::extract_test
