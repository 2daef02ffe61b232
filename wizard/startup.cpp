#include "wizard/startup.h"

#include <array>
#include <memory>
#include <optional>

#include "container/assembly.h"
#include "container/header_search.h"
#include "container/trailer.h"
#include "platform/errors.h"
#include "platform/file_stream.h"
#include "platform/filesystem.h"
#include "wizard/language.h"
#include "wizard/texts.h"

namespace tolmera::wizard {

using container::SharedState;
namespace FileMode = platform::FileMode;
using platform::FileStream;

namespace {

constexpr uint16_t kReadShared = FileMode::OpenRead | FileMode::ShareDenyNone;

std::u16string FileNamePart(const std::u16string& path) {
  const size_t slash = path.find_last_of(u"\\:");
  return slash == std::u16string::npos ? path : path.substr(slash + 1);
}

// Steps 4 to 16; errors propagate to FormCreate. Sets `endProgram` when the
// joining of parts failed; the caller requests the end after any message.
void RunSequence(SharedState& state, WizardView& view, unsigned assemblyPauseMs, bool& endProgram) {
  auto file = std::make_unique<FileStream>(state.ExePath, kReadShared);
  const auto found = container::FindContainerHeader(*file, container::ContainerSearchStart(*file));
  if (!found) return;

  state.HeaderPos = static_cast<int32_t>(found->position);
  state.ArchiveTitle = container::StripExtension(found->header.ArchiveName());
  view.CreateLanguageDialog();
  state.MissingPartsText = To1251(u"Нет всех частей архива");
  ApplyLanguage(found->header.FirstLanguage(), state, view);
  state.ContainerPath = state.ExePath;
  state.ExtraParts = found->header.ExtraParts();

  if (!container::ReadTrailer(*file).IsEnd()) {
    file.reset();
    platform::SleepMilliseconds(assemblyPauseMs);
    // A join that fails, also by an error, ends the program after its
    // message: the window is never used over a half-joined container.
    endProgram = true;
    endProgram = !container::AssembleParts(
        state, [&](const std::string& text) { view.ShowPlainMessage(From1251(text)); });
    file = std::make_unique<FileStream>(state.ContainerPath, kReadShared);
  }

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
  } catch (const Exception& error) {
    view.ShowStartupError(error.Message());
  } catch (const std::exception& error) {
    view.ShowStartupError(platform::Utf8ToUtf16(error.what()));
  }
  if (endProgram) view.RequestTerminate();
}

}  // namespace tolmera::wizard
