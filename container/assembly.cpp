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
  const size_t keep = exePath.size() >= 3 ? exePath.size() - 3 : 0;
  return exePath.substr(0, keep) + platform::CodePageToUtf16(suffix, platform::kCodePage1251);
}

namespace {

constexpr int kMaximumTemporaryNames = 1000;

// True when the trailer has the form the builder writes for a next part.
bool IsBuilderPartMarker(const Trailer& trailer) {
  if (trailer.Length() != 5 || trailer.bytes[1] != '@' || trailer.bytes[5] != '@') return false;
  return std::all_of(trailer.bytes.begin() + 2, trailer.bytes.begin() + 5,
                     [](uint8_t c) { return c >= '0' && c <= '9'; });
}

// A temporary file that this call creates: "arh.tmp", else "arh-1.tmp", ...
std::unique_ptr<FileStream> CreateOwnTemporaryFile(const std::u16string& folder, std::u16string& path) {
  for (int n = 0; n < kMaximumTemporaryNames; ++n) {
    path = folder + (n == 0 ? u"\\arh.tmp" : u"\\arh-" + platform::Utf8ToUtf16(std::to_string(n)) + u".tmp");
    if (auto file = FileStream::CreateNew(path)) return file;
  }
  throw EFCreateError(folder + u"\\arh.tmp", u"every temporary name is taken");
}

}  // namespace

AssemblyResult AssembleParts(SharedState& state, const ShowMessageFn& showMessage) {
  state.TempFolder = platform::TempFolder();
  auto source = std::make_unique<FileStream>(state.ExePath, FileMode::OpenRead | FileMode::ShareDenyNone);
  if (state.ExtraParts == 0 && !ReadTrailer(*source).Equals("@000@")) return AssemblyResult::Damaged;

  std::u16string temporaryPath;
  auto destination = CreateOwnTemporaryFile(state.TempFolder, temporaryPath);
  state.ContainerPath = state.TempFile = temporaryPath;
  const int64_t exeEnd = engine::DataEnd(*source);
  source->Seek(0, SeekOrigin::Begin);
  destination->CopyFrom(*source, exeEnd);
  Trailer trailer = ReadTrailerAt(*destination, destination->Size());

  std::set<std::u16string> joined{FoldCase(state.ExePath)};
  for (;;) {
    if (trailer.IsEnd()) return AssemblyResult::Joined;
    source.reset();
    const std::u16string partName = PartFileName(state.ExePath, trailer.PartSuffix());
    if (trailer.Length() > 5 || !joined.insert(FoldCase(partName)).second) return AssemblyResult::Damaged;
    if (!platform::FileExists(partName)) {
      if (!IsBuilderPartMarker(trailer)) return AssemblyResult::Damaged;
      showMessage(state.MissingPartsText);
      return AssemblyResult::PartMissing;
    }
    source = std::make_unique<FileStream>(partName, FileMode::OpenRead | FileMode::ShareDenyNone);
    const int64_t partEnd = engine::DataEnd(*source);
    if (partEnd < static_cast<int64_t>(kTrailerSize)) return AssemblyResult::Damaged;
    destination->Seek(-static_cast<int64_t>(kTrailerSize), SeekOrigin::End);
    source->Seek(0, SeekOrigin::Begin);
    destination->CopyFrom(*source, partEnd);
    trailer = ReadTrailerAt(*destination, destination->Size());
  }
}

}  // namespace tolmera::container
