/*
 * Builds peer-tool archives for tests. WritePeerSampleFiles lays out the sample files in a folder,
 * PeerRecipes holds one shell recipe per archive layout or cipher, and MakePeerArchive writes the
 * samples and then runs one recipe in that folder. Recipes read the samples by relative name (the
 * Python ones open mixed.bin and dir/binary.bin themselves), so the files must exist before a
 * recipe runs. Recipes are plain shell text glued from the constants and macros below, and their
 * single-quoted Python programs use only double quotes inside.
 */
#include "tests/support/peer_archives.h"

#include <cstdint>
#include <fstream>
#include <string>

#include "tests/support/shell.h"

namespace tolmera::testing {

namespace fs = std::filesystem;

namespace {

// Bytes that no compressor shrinks (xorshift), the same for the same seed.
std::string Noise(size_t count, uint32_t seed) {
  std::string bytes(count, '\0');
  // Xorshift never leaves zero, so OR-ing in the low bit keeps a zero seed (as in the first block
  // of mixed.bin) from giving all-zero bytes.
  uint32_t state = seed | 1;
  for (char& byte : bytes) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    // The top 8 bits of the state become the byte, so each byte costs one full xorshift step.
    byte = static_cast<char>(state >> 24);
  }
  return bytes;
}

// Reads mixed.bin from the working folder, so it works only after the sample files are written;
// each file entry is written through z.open with force_zip64, and z.mkdir adds the folder entry.
const char kPythonZip64Utf8[] =
    "python3 -c 'import zipfile\n"
    "with zipfile.ZipFile(\"out.zip\", \"w\", zipfile.ZIP_DEFLATED) as z:\n"
    "    for name, data in ((\"Привет.txt\", b\"hello \" * 100), (\"日本/語.bin\", bytes(range(256))),\n"
    "                       (\"plain.txt\", b\"\"), (\"mixed.bin\", open(\"mixed.bin\", \"rb\").read()),\n"
    "                       (\"Ärger/\", None)):\n"
    "        if data is None: z.mkdir(name)\n"
    "        else:\n"
    "            with z.open(name, \"w\", force_zip64=True) as f: f.write(data)'";

// ZipFile is given no compression here, so it falls back to stored and only Привет.txt is
// deflated; the name ending in "/" makes a folder entry.
const char kPythonUtf8Names[] =
    "python3 -c 'import zipfile\n"
    "with zipfile.ZipFile(\"out.zip\", \"w\") as z:\n"
    "    z.writestr(\"Привет.txt\", \"hello \" * 100, zipfile.ZIP_DEFLATED)\n"
    "    z.writestr(\"日本/語.bin\", bytes(range(256)))\n"
    "    z.writestr(\"Ärger/\", \"\")'";

// Written to a pipe, Python's zipfile cannot seek back: every entry gets a
// data descriptor, one of them 24 bytes.
const char kPythonStreamed[] =
    "python3 -c 'import sys, zipfile\n"
    "with zipfile.ZipFile(sys.stdout.buffer, \"w\", zipfile.ZIP_DEFLATED) as z:\n"
    "    z.writestr(\"a.txt\", \"streamed \" * 50)\n"
    "    with z.open(\"big.bin\", \"w\", force_zip64=True) as f: f.write(bytes(range(256)) * 40)\n"
    "    z.write(\"mixed.bin\")\n"
    "    z.write(\"dir/binary.bin\")\n"
    "    z.writestr(\"Ωmega.txt\", \"\")' | cat > out.zip";

// Writes 4096 bytes (256 values repeated 16 times) as the prefix that the BehindStub recipes put
// before the archive.
#define STUB "python3 -c 'import sys; sys.stdout.buffer.write(bytes(range(256)) * 16)' > stub && "
// -tzip makes 7-Zip write ZIP whatever the file name, and -bd drops its progress indicator.
#define SEVEN_ZIP "7z a -tzip -bd "
#define SAMPLES " text.txt dir empty.txt stored.txt noise.bin mixed.bin"
// RunShell collects standard output, so 7-Zip's report is discarded instead.
#define QUIET " > /dev/null"

}  // namespace

void WritePeerSampleFiles(const fs::path& folder) {
  // The subfolders must exist first, because the ofstream in write does not create them.
  fs::create_directories(folder / "dir" / "sub");
  const auto write = [&](const char* name, const std::string& bytes) {
    std::ofstream(folder / name, std::ios::binary) << bytes;
  };
  std::string text, binary, mixed;
  for (int i = 0; i < 400; ++i) text += "line " + std::to_string(i) + " of the text\n";
  // The explicit length 8 keeps the leading zero byte, which would otherwise end the literal; each
  // record is 9 bytes, 2700 in all.
  for (int i = 0; i < 300; ++i) binary += std::string("\x00\x01\xfe\xffPK\x03\x04", 8) + static_cast<char>(i * 7);
  // Alternates 70000 noise bytes with 5000 text lines until the string reaches at least 3 MiB
  // (3145728 bytes); each block gets its own seed i and record numbers shifted by i.
  for (uint32_t i = 0; mixed.size() < 3 * 1048576; ++i) {
    mixed += Noise(70000, i);
    for (int line = 0; line < 5000; ++line) mixed += "record " + std::to_string(line * 7 + i) + "\n";
  }
  write("text.txt", text);
  write("dir/binary.bin", binary);
  write("dir/sub/empty.txt", "");
  write("empty.txt", "");
  write("stored.txt", "kept as it is");
  write("noise.bin", Noise(65536, 11));
  write("mixed.bin", mixed);
}

const std::vector<PeerRecipe>& PeerRecipes() {
  // Built once on first call and returned by reference, so every caller sees the same entries.
  // Each entry reads id, name, tool, recipe, password, cipher, reference, offsetsShifted; the
  // BehindStub recipes without zip -A name a.zip as the reference, because out.zip's offsets do
  // not count the 4096-byte stub.
  static const std::vector<PeerRecipe> recipes = {
      {"InfoZipDeflated", "Info-ZIP: deflated and stored, folders, empty files", "zip",
       "zip -q -r out.zip text.txt dir empty.txt noise.bin mixed.bin && zip -q -0 out.zip stored.txt", "", "-",
       "out.zip", false},
      {"InfoZipStored", "Info-ZIP -0, no extra fields", "zip", "zip -q -0 -X -r out.zip" SAMPLES, "", "-", "out.zip",
       false},
      {"InfoZipStreamed", "Info-ZIP streamed: bit 3, 16-byte descriptors", "zip",
       "zip -q -fz- -r -" SAMPLES " | cat > out.zip", "", "-", "out.zip", false},
      {"InfoZipStreamedZip64", "Info-ZIP streamed: ZIP64 local headers, 24-byte descriptors", "zip",
       "zip -q -r -" SAMPLES " | cat > out.zip", "", "-", "out.zip", false},
      {"InfoZipFromStdin", "Info-ZIP streamed from standard input, 16-byte descriptor", "zip",
       "zip -q -fz- - - < text.txt | cat > out.zip", "", "-", "out.zip", false},
      {"InfoZipFromStdinZip64", "Info-ZIP streamed from standard input, 24-byte descriptor", "zip",
       "zip -q - - < text.txt | cat > out.zip", "", "-", "out.zip", false},
      {"InfoZipForcedZip64", "Info-ZIP -fz: forced ZIP64 (only the marked central fields in the block)", "zip",
       "zip -q -fz -r out.zip" SAMPLES, "", "-", "out.zip", false},
      {"InfoZipArchiveInside", "Info-ZIP: a stored archive inside", "zip",
       "zip -q -0 inner.zip text.txt stored.txt && zip -q -0 out.zip inner.zip empty.txt", "", "-", "out.zip", false},
      {"InfoZipStreamedArchiveInside", "Info-ZIP streamed: a stored archive inside", "zip",
       "zip -q -0 inner.zip text.txt stored.txt && zip -q -0 - inner.zip empty.txt | cat > out.zip", "", "-",
       "out.zip", false},
      {"InfoZipBehindStubAdjusted", "Info-ZIP behind a 4096-byte stub, offsets adjusted by zip -A", "zip",
       STUB "zip -q -r a.zip text.txt dir && cat stub a.zip > out.zip && zip -q -A out.zip", "", "-", "out.zip",
       false},
      {"InfoZipBehindStub", "Info-ZIP behind a 4096-byte stub, offsets not adjusted", "zip",
       STUB "zip -q -r a.zip text.txt dir && cat stub a.zip > out.zip", "", "-", "a.zip", true},
      {"InfoZipForcedZip64BehindStub", "Info-ZIP -fz behind a 4096-byte stub, offsets not adjusted", "zip",
       STUB "zip -q -fz -r a.zip text.txt dir && cat stub a.zip > out.zip", "", "-", "a.zip", true},
      {"InfoZipTraditional", "Info-ZIP: traditional encryption", "zip",
       "zip -q -P secret -r out.zip text.txt dir stored.txt mixed.bin", "secret", "PKZIP", "out.zip", false},
      {"SevenZipDeflated", "7-Zip: deflated, a UTF-8 name", "7z",
       "cp text.txt 'Привет мир.txt' && " SEVEN_ZIP "out.zip" SAMPLES " 'Привет мир.txt'" QUIET, "", "-", "out.zip",
       false},
      {"SevenZipStored", "7-Zip: stored", "7z", SEVEN_ZIP "-mx0 out.zip" SAMPLES QUIET, "", "-", "out.zip", false},
      {"SevenZipZipCrypto", "7-Zip: traditional encryption", "7z",
       SEVEN_ZIP "-psecret -mem=ZipCrypto out.zip" SAMPLES QUIET, "secret", "PKZIP", "out.zip", false},
      {"SevenZipZipCryptoStored", "7-Zip: traditional encryption, stored", "7z",
       SEVEN_ZIP "-mx0 -psecret -mem=ZipCrypto out.zip" SAMPLES QUIET, "secret", "PKZIP", "out.zip", false},
      {"SevenZipAes128", "7-Zip: AES-128", "7z", SEVEN_ZIP "-psecret -mem=AES128 out.zip" SAMPLES QUIET, "secret",
       "AES128", "out.zip", false},
      {"SevenZipAes192", "7-Zip: AES-192", "7z", SEVEN_ZIP "-psecret -mem=AES192 out.zip" SAMPLES QUIET, "secret",
       "AES192", "out.zip", false},
      {"SevenZipAes256", "7-Zip: AES-256", "7z", SEVEN_ZIP "-psecret -mem=AES256 out.zip" SAMPLES QUIET, "secret",
       "AES256", "out.zip", false},
      {"SevenZipAes256Stored", "7-Zip: AES-256, stored", "7z",
       SEVEN_ZIP "-mx0 -psecret -mem=AES256 out.zip" SAMPLES QUIET, "secret", "AES256", "out.zip", false},
      {"PythonZip64", "Python: forced ZIP64, UTF-8 names, a folder entry", "python3", kPythonZip64Utf8, "", "-",
       "out.zip", false},
      {"PythonUtf8Names", "Python: UTF-8 names set bit 11", "python3", kPythonUtf8Names, "", "-", "out.zip", false},
      {"PythonStreamed", "Python streamed: descriptors, one of them 24 bytes", "python3", kPythonStreamed, "", "-",
       "out.zip", false},
  };
  return recipes;
}

bool MakePeerArchive(const fs::path& folder, const PeerRecipe& recipe) {
  // Writes the samples afresh on each call, overwriting earlier copies, before the recipe runs
  // against them.
  WritePeerSampleFiles(folder);
  // The braces group the recipe so that it runs only after the cd succeeded and the group's exit
  // status decides the result; the output itself is dropped, and only success counts.
  return RunShell("cd " + ShellQuoted(folder.string()) + " && { " + recipe.recipe + "; }").has_value();
}

}  // namespace tolmera::testing
