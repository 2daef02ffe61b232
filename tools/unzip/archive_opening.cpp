#include "tools/unzip/archive_opening.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "container/assembly.h"
#include "container/header_search.h"
#include "container/trailer.h"
#include "engine/component/volume_naming.h"
#include "platform/errors.h"
#include "platform/file_metadata.h"
#include "platform/file_stream.h"
#include "platform/filesystem.h"
#include "platform/text.h"

namespace tolmera::unzip {

namespace {

constexpr uint16_t kReadShared = platform::FileMode::OpenRead | platform::FileMode::ShareDenyNone;

// What to add to `path` for the file meant: nothing, or ".zip" / ".ZIP"
// when only the name with that extension exists.
std::u16string MissingExtension(const std::u16string& path) {
  if (platform::FileExists(path)) return u"";
  for (const char16_t* extension : {u".zip", u".ZIP"}) {
    if (platform::FileExists(path + extension)) return extension;
  }
  return u"";
}

struct InstallerFacts {
  int32_t extraParts = 0;
  bool complete = true;  // the trailer says the container ends in this file
};

// Installer facts when `path` is a PE image with a container behind it. Only
// PE images are searched: a plain archive is never scanned from end to end.
std::optional<InstallerFacts> InspectInstaller(const std::u16string& path) {
  platform::FileStream file(path, kReadShared);
  const auto imageEnd = container::ImageEndFromPeHeaders(file);
  if (!imageEnd) return std::nullopt;
  const auto found = container::FindContainerHeader(file, *imageEnd);
  if (!found) return std::nullopt;
  return InstallerFacts{found->header.ExtraParts(), container::ReadTrailer(file).IsEnd()};
}

}  // namespace

std::u16string EnginePath(const std::u16string& typedName) {
  std::u16string path = platform::FromNativePath(platform::Utf16ToUtf8(typedName));
  // Windows takes "/" too, the engine only "\".
  std::replace(path.begin(), path.end(), u'/', u'\\');
  return path;
}

std::u16string AbsoluteFolder(const std::u16string& typedName) {
  const std::u16string path = EnginePath(typedName);
  const std::u16string current = platform::CurrentDirectory();
  std::u16string absolute;
  // "\\server\share" and "C:..." name their top already; so does "\folder"
  // on POSIX, while on Windows it lies on the current folder's drive.
  if (path.starts_with(u"\\\\") || (path.size() >= 2 && path[1] == u':')) {
    absolute = path;
  } else if (path.starts_with(u'\\')) {
    absolute = current.size() >= 2 && current[1] == u':' ? current.substr(0, 2) + path : path;
  } else {
    absolute = current + u"\\" + path;
  }
  // Rebuilt without "." components, doubled separators and ".." (which
  // takes the component before it away): the engine's folder creation would
  // take each for a folder to make.
  std::u16string clean = absolute.starts_with(u"\\\\") ? u"\\\\" : absolute.starts_with(u'\\') ? u"\\" : u"";
  const size_t prefix = clean.size();
  for (size_t start = 0; start < absolute.size();) {
    const size_t end = std::min(absolute.find(u'\\', start), absolute.size());
    const std::u16string_view part(absolute.data() + start, end - start);
    if (part == u"..") {
      const size_t last = clean.rfind(u'\\');
      const bool drive = clean.size() == 2 && clean[1] == u':';
      if (!drive) clean.resize(last == std::u16string::npos || last < prefix ? prefix : last);
    } else if (!part.empty() && part != u".") {
      if (clean.size() > prefix) clean += u'\\';
      clean += part;
    }
    start = end + 1;
  }
  return clean;
}

ReadOnlyArchive::ReadOnlyArchive(engine::TZipArchiver& zip, const std::u16string& typedName) : zip_(zip) {
  const std::u16string extension = MissingExtension(EnginePath(typedName));
  const std::u16string path = EnginePath(typedName) + extension;
  displayName_ = typedName + extension;
  try {
    Open(path);
  } catch (...) {
    zip_.Close();
    joinedHold_.reset();
    if (!joinedFile_.empty()) platform::RemoveFile(joinedFile_);
    throw;
  }
}

ReadOnlyArchive::~ReadOnlyArchive() {
  zip_.Close();
  joinedHold_.reset();
  if (!joinedFile_.empty()) platform::RemoveFile(joinedFile_);
}

void ReadOnlyArchive::Open(const std::u16string& path) {
  std::u16string archivePath = path;
  if (platform::FileExists(path)) {
    if (const auto installer = InspectInstaller(path)) {
      installer_ = true;
      if (!installer->complete) archivePath = JoinParts(path, installer->extraParts);
    }
  }
  zip_.FileName = archivePath;
  // An executable is never one volume of a set: no sibling file is read in
  // its place, whether or not it is one of our installers.
  zip_.TreatAsSingleVolume = installer_ || engine::HasExeExtension(archivePath);
  zip_.Open(kReadShared);
}

std::u16string ReadOnlyArchive::JoinParts(const std::u16string& installerPath, int32_t extraParts) {
  auto joined = container::AssembleParts(installerPath, extraParts, platform::TempFolder());
  joinedFile_ = joined.path;
  joinedHold_ = std::move(joined.hold);
  if (joined.result == container::AssemblyResult::PartMissing) {
    throw Exception(u"the installer's part files are incomplete");
  }
  if (joined.result != container::AssemblyResult::Joined) throw Exception(u"the installer's part files cannot be joined");
  return joined.path;
}

}  // namespace tolmera::unzip
