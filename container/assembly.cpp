/*
 * Joins an installer executable and the part files its trailers name into one temporary file, so
 * that the container reads as one stream. AssembleParts removes stale temporary files, creates a
 * file of its own with CreateOwnTemporaryFile and hands it to JoinInto. JoinInto copies each piece
 * up to its data end and follows the trailers until it reads an end trailer. Each later piece is
 * written over the trailer of the piece before it, so only the last trailer remains. Part names
 * come from PartFileName and are compared case-folded, so a chain that loops is caught.
 */
#include "container/assembly.h"

#include <algorithm>
#include <memory>
#include <set>

#include "container/container_format.h"
#include "container/trailer.h"
#include "engine/format/pe_image.h"
#include "platform/errors.h"
#include "platform/file_stream.h"
#include "platform/filesystem.h"
#include "platform/text.h"

namespace tolmera::container {

namespace FileMode = platform::FileMode;
using platform::FileStream;
using platform::SeekOrigin;

namespace {

// File names compare without regard to ASCII case, as on Windows.
std::u16string FoldCase(std::u16string name) {
  for (char16_t& c : name) {
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  }
  return name;
}

}  // namespace

std::u16string PartFileName(const std::u16string& exePath, const std::string& suffix) {
  // A path shorter than 3 characters keeps nothing, so the name is the suffix alone; "setup.exe"
  // with suffix "001" gives "setup.001".
  const size_t keep = exePath.size() >= 3 ? exePath.size() - 3 : 0;
  return exePath.substr(0, keep) + platform::CodePageToUtf16(suffix, platform::kCodePage1251);
}

namespace {

constexpr int kMaximumTemporaryNames = 1000;

// True when the trailer has the form the builder writes for a next part.
bool IsBuilderPartMarker(const Trailer& trailer) {
  // The text must be exactly five characters, "@", three digits, "@", as PartTrailerText writes
  // them, for example "@007@".
  if (trailer.Length() != 5 || trailer.bytes[1] != '@' || trailer.bytes[5] != '@') return false;
  return std::all_of(trailer.bytes.begin() + 2, trailer.bytes.begin() + 5,
                     [](uint8_t c) { return c >= '0' && c <= '9'; });
}

// "arh.tmp", "arh-1.tmp", ... without regard to ASCII case.
bool IsTemporaryFileName(const std::u16string& name) {
  const std::u16string folded = FoldCase(name);
  if (folded == u"arh.tmp") return true;
  // At least 9 characters leaves room for at least one digit, so "arh-.tmp" is refused.
  if (folded.size() < 9 || folded.compare(0, 4, u"arh-") != 0 || folded.compare(folded.size() - 4, 4, u".tmp") != 0) {
    return false;
  }
  return std::all_of(folded.begin() + 4, folded.end() - 4, [](char16_t c) { return c >= u'0' && c <= u'9'; });
}

// A temporary file that this call creates and holds: "arh.tmp", else
// "arh-1.tmp", ...
std::unique_ptr<FileStream> CreateOwnTemporaryFile(const std::u16string& folder, std::u16string& path) {
  for (int n = 0; n < kMaximumTemporaryNames; ++n) {
    path = folder + (n == 0 ? u"\\arh.tmp" : u"\\arh-" + platform::Utf8ToUtf16(std::to_string(n)) + u".tmp");
    // A name that already exists yields no file, and the next number is tried; once all 1000 names
    // fail, the call throws.
    if (auto file = FileStream::CreateNew(path, FileMode::CreateNewHeld)) return file;
  }
  throw EFCreateError(folder + u"\\arh.tmp", u"every temporary name is taken");
}

// Copies the executable (open in `source`) and each part its trailers name
// into `destination`.
AssemblyResult JoinInto(FileStream& destination, const std::u16string& exePath, std::unique_ptr<FileStream> source) {
  const int64_t exeEnd = engine::DataEnd(*source);
  source->Seek(0, SeekOrigin::Begin);
  // DataEnd leaves out a certificate table, so the executable's trailer ends the copy and can be
  // read at its end.
  destination.CopyFrom(*source, exeEnd);
  Trailer trailer = ReadTrailerAt(destination, destination.Size());

  // The executable's own name is in the set from the start, so a trailer that names the executable
  // counts as a repeat.
  std::set<std::u16string> joined{FoldCase(exePath)};
  for (;;) {
    if (trailer.IsEnd()) return AssemblyResult::Joined;
    // The previous piece's handle is closed before the next part is looked for or opened.
    source.reset();
    const std::u16string partName = PartFileName(exePath, trailer.PartSuffix());
    // A repeated name ends the join as Damaged, so a chain that loops cannot copy forever.
    if (trailer.Length() > 5 || !joined.insert(FoldCase(partName)).second) return AssemblyResult::Damaged;
    if (!platform::FileExists(partName)) {
      return IsBuilderPartMarker(trailer) ? AssemblyResult::PartMissing : AssemblyResult::Damaged;
    }
    source = std::make_unique<FileStream>(partName, FileMode::OpenRead | FileMode::ShareDenyNone);
    const int64_t partEnd = engine::DataEnd(*source);
    // A part shorter than a trailer cannot end in one.
    if (partEnd < static_cast<int64_t>(kTrailerSize)) return AssemblyResult::Damaged;
    // Stepping back over the trailer just copied makes this part overwrite it.
    destination.Seek(-static_cast<int64_t>(kTrailerSize), SeekOrigin::End);
    source->Seek(0, SeekOrigin::Begin);
    destination.CopyFrom(*source, partEnd);
    trailer = ReadTrailerAt(destination, destination.Size());
  }
}

}  // namespace

void RemoveStaleTemporaryFiles(const std::u16string& tempFolder) {
  std::u16string folder = tempFolder;
  // Without a trailing backslash the folder and the file names would run together.
  if (!folder.empty() && folder.back() != u'\\') folder += u'\\';
  for (const std::u16string& name : platform::FileNamesStartingWith(folder, u"arh")) {
    // A removal refused because a copy holds its file leaves that file be.
    if (IsTemporaryFileName(name)) platform::RemoveUnheldFile(folder + name);
  }
}

JoinedContainer AssembleParts(const std::u16string& exePath, int32_t extraParts, const std::u16string& tempFolder) {
  JoinedContainer joinedContainer;
  auto source = std::make_unique<FileStream>(exePath, FileMode::OpenRead | FileMode::ShareDenyNone);
  // Here the result stays Damaged, with an empty path and no hold, and no temporary file is made.
  if (extraParts == 0 && !ReadTrailer(*source).Equals("@000@")) return joinedContainer;

  // Stale files go first, so that "arh.tmp" can be taken again if a crashed copy left it.
  RemoveStaleTemporaryFiles(tempFolder);
  auto destination = CreateOwnTemporaryFile(tempFolder, joinedContainer.path);
  try {
    joinedContainer.result = JoinInto(*destination, exePath, std::move(source));
  } catch (...) {
    // An error leaves no file behind that the caller could not name.
    destination.reset();
    platform::RemoveFile(joinedContainer.path);
    throw;
  }
  // The handle stays open for Joined and for the other results alike, so that the file's name
  // stays taken.
  joinedContainer.hold = std::move(destination);
  return joinedContainer;
}

}  // namespace tolmera::container
