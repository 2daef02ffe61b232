// Shared by the extractor's tests: running the command in-process with a
// console that records what it says and answers from a script, folders of
// split sets made by Info-ZIP zip where it exists, the -v listing read back into fields, and folder trees
// compared byte for byte.
#pragma once

#include "tests/support/shell.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/file_tree.h"
#include "tests/support/zip_writer.h"
#include "tools/unzip/tool_console.h"

namespace tolmera::unzip::tool_test {

// Records standard output and error (as UTF-8); answers ReadLine from
// `input`, one line each, then reports the end of input.
class ScriptedConsole : public ToolConsole {
 public:
  explicit ScriptedConsole(bool interactive = false, std::vector<std::string> input = {})
      : interactive_(interactive), input_(std::move(input)) {}
  void Out(std::u16string_view text) override;
  void Err(const std::u16string& text) override;
  bool IsInteractive() override { return interactive_; }
  bool ReadLine(std::u16string& line, bool echo) override;

  std::string out;
  std::string err;
  std::vector<bool> echoes;  // one per line read: shown while typed?

 private:
  bool interactive_;
  std::vector<std::string> input_;
  size_t next_ = 0;
};

struct ToolResult {
  int status = -1;
  std::string out;
  std::string err;
};

// RunUnzip with UTF-8 arguments; a path argument is given as
// Arg(path). `console` defaults to a non-interactive one without input.
ToolResult RunTool(const std::vector<std::string>& args, ScriptedConsole* console = nullptr);
std::string Arg(const std::filesystem::path& path);

// One row of the -v listing.
struct ListedEntry {
  std::string name;  // UTF-8
  uint64_t size = 0;
  uint64_t packed = 0;
  std::string crc;       // 8 hex digits
  std::string dateTime;  // "YYYY-MM-DD HH:MM:SS"
  std::string method;
  std::string attributes;
  std::string encryption;
  bool operator==(const ListedEntry&) const = default;
};
void PrintTo(const ListedEntry& entry, std::ostream* os);
// The rows of `-v` output; a line that is no row is skipped.
std::vector<ListedEntry> ParseVerboseListing(const std::string& out);
// The names of `-l` output's rows.
std::vector<std::string> ListedNames(const std::string& out);

// Shell tools; on Windows there are none and HaveTool is false.
using tolmera::testing::HaveTool;
// Runs `command` in `folder` (sh); false when it fails.
bool RunIn(const std::filesystem::path& folder, const std::string& command, std::string* output = nullptr);

// Python's zipfile listing of `zip` (the shared lister) in ListedEntry
// terms (name, size, packed size, CRC-32, date and time only). Names that
// are neither ASCII nor flagged UTF-8 become "?" (their bytes depend on code
// pages); ComparableFields does the same to ours.
std::optional<std::vector<ListedEntry>> PythonListing(const std::filesystem::path& zip);
std::vector<ListedEntry> ComparableFields(std::vector<ListedEntry> entries,
                                          const std::vector<ListedEntry>& reference);

using tolmera::testing::TreeOf;

// In `folder`: 200000 bytes that do not compress and the sample files,
// split by Info-ZIP into 64 KiB volumes split.z01 ... split.zip, and the same
// set joined by zip -s 0 into whole.zip. False when the tools fail. (The
// joined file's catalogue is right, but its data is not: every reader fails
// on random.bin there; 7-Zip reads the split set itself.)
bool MakeSplitSet(const std::filesystem::path& folder);

// In `folder`: stub.exe (a minimal PE image), app.zip made by the test
// writer (readme.txt, bin/, bin/app.dat of 300000 bytes) and the installer
// Setup.exe around them, split into part files when `splitSize` is above 0.
// Returns the entry names.
std::vector<std::string> MakeInstaller(const std::filesystem::path& folder, int64_t splitSize = 0);

// A ZIP of the test writer's entries, as bytes.
std::vector<uint8_t> ZipOf(const std::vector<test::ZipEntrySpec>& entries);

}  // namespace tolmera::unzip::tool_test
