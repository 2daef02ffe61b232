#include "container/assembly.h"

#include <memory>
#include <set>

#include "container/container_format.h"
#include "container/trailer.h"
#include "engine/format/pe_image.h"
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

bool AssembleParts(SharedState& state, const ShowMessageFn& showMessage) {
  state.TempFolder = platform::TempFolder();
  auto source = std::make_unique<FileStream>(state.ExePath, FileMode::OpenRead | FileMode::ShareDenyNone);
  if (state.ExtraParts == 0 && !ReadTrailer(*source).Equals("@000@")) return false;

  state.ContainerPath = state.TempFolder + u"\\arh.tmp";
  FileStream destination(state.ContainerPath, FileMode::Create);
  const int64_t exeEnd = engine::DataEnd(*source);
  source->Seek(0, SeekOrigin::Begin);
  destination.CopyFrom(*source, exeEnd);
  Trailer trailer = ReadTrailerAt(destination, destination.Size());

  std::set<std::u16string> joined{FoldCase(state.ExePath)};
  for (;;) {
    if (trailer.IsEnd()) return true;
    source.reset();
    const std::u16string partName = PartFileName(state.ExePath, trailer.PartSuffix());
    const bool chainBroken = trailer.Length() > 5 || !joined.insert(FoldCase(partName)).second ||
                             !platform::FileExists(partName);
    if (!chainBroken) {
      source = std::make_unique<FileStream>(partName, FileMode::OpenRead | FileMode::ShareDenyNone);
    }
    const int64_t partEnd = chainBroken ? 0 : engine::DataEnd(*source);
    if (chainBroken || partEnd < static_cast<int64_t>(kTrailerSize)) {
      showMessage(state.MissingPartsText);
      return false;
    }
    destination.Seek(-static_cast<int64_t>(kTrailerSize), SeekOrigin::End);
    source->Seek(0, SeekOrigin::Begin);
    destination.CopyFrom(*source, partEnd);
    trailer = ReadTrailerAt(destination, destination.Size());
  }
}

}  // namespace tolmera::container
