// Damage sweeps over small archives made by other tools (Info-ZIP zip,
// 7-Zip with AES, Python's zipfile with ZIP64 records) and over an installer
// built from one of them: every single-byte change of the headers and the
// central directory (the byte plus one, minus one, and inverted), and a cut
// at every length of the whole file. Each damaged file is tested (-t) and
// extracted by the command in-process. Whatever the damage:
//   - a run ends within seconds, without a crash;
//   - nothing is written outside the destination;
//   - no file under an original entry's name differs from the original;
//   - a run that exits 0 has every original entry (an empty file that a
//     changed attribute turns into a folder aside).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "container/container_format.h"
#include "engine/catalogue/catalogue_host.h"
#include "engine/catalogue/dir_manager.h"
#include "platform/stream.h"
#include "tests/container/container_test_data.h"
#include "tests/support/temp_dir.h"
#include "tests/tools/unzip/unzip_test_support.h"

namespace tolmera::unzip::tool_test {
namespace {

namespace fs = std::filesystem;

using Originals = std::map<std::string, std::vector<uint8_t>>;

struct Sample {
  const char* name;
  const char* tool;
  const char* recipe;  // run in a folder holding the originals; makes out.zip
  const char* password;
};

const Sample kSamples[] = {
    {"Info-ZIP", "zip", "zip -q -X out.zip a.txt b.bin c.txt", ""},
    {"7-Zip AES", "7z", "7z a -tzip -bd -psecret -mem=AES256 out.zip a.txt b.bin c.txt > /dev/null", "secret"},
    {"Python ZIP64", "python3",
     "python3 -c 'import zipfile\n"
     "with zipfile.ZipFile(\"out.zip\", \"w\", zipfile.ZIP_DEFLATED) as z:\n"
     "    for name in (\"a.txt\", \"b.bin\", \"c.txt\"):\n"
     "        with z.open(name, \"w\", force_zip64=True) as f: f.write(open(name, \"rb\").read())'",
     ""},
};

// Three entries: text that compresses, bytes that do not, an empty file.
Originals WriteOriginals(const fs::path& folder) {
  Originals originals;
  std::string text;
  for (int i = 0; i < 40; ++i) text += "line " + std::to_string(i) + " of the text\n";
  originals["a.txt"] = std::vector<uint8_t>(text.begin(), text.end());
  std::vector<uint8_t> noise(150);
  for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<uint8_t>((i * 2654435761u) >> 11);
  originals["b.bin"] = noise;
  originals["c.txt"] = {};
  for (const auto& [name, bytes] : originals) {
    std::ofstream(folder / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  return originals;
}

// Where the intact file holds its headers: every local header (with its
// name and extra area) and everything from the central directory on, as the
// catalogue places them; and the bytes of the central records' attributes.
struct Layout {
  std::vector<std::pair<size_t, size_t>> headers;
  std::set<size_t> attributeBytes;
};

Layout LayoutOf(const std::vector<uint8_t>& bytes) {
  platform::MemoryStream stream(bytes);
  engine::TZFPlainCatalogueHost host;
  engine::TZFDirManager manager(stream, host, false);
  manager.LoadCatalogue();
  Layout layout;
  const auto u16 = [&](size_t at) { return size_t{bytes[at]} | size_t{bytes[at + 1]} << 8; };
  size_t entriesEnd = 0;
  for (int32_t i = 0; i < manager.Catalogue.Count(); ++i) {
    const auto at = static_cast<size_t>(engine::EntryHeaderOffset(manager.Catalogue.ItemAt(i)));
    layout.headers.emplace_back(at, at + 30 + u16(at + 26) + u16(at + 28));
    entriesEnd = std::max(entriesEnd, layout.headers.back().second);
  }
  // After a scan (an installer) the directory is the first one after the entries.
  size_t directory = static_cast<size_t>(manager.DirectoryStart);
  if (directory == bytes.size()) {
    const std::string text(bytes.begin(), bytes.end());
    directory = text.find(std::string("PK\x01\x02", 4), entriesEnd);
  }
  layout.headers.emplace_back(directory, bytes.size());
  for (size_t at = directory; at + 46 <= bytes.size() && u16(at) == 0x4B50 && u16(at + 2) == 0x0201;
       at += 46 + u16(at + 28) + u16(at + 30) + u16(at + 32)) {
    for (size_t i = 38; i < 42; ++i) layout.attributeBytes.insert(at + i);
  }
  return layout;
}

class Sweep {
 public:
  Sweep(const Originals& originals, std::string password, std::string fileName, bool extract)
      : originals_(originals), password_(std::move(password)), fileName_(std::move(fileName)), extract_(extract) {}

  // Runs the command over `bytes` and records each broken rule under
  // `what`. With `attributesChanged`, an empty file may come out as a folder
  // (or not at all, when the folder is the destination itself).
  void Check(const std::string& what, const std::vector<uint8_t>& bytes, bool attributesChanged = false) {
    attributesChanged_ = attributesChanged;
    root_.Write(fileName_, bytes);
    const fs::path archive = root_.native() / fileName_;
    const fs::path destination = root_.native() / "out";
    std::error_code ignored;
    fs::remove_all(destination, ignored);
    fs::create_directories(destination);

    std::vector<std::string> args = {"-t", Arg(archive)};
    if (!password_.empty()) args = {"-t", "-P", password_, Arg(archive)};
    const ToolResult tested = Timed(what + ", -t", args);
    if (tested.status == 0) ExpectAllTested(what, tested.out);
    if (!extract_) return;

    args = {"-o", "-q", "-d", Arg(destination), Arg(archive)};
    if (!password_.empty()) args.insert(args.begin(), {"-P", password_});
    const ToolResult extracted = Timed(what + ", extraction", args);
    ExpectDestination(what, TreeOf(destination), extracted.status == 0);
    std::set<std::string> top;
    for (const auto& entry : fs::directory_iterator(root_.native())) top.insert(entry.path().filename().string());
    if (top != std::set<std::string>{fileName_, "out"}) Fail(what + ": something was written beside the destination");
  }

  const std::vector<std::string>& failures() const { return failures_; }
  int cases() const { return cases_; }

 private:
  ToolResult Timed(const std::string& what, const std::vector<std::string>& args) {
    ++cases_;
    const auto start = std::chrono::steady_clock::now();
    ToolResult result = RunTool(args);
    if (std::chrono::steady_clock::now() - start > std::chrono::seconds(5)) Fail(what + ": took more than 5 s");
    return result;
  }

  // "testing: NAME  OK" for every original file.
  void ExpectAllTested(const std::string& what, const std::string& out) {
    for (const auto& [name, bytes] : originals_) {
      if (out.find("testing: " + name + "  OK") == std::string::npos && !(bytes.empty() && attributesChanged_)) {
        Fail(what + ", -t: exit 0 without testing " + name);
      }
    }
  }

  void ExpectDestination(const std::string& what, const std::map<std::string, std::optional<std::vector<uint8_t>>>& tree,
                         bool success) {
    for (const auto& [name, bytes] : originals_) {
      const auto found = tree.find(name);
      if (found != tree.end() && found->second && *found->second != bytes) {
        Fail(what + ", extraction: " + name + " differs from the original");
      }
      const bool present = found != tree.end() && found->second.has_value();
      if (bytes.empty() && attributesChanged_) continue;
      if (success && !present) Fail(what + ", extraction: exit 0 without " + name);
    }
  }

  void Fail(const std::string& text) { failures_.push_back(text); }

  const Originals& originals_;
  std::string password_;
  std::string fileName_;
  bool extract_;
  bool attributesChanged_ = false;
  // Thousands of small files come and go: in memory where the system has a
  // file system there.
  testing::TempDir root_{fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path()};
  std::vector<std::string> failures_;
  int cases_ = 0;
};

// Every change of every header byte, then every cut from `cutsFrom` on.
void SweepFile(Sweep& sweep, const std::vector<uint8_t>& bytes, size_t cutsFrom = 0) {
  const Layout layout = LayoutOf(bytes);
  for (const auto& [from, to] : layout.headers) {
    for (size_t at = from; at < to; ++at) {
      for (const int change : {1, -1, 0x100}) {
        auto damaged = bytes;
        damaged[at] = static_cast<uint8_t>(change == 0x100 ? ~damaged[at] : damaged[at] + change);
        std::ostringstream what;
        what << "byte " << at << (change == 0x100 ? " inverted" : change > 0 ? " plus one" : " minus one");
        sweep.Check(what.str(), damaged, layout.attributeBytes.count(at) != 0);
      }
    }
  }
  for (size_t length = cutsFrom; length < bytes.size(); ++length) {
    sweep.Check("cut at " + std::to_string(length),
                std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length)));
  }
}

void ExpectNoFailures(const Sweep& sweep) {
  std::string shown;
  for (size_t i = 0; i < sweep.failures().size() && i < 30; ++i) shown += sweep.failures()[i] + "\n";
  EXPECT_TRUE(sweep.failures().empty()) << sweep.failures().size() << " of " << sweep.cases() << " runs broke a rule:\n"
                                        << shown;
}

std::optional<std::vector<uint8_t>> MakeSample(const Sample& sample, const fs::path& folder, Originals& originals) {
  originals = WriteOriginals(folder);
  if (!HaveTool(sample.tool) || !RunIn(folder, sample.recipe)) return std::nullopt;
  return ::tolmera::testing::ReadFileBytes(folder / "out.zip");
}

TEST(DamageSweep, ArchivesOfOtherTools) {
  for (const Sample& sample : kSamples) {
    SCOPED_TRACE(sample.name);
    testing::TempDir made;
    Originals originals;
    const auto bytes = MakeSample(sample, made.native(), originals);
    if (!bytes) {
      std::cout << "[  SKIPPED ] " << sample.name << ": " << sample.tool << " is not installed\n";
      continue;
    }
    Sweep sweep(originals, sample.password, "archive.zip", true);
    SweepFile(sweep, *bytes);
    ExpectNoFailures(sweep);
  }
}

// The installer's file: a program image, the container's texts, the
// archive, the trailer; its catalogue always comes from the scan. Cut at
// every length from the archive on (a cut before it leaves no archive).
TEST(DamageSweep, InstallerBuiltFromAnInfoZipArchive) {
  testing::TempDir made;
  Originals originals;
  const auto zip = MakeSample(kSamples[0], made.native(), originals);
  if (!zip) GTEST_SKIP() << "zip is not installed";
  std::vector<uint8_t> installer = ::tolmera::testing::MinimalPeImage(2048);
  const auto container = ::tolmera::testing::OneFileContainer("app.zip", *zip);
  installer.insert(installer.end(), container.begin(), container.end());
  const size_t archiveAt = installer.size() - container::kTrailerSize - zip->size();
  Sweep sweep(originals, "", "Setup.exe", false);
  SweepFile(sweep, installer, archiveAt);
  ExpectNoFailures(sweep);
}

}  // namespace
}  // namespace tolmera::unzip::tool_test
