#include "wizard/startup.h"

#include <array>
#include <chrono>
#include <memory>
#include <optional>

#include "container/assembly.h"
#include "container/header_search.h"
#include "container/trailer.h"
#include "engine/format/pe_image.h"
#include "platform/errors.h"
#include "platform/file_stream.h"
#include "platform/filesystem.h"
#include "wizard/installer_check.h"
#include "wizard/language.h"
#include "wizard/texts.h"

namespace tolmera::wizard {

namespace FileMode = platform::FileMode;
using platform::FileStream;

namespace {

constexpr uint16_t kReadShared = FileMode::OpenRead | FileMode::ShareDenyNone;

std::u16string FileNamePart(const std::u16string& path) {
  const size_t slash = path.find_last_of(u"\\:");
  return slash == std::u16string::npos ? path : path.substr(slash + 1);
}

// The container is cut or altered: said once, and the program ends.
struct DamagedInstaller {};

constexpr auto kCheckWindowDelay = std::chrono::milliseconds(500);

// The check of the whole container; its window appears only once the check
// has taken longer than half a second.
bool CheckContainer(platform::Stream& file, const SharedState& state, int64_t dataEnd, WizardView& view) {
  const auto start = std::chrono::steady_clock::now();
  bool shown = false;
  const bool whole = ContainerIsWhole(file, state.ContainerPath, state.HeaderPos, dataEnd, [&](int percent) {
    if (!shown && std::chrono::steady_clock::now() - start < kCheckWindowDelay) return;
    shown = true;
    view.ShowCheckProgress(percent);
  });
  if (shown) view.CloseCheckProgress();
  return whole;
}

// The start-up sequence from the header search to the window's title, with
// the check of the container before the window is shown; errors propagate to FormCreate. Sets `endProgram` when the program must end
// after the sequence (a failed join); the caller requests the end after any message.
void RunSequence(SharedState& state, WizardView& view, unsigned assemblyPauseMs, bool& endProgram) {
  auto file = std::make_unique<FileStream>(state.ExePath, kReadShared);
  // The executable's headers are read once: where its image ends and where
  // its data ends (before a signature's certificate table).
  const auto image = engine::ReadPeImage(*file);
  const int64_t imageEnd = image ? image->imageEnd : 0;
  const int64_t exeDataEnd = engine::DataEnd(*file, image);
  const auto found = container::FindContainerHeader(*file, imageEnd);
  if (!found) {
    // Data behind the image but no whole header: a download cut inside it.
    // Only a bare stub keeps the design-time texts.
    if (exeDataEnd > imageEnd) throw DamagedInstaller{};
    return;
  }

  state.HeaderPos = static_cast<int32_t>(found->position);
  state.ArchiveTitle = container::StripExtension(found->header.ArchiveName());
  view.CreateLanguageDialog();
  state.MissingPartsText = To1251(u"Нет всех частей архива");
  ApplyLanguage(found->header.FirstLanguage(), state, view);
  state.ContainerPath = state.ExePath;
  state.ExtraParts = found->header.ExtraParts();

  int64_t dataEnd = 0;
  const container::Trailer trailer = container::ReadTrailerAt(*file, exeDataEnd);
  if (trailer.IsEnd()) {
    dataEnd = exeDataEnd;
  } else {
    // A one-file installer whose trailer names no first part is damaged; no
    // reason to wait for parts that cannot come.
    if (state.ExtraParts == 0 && !trailer.Equals("@000@")) throw DamagedInstaller{};
    file.reset();
    platform::SleepMilliseconds(assemblyPauseMs);
    // A join that fails, also by an error, ends the program after its
    // message: the window is never used over a half-joined container.
    endProgram = true;
    state.TempFolder = platform::TempFolder();
    auto joined = container::AssembleParts(state.ExePath, state.ExtraParts, state.TempFolder);
    state.TempFile = joined.path;
    state.TempFileHold = std::move(joined.hold);
    if (!joined.path.empty()) state.ContainerPath = joined.path;
    if (joined.result == container::AssemblyResult::Damaged) throw DamagedInstaller{};
    if (joined.result == container::AssemblyResult::PartMissing) {
      view.ShowPlainMessage(From1251(state.MissingPartsText));
      return;
    }
    endProgram = false;
    file = std::make_unique<FileStream>(state.ContainerPath, kReadShared);
    // The joined file is this copy's own: its size is where its data ends.
    dataEnd = file->Size();
  }
  if (!CheckContainer(*file, state, dataEnd, view)) throw DamagedInstaller{};

  std::array<uint8_t, container::kHeaderSize> bytes;
  file->Seek(state.HeaderPos, platform::SeekOrigin::Begin);
  file->ReadBuffer(bytes.data(), bytes.size());
  file.reset();
  const container::TContainerHeader header(bytes.data());

  view.ShowPage(Page::Welcome);
  const std::u16string name = From1251(container::StripExtension(header.ArchiveName()));
  view.SetText(Control::Caption, u"Установка - " + name);
  view.SetText(Control::Label26, u"Программа установит " + name + kLineBreak + u"на Ваш компьютер.");
}

}  // namespace

std::u16string DefaultDestination(const std::u16string& exePath) {
  const size_t slash = exePath.find_last_of(u"\\:");
  if (slash == std::u16string::npos) return {};
  std::u16string folder = exePath.substr(0, slash);
  // A drive's root keeps its separator: "C:\".
  if (folder.empty() || folder.back() == u':') folder = exePath.substr(0, slash + 1);
  return folder;
}

std::u16string ApplicationTitle(const std::u16string& exePath) {
  const std::u16string name = FileNamePart(exePath);
  return name.substr(0, name.find(u'.'));
}

void FormCreate(SharedState& state, WizardView& view, const std::u16string& exePath, unsigned assemblyPauseMs) {
  state.ExePath = exePath;
  view.ShowPage(Page::Welcome);
  view.SetText(Control::EndDirEdit, DefaultDestination(exePath));
  bool endProgram = false;
  try {
    RunSequence(state, view, assemblyPauseMs, endProgram);
  } catch (const DamagedInstaller&) {
    view.ShowStartupError(kDamagedInstallerText);
    endProgram = true;
  } catch (const Exception& error) {
    view.ShowStartupError(error.Message());
  } catch (const std::exception& error) {
    view.ShowStartupError(platform::Utf8ToUtf16(error.what()));
  }
  if (endProgram) view.RequestTerminate();
}

}  // namespace tolmera::wizard
