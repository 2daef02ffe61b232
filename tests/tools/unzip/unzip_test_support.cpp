/*
 * Supports the unzip tool's tests by running the command in-process and turning what it prints and
 * writes into values a test can compare. RunTool converts UTF-8 arguments to UTF-16, calls
 * RunUnzip with a ScriptedConsole, and returns only the text that call added. ParseVerboseListing
 * and ListedNames read the rows back out of -v and -l output with regexes. PythonListing reshapes
 * the peer lister's entries into the same ListedEntry form, and ComparableFields blanks the fields
 * that side lacks so the two listings compare with ==. MakeSplitSet and MakeInstaller build
 * on-disk fixtures, either by shelling out to python3 and zip or by packing a test-writer ZIP
 * behind a minimal PE stub.
 */
#include "tests/tools/unzip/unzip_test_support.h"

#include <cstdio>
#include <fstream>
#include <ostream>
#include <regex>
#include <sstream>

#include "platform/filesystem.h"
#include "platform/text.h"
#include "tests/container/container_test_data.h"
#include "tests/support/peer_archives.h"
#include "tests/support/peer_listing.h"
#include "tests/support/temp_dir.h"
#include "tools/pack/installer_builder.h"
#include "tools/unzip/unzip_command.h"

namespace tolmera::unzip::tool_test {

namespace fs = std::filesystem;

// Out and Err append rather than replace, so text builds up across several runs that share one
// console.
void ScriptedConsole::Out(std::u16string_view text) { out += platform::Utf16ToUtf8(text); }
void ScriptedConsole::Err(const std::u16string& text) { err += platform::Utf16ToUtf8(text); }

// The echo flag is recorded before the end-of-input check, so a read past the script still adds an
// entry to echoes.
bool ScriptedConsole::ReadLine(std::u16string& line, bool echo) {
  echoes.push_back(echo);
  // Once every scripted line is used, each further read returns false and leaves line untouched.
  if (next_ >= input_.size()) return false;
  line = platform::Utf8ToUtf16(input_[next_++]);
  return true;
}

ToolResult RunTool(const std::vector<std::string>& args, ScriptedConsole* console) {
  ScriptedConsole quiet;
  // Without a caller console a local one is used; its text still reaches the result through substr
  // before it goes out of scope.
  ScriptedConsole& used = console != nullptr ? *console : quiet;
  std::vector<std::u16string> wide;
  for (const auto& arg : args) wide.push_back(platform::Utf8ToUtf16(arg));
  // Sizes are taken before the run so the result holds only this run's text; a console already
  // holding 10 bytes of out that gains 5 yields just those 5.
  const size_t outBefore = used.out.size(), errBefore = used.err.size();
  const int status = RunUnzip(wide, used);
  return ToolResult{status, used.out.substr(outBefore), used.err.substr(errBefore)};
}

// Copies the path's UTF-8 bytes into a std::string unchanged, so non-ASCII names keep one encoding
// on every platform.
std::string Arg(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

// Prints the fields in declaration order; gtest calls PrintTo to show a ListedEntry in failure
// messages.
void PrintTo(const ListedEntry& e, std::ostream* os) {
  *os << "{" << e.name << ", " << e.size << ", " << e.packed << ", " << e.crc << ", " << e.dateTime << ", "
      << e.method << ", " << e.attributes << ", " << e.encryption << "}";
}

std::vector<ListedEntry> ParseVerboseListing(const std::string& out) {
  // Captures, in order: size, method, packed size, date, time with seconds, an 8-digit lowercase
  // CRC, a five-character attributes field, encryption, and the rest of the line as the name,
  // which may contain spaces. The percentage is matched but not kept. Being static, the regex is
  // built once.
  static const std::regex row(
      R"(^ *(\d+)  (\S+) +(\d+) +-?\d+%  (\d{4}-\d\d-\d\d)  (\d\d:\d\d:\d\d)  ([0-9a-f]{8})  (\S{5})  (\S+) +(.*)$)");
  std::vector<ListedEntry> entries;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (!std::regex_match(line, m, row)) continue;
    // Groups are reordered into ListedEntry's declaration order, with date and time joined by one
    // space as in PythonListing.
    entries.push_back({m[9], std::stoull(m[1]), std::stoull(m[3]), m[6], m[4].str() + " " + m[5].str(), m[2], m[7],
                       m[8]});
  }
  return entries;
}

std::vector<std::string> ListedNames(const std::string& out) {
  // An -l row is a size, a date, an HH:MM time without seconds and the name; headers, dashes and
  // totals fail the match and are skipped.
  static const std::regex row(R"(^ *\d+  \d{4}-\d\d-\d\d  \d\d:\d\d  (.*)$)");
  std::vector<std::string> names;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (std::regex_match(line, m, row)) names.push_back(m[1]);
  }
  return names;
}

bool RunIn(const fs::path& folder, const std::string& command, std::string* output) {
  // The command runs in a brace group after cd, so every part of an && chain inside it runs in the
  // folder, and a failing cd stops it.
  const auto text = testing::RunShell("cd '" + folder.string() + "' && { " + command + "; }");
  // On failure the output is set to empty, not left as it was.
  if (output != nullptr) *output = text.value_or("");
  return text.has_value();
}

std::optional<std::vector<ListedEntry>> PythonListing(const fs::path& zip) {
  const auto listing = testing::PeerListing(zip, false);
  if (!listing) return std::nullopt;
  std::vector<ListedEntry> entries;
  for (const auto& e : *listing) {
    char crc[9], dateTime[32];
    // Nine bytes hold 8 hex digits plus the terminator, matching the CRC form of the -v listing.
    std::snprintf(crc, sizeof crc, "%08x", e.crc);
    std::snprintf(dateTime, sizeof dateTime, "%04d-%02d-%02d %02d:%02d:%02d", e.year, e.month, e.day, e.hour,
                  e.minute, e.second);
    // Names the lister cannot give as text become "?"; method, attributes and encryption stay
    // empty because this listing lacks them.
    entries.push_back({e.nameIsText ? e.name : "?", e.size, e.packedSize, crc, dateTime, "", "", ""});
  }
  return entries;
}

// Takes entries by value and returns the edited copy. It clears the three fields PythonListing
// leaves empty and copies the "?" placeholder by position from reference; rows beyond the
// reference keep their own names.
std::vector<ListedEntry> ComparableFields(std::vector<ListedEntry> entries,
                                          const std::vector<ListedEntry>& reference) {
  for (size_t i = 0; i < entries.size(); ++i) {
    entries[i].method.clear();
    entries[i].attributes.clear();
    entries[i].encryption.clear();
    if (i < reference.size() && reference[i].name == "?") entries[i].name = "?";
  }
  return entries;
}

bool MakeSplitSet(const fs::path& folder) {
  testing::WritePeerSampleFiles(folder);
  // The seeded random bytes give the same input on every run. Requiring split.z03 checks that at
  // least three .z volumes came out besides split.zip.
  return RunIn(folder,
               "python3 -c 'import random, sys; random.seed(7); sys.stdout.buffer.write(random.randbytes(200000))' "
               "> random.bin && zip -q -s 64k -r split.zip random.bin text.txt dir && "
               "zip -q -s 0 split.zip --out whole.zip") &&
         fs::exists(folder / "split.z03");
}

std::vector<uint8_t> ZipOf(const std::vector<test::ZipEntrySpec>& entries) {
  test::ZipArchiveSpec spec;
  spec.entries = entries;
  return test::BuildZip(spec).bytes;
}

std::vector<std::string> MakeInstaller(const fs::path& folder, int64_t splitSize) {
  const auto write = [&](const char* name, const std::vector<uint8_t>& bytes) {
    std::ofstream(folder / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  };
  write("stub.exe", ::tolmera::testing::MinimalPeImage(2048));
  std::vector<uint8_t> data(300000);
  // Each byte depends only on its index, so bin/app.dat has the same content on every run.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>((i * 2654435761u) >> 13);
  write("app.zip", ZipOf({{.name = "readme.txt", .data = test::Bytes("read me")},
                          {.name = "bin/", .externalAttributes = 0x10},
                          {.name = "bin/app.dat", .data = data, .deflate = true}}));
  pack::PackOptions options;
  options.stubPath = platform::FromNativePath(Arg(folder / "stub.exe"));
  options.zipPath = platform::FromNativePath(Arg(folder / "app.zip"));
  options.outputPath = platform::FromNativePath(Arg(folder / "Setup.exe"));
  // Zero, the default, builds one Setup.exe; above zero it is split into part files.
  options.splitSize = splitSize;
  pack::BuildInstaller(options);
  // The names are fixed to match the ZIP built above, not read back from Setup.exe.
  return {"readme.txt", "bin/", "bin/app.dat"};
}

}  // namespace tolmera::unzip::tool_test
