/*
 * Gives the writer's tests their source trees, archives and checks. MakeTree turns a TreeItem
 * table into files and folders that all carry the time from When(). PackFolder runs the engine's
 * folder scan and packer on that tree, and ExtractWithEngine unpacks an archive through the
 * engine's archiver. ExpectTree then compares what came out with the same table. Text makes bytes
 * that deflate well and Noise makes bytes that do not, so the tests can exercise both stored and
 * deflated entries. Paths reach the engine as UTF-16 through EnginePath.
 */
#include "tests/engine/write/write_test_support.h"

#include <chrono>
#include <ctime>
#include <fstream>

#include "engine/component/zip_archiver.h"
#include "engine/extract/extract_entries.h"
#include "engine/write/source_scan.h"
#include "platform/file_metadata.h"
#include "platform/file_stream.h"
#include "platform/text.h"

namespace tolmera::engine::write_test {

namespace {

std::vector<uint8_t> Text(size_t count) {
  std::vector<uint8_t> bytes;
  for (size_t line = 0; bytes.size() < count; ++line) {
    const std::string text = "line " + std::to_string(line) + ": the quick brown fox jumps over " +
                             std::to_string(line * 7919 % 1000) + " lazy dogs\n";
    bytes.insert(bytes.end(), text.begin(), text.end());
  }
  bytes.resize(count);
  return bytes;
}

// Building the path from a u8string makes the UTF-8 name be read as UTF-8 rather than in the
// narrow locale encoding.
fs::path Native(const fs::path& root, const std::string& name) {
  return root / fs::path(std::u8string(name.begin(), name.end()));
}

}  // namespace

// Runs a 64-bit xorshift (shifts 13, 7, 17) and keeps bits 24 to 31 of each state. The same seed
// always gives the same bytes. The +1 makes seed 0 start from state 1 and not 0.
std::vector<uint8_t> Noise(size_t count, uint32_t seed) {
  std::vector<uint8_t> bytes(count);
  uint64_t state = seed * 0x9E3779B97F4A7C15ull + 1;
  for (uint8_t& byte : bytes) {
    state ^= state << 13, state ^= state >> 7, state ^= state << 17;
    byte = static_cast<uint8_t>(state >> 24);
  }
  return bytes;
}

std::vector<TreeItem> MixedTree() {
  std::string deep;
  // The path is "level1/level2/…/levelN/". Only "level1/" is listed as a folder item; the deeper
  // folders come from create_directories when the file is written.
  for (int level = 1; level <= kDeepLevels; ++level) deep += "level" + std::to_string(level) + "/";
  return {
      {"empty.txt"},
      {"empty folder/"},
      {"docs/"},
      {"docs/readme.txt", Text(10000)},
      {"Документы/"},
      {"Документы/Отчёт за год.txt", Text(3000)},
      {"日本語/"},
      {"日本語/ファイル.txt", Text(500)},
      {"emoji 🎉.txt", Text(100)},
      {deep.substr(0, deep.find('/') + 1)},
      {deep + "deep.txt", Text(77)},
      {"readonly.txt", Text(1234), true},
      {".hidden", Text(321), false, true},
      {"big.txt", Text(3 * 1024 * 1024 + 12345)},
      {"noise.bin", Noise(2 * 1024 * 1024 + 999)},
      {"small-noise.bin", Noise(1000, 2)},
  };
}

fs::file_time_type When() {
  std::tm local{};
  local.tm_year = 2024 - 1900, local.tm_mon = 4, local.tm_mday = 6;
  local.tm_hour = 7, local.tm_min = 8, local.tm_sec = 10, local.tm_isdst = -1;
  // tm_isdst = -1 lets mktime decide whether daylight saving applies on that date. The result is
  // then converted through system_clock to the file clock.
  const auto moment = std::chrono::system_clock::from_time_t(std::mktime(&local));
  return std::chrono::file_clock::from_sys(moment);
}

std::u16string EnginePath(const fs::path& path) {
  const std::u8string utf8 = path.u8string();
  return platform::FromNativePath(std::string(utf8.begin(), utf8.end()));
}

void MakeTree(const fs::path& root, const std::vector<TreeItem>& items) {
  for (const TreeItem& item : items) {
    const fs::path path = Native(root, item.name);
    // A name ending in '/' becomes a folder, and its time is set in the loop after this one.
    if (item.name.back() == '/') {
      fs::create_directories(path);
      continue;
    }
    fs::create_directories(path.parent_path());
    // The temporary stream is destroyed at the end of the statement, so the bytes are written
    // before the time and the attributes are set. Setting the time earlier would let the write
    // change it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(item.data.data()), static_cast<std::streamsize>(item.data.size()));
    fs::last_write_time(path, When());
    // The Archive attribute is always set. Hidden is set only on Windows; on POSIX the leading dot
    // of the name is what makes a file hidden.
    uint32_t attributes = platform::FileAttribute::Archive;
    if (item.readOnly) attributes |= platform::FileAttribute::ReadOnly;
#ifdef _WIN32
    if (item.hidden) attributes |= platform::FileAttribute::Hidden;
#endif
    platform::SetFileAttributesOf(EnginePath(path), attributes);
  }
  // Folders last: writing their files changed their times. (The Windows
  // runtime cannot set a folder's time; the tests compare files' times.)
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    std::error_code ignored;
    // Failures are collected in `ignored` and never raised, because the runtime may refuse to set
    // a folder's time.
    if (entry.is_directory()) fs::last_write_time(entry.path(), When(), ignored);
  }
}

void PackFolder(const fs::path& root, const fs::path& archive, const TZFPackSettings& settings) {
  const std::u16string source = EnginePath(root);
  // The scan runs with no exclusion patterns, so every item under `root` is packed.
  const auto items = ScanSourceFolder(source, {});
  platform::FileStream out(EnginePath(archive), platform::FileMode::Create);
  PackItems(source, items, out, settings);
}

std::vector<std::string> ExtractWithEngine(const fs::path& archive, const fs::path& destination,
                                           const std::string& password) {
  std::vector<std::string> failed;
  // The archiver is configured before Open and closed after extraction.
  TZipArchiver zip{u"ZipArchiver1"};
  zip.FileName = EnginePath(archive);
  zip.BaseDir = EnginePath(destination);
  zip.TreatAsSingleVolume = true;
  zip.SetPassword(password);
  zip.OnProcessFileFailure = [&](TZFBaseArchiver&, const std::u16string& name, TZFProcessOperation, int32_t,
                                 int32_t, const std::u16string&, TZFAction& action) {
    failed.push_back(platform::Utf16ToUtf8(name));
    action = fxaIgnore;
  };
  zip.Open();
  ExtractEntries(zip, u"*.*", 10431, u"");
  zip.Close();
  return failed;
}

bool IsAscii(const std::string& text) {
  for (char c : text) {
    // Any byte of 0x80 or above makes the text non-ASCII.
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

void ExpectTree(const fs::path& extracted, const std::vector<TreeItem>& items, bool times,
                const std::function<bool(const TreeItem&)>& only) {
  for (const TreeItem& item : items) {
    // An empty `only` compares every item.
    if (only && !only(item)) continue;
    const fs::path path = Native(extracted, item.name);
    if (item.name.back() == '/') {
      EXPECT_TRUE(fs::is_directory(path)) << item.name;
      continue;
    }
    // This ASSERT ends the whole comparison at the first missing file.
    ASSERT_TRUE(fs::is_regular_file(path)) << item.name;
    EXPECT_TRUE(testing::ReadFileBytes(path) == item.data) << item.name;
    if (times) {
      // The time must equal When() exactly, which holds because When() falls on an even second.
      EXPECT_TRUE(fs::last_write_time(path) == When()) << item.name;
    }
  }
}

}  // namespace tolmera::engine::write_test
