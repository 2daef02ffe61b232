// Archives made by other tools (Info-ZIP zip, 7-Zip, Python's zipfile) at
// test time, from the same sample files, one recipe per layout or cipher
// worth reading. Every test that reads peer archives takes them from here.
#pragma once

#include <filesystem>
#include <ostream>
#include <vector>

namespace tolmera::testing {

// The files the recipes pack: text.txt, dir/binary.bin (with ZIP signatures
// inside), two empty files (one in dir/sub), stored.txt, noise.bin (does not
// compress, so Info-ZIP stores it inside a deflated archive) and mixed.bin
// (3 MiB of noise and text, reaching over several 1 MiB chunks).
void WritePeerSampleFiles(const std::filesystem::path& folder);

struct PeerRecipe {
  const char* id;        // an identifier, for test names
  const char* name;      // what the archive shows
  const char* tool;      // the tool it needs
  const char* recipe;    // shell commands run in a folder of the sample files; make out.zip
  const char* password;  // "" when not encrypted
  const char* cipher;    // the -v column of its file entries: "-", "PKZIP", "AES128", ...
  const char* reference; // the file 7-Zip extracts for comparison: out.zip, or the
                         // archive before a prefix that its offsets do not count
  bool offsetsShifted;   // out.zip's offsets leave out a prefix before the archive
};
const std::vector<PeerRecipe>& PeerRecipes();
// Its name, for test output.
inline void PrintTo(const PeerRecipe& recipe, std::ostream* os) { *os << recipe.name; }

// Writes the sample files into `folder` and runs the recipe there; false
// when a command failed.
bool MakePeerArchive(const std::filesystem::path& folder, const PeerRecipe& recipe);

}  // namespace tolmera::testing
