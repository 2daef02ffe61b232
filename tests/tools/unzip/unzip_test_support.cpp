#include "tests/tools/unzip/unzip_test_support.h"

#include <cstdio>
#include <fstream>
#include <ostream>
#include <regex>
#include <sstream>

#include "platform/filesystem.h"
#include "platform/text.h"
#include "tests/container/container_test_data.h"
#include "tests/support/temp_dir.h"
#include "tools/pack/installer_builder.h"
#include "tools/unzip/unzip_command.h"

namespace tolmera::unzip::tool_test {

namespace fs = std::filesystem;

void ScriptedConsole::Out(std::u16string_view text) { out += platform::Utf16ToUtf8(text); }
void ScriptedConsole::Err(const std::u16string& text) { err += platform::Utf16ToUtf8(text); }

bool ScriptedConsole::ReadLine(std::u16string& line, bool echo) {
  echoes.push_back(echo);
  if (next_ >= input_.size()) return false;
  line = platform::Utf8ToUtf16(input_[next_++]);
  return true;
}

ToolResult RunTool(const std::vector<std::string>& args, ScriptedConsole* console) {
  ScriptedConsole quiet;
  ScriptedConsole& used = console != nullptr ? *console : quiet;
  std::vector<std::u16string> wide;
  for (const auto& arg : args) wide.push_back(platform::Utf8ToUtf16(arg));
  const size_t outBefore = used.out.size(), errBefore = used.err.size();
  const int status = RunUnzip(wide, used);
  return ToolResult{status, used.out.substr(outBefore), used.err.substr(errBefore)};
}

std::string Arg(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

void PrintTo(const ListedEntry& e, std::ostream* os) {
  *os << "{" << e.name << ", " << e.size << ", " << e.packed << ", " << e.crc << ", " << e.dateTime << ", "
      << e.method << ", " << e.attributes << ", " << e.encryption << "}";
}

std::vector<ListedEntry> ParseVerboseListing(const std::string& out) {
  static const std::regex row(
      R"(^ *(\d+)  (\S+) +(\d+) +-?\d+%  (\d{4}-\d\d-\d\d)  (\d\d:\d\d:\d\d)  ([0-9a-f]{8})  (\S{5})  (\S+) +(.*)$)");
  std::vector<ListedEntry> entries;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (!std::regex_match(line, m, row)) continue;
    entries.push_back({m[9], std::stoull(m[1]), std::stoull(m[3]), m[6], m[4].str() + " " + m[5].str(), m[2], m[7],
                       m[8]});
  }
  return entries;
}

std::vector<std::string> ListedNames(const std::string& out) {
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
  const auto text = testing::RunShell("cd '" + folder.string() + "' && { " + command + "; }");
  if (output != nullptr) *output = text.value_or("");
  return text.has_value();
}

std::optional<std::vector<ListedEntry>> PythonListing(const fs::path& zip) {
  std::string out;
  const bool ran = RunIn(zip.parent_path(),
                         "python3 -c 'import sys, zipfile\n"
                         "for i in zipfile.ZipFile(sys.argv[1]).infolist():\n"
                         "    name = i.filename if (i.flag_bits & 0x800) or i.filename.isascii() else \"?\"\n"
                         "    line = \"%d %d %08x %04d-%02d-%02d %02d:%02d:%02d \" % ((i.file_size, i.compress_size, "
                         "i.CRC) + i.date_time)\n"
                         "    sys.stdout.buffer.write((line + name + \"\\n\").encode())' '" +
                             zip.filename().string() + "'",
                         &out);
  if (!ran) return std::nullopt;
  std::vector<ListedEntry> entries;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    ListedEntry entry;
    std::string date, time;
    fields >> entry.size >> entry.packed >> entry.crc >> date >> time;
    fields.get();
    std::getline(fields, entry.name);
    entry.dateTime = date + " " + time;
    entries.push_back(entry);
  }
  return entries;
}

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

const std::vector<PeerArchive>& PeerArchives() {
  static const std::vector<PeerArchive> archives = {
      {"Info-ZIP: deflated and stored, folders, empty files", "zip",
       "zip -q -r out.zip text.txt dir empty.txt && zip -q -0 out.zip stored.txt", "", "-", "out.zip"},
      {"Info-ZIP streamed: data descriptors", "zip", "zip -q -fz- -r - text.txt dir empty.txt | cat > out.zip", "",
       "-", "out.zip"},
      {"Info-ZIP -fz: ZIP64 records", "zip", "zip -q -fz -r out.zip text.txt dir empty.txt", "", "-", "out.zip"},
      {"Info-ZIP behind 4096 bytes, offsets adjusted by zip -A", "zip",
       "python3 -c 'import sys; sys.stdout.buffer.write(bytes(range(256)) * 16)' > stub && "
       "zip -q -r a.zip text.txt dir && cat stub a.zip > out.zip && zip -q -A out.zip",
       "", "-", "out.zip"},
      {"Info-ZIP behind 4096 bytes, offsets not adjusted", "zip",
       "python3 -c 'import sys; sys.stdout.buffer.write(bytes(range(256)) * 16)' > stub && "
       "zip -q -r a.zip text.txt dir && cat stub a.zip > out.zip",
       "", "-", "a.zip"},
      {"Info-ZIP: traditional encryption", "zip", "zip -q -P secret -r out.zip text.txt dir stored.txt", "secret",
       "PKZIP", "out.zip"},
      {"7-Zip: deflated, a UTF-8 name", "7z",
       "cp text.txt 'Привет мир.txt' && 7z a -tzip -bd out.zip text.txt dir empty.txt 'Привет мир.txt' > /dev/null",
       "", "-", "out.zip"},
      {"7-Zip: stored", "7z", "7z a -tzip -mx0 -bd out.zip text.txt dir > /dev/null", "", "-", "out.zip"},
      {"7-Zip: AES-256", "7z", "7z a -tzip -bd -psecret -mem=AES256 out.zip text.txt dir > /dev/null", "secret",
       "AES256", "out.zip"},
      {"Python: forced ZIP64, UTF-8 names, a folder entry", "python3",
       "python3 -c 'import zipfile\n"
       "with zipfile.ZipFile(\"out.zip\", \"w\", zipfile.ZIP_DEFLATED) as z:\n"
       "    for name, data in ((\"Привет.txt\", b\"hello \" * 100), (\"日本/語.bin\", bytes(range(256))),\n"
       "                       (\"plain.txt\", b\"\"), (\"Ärger/\", None)):\n"
       "        if data is None: z.mkdir(name)\n"
       "        else:\n"
       "            with z.open(name, \"w\", force_zip64=True) as f: f.write(data)'",
       "", "-", "out.zip"},
  };
  return archives;
}

bool MakeSplitSet(const fs::path& folder) {
  WriteSampleFiles(folder);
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
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>((i * 2654435761u) >> 13);
  write("app.zip", ZipOf({{.name = "readme.txt", .data = test::Bytes("read me")},
                          {.name = "bin/", .externalAttributes = 0x10},
                          {.name = "bin/app.dat", .data = data, .deflate = true}}));
  pack::PackOptions options;
  options.stubPath = platform::FromNativePath(Arg(folder / "stub.exe"));
  options.zipPath = platform::FromNativePath(Arg(folder / "app.zip"));
  options.outputPath = platform::FromNativePath(Arg(folder / "Setup.exe"));
  options.splitSize = splitSize;
  pack::BuildInstaller(options);
  return {"readme.txt", "bin/", "bin/app.dat"};
}

}  // namespace tolmera::unzip::tool_test
