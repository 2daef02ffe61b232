#include "tools/pack/installer_builder.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "container/container_builder.h"
#include "container/container_checksum.h"
#include "container/header_search.h"
#include "container/russian_language.h"
#include "platform/file_stream.h"
#include "platform/filesystem.h"
#include "platform/text.h"
#include "tools/pack/zip_summary.h"

namespace tolmera::pack {

namespace FileMode = platform::FileMode;
using container::kTrailerSize;
using platform::FileStream;
using platform::SeekOrigin;

namespace {

constexpr uint16_t kReadShared = FileMode::OpenRead | FileMode::ShareDenyWrite;
constexpr int kMaximumParts = 1000;

std::u16string FileNamePart(const std::u16string& path) {
  const size_t slash = path.find_last_of(u"\\/:");
  return slash == std::u16string::npos ? path : path.substr(slash + 1);
}

// `text` in Windows-1251, or a PackError naming `what`.
std::string To1251OrThrow(const std::u16string& text, const std::u16string& what) {
  bool lossless = true;
  std::string bytes = platform::Utf16ToCodePage(text, platform::kCodePage1251, &lossless);
  if (!lossless) throw PackError(what + u" cannot be written in Windows-1251: " + text);
  if (bytes.size() > 255) throw PackError(what + u" is longer than 255 bytes: " + text);
  return bytes;
}

std::unique_ptr<FileStream> OpenInput(const std::u16string& path, const std::u16string& what) {
  if (!platform::FileExists(path)) throw PackError(what + u" not found: " + platform::DisplayPath(path));
  return std::make_unique<FileStream>(path, kReadShared);
}

container::TLanguageBlock ReadLanguageFile(const std::u16string& path) {
  auto file = OpenInput(path, u"language file");
  std::string bytes(static_cast<size_t>(file->Size()), '\0');
  file->ReadBuffer(bytes.data(), bytes.size());
  const std::u16string text = platform::Utf8ToUtf16(bytes);
  if (text.find(u'\uFFFD') != std::u16string::npos && bytes.find("\xEF\xBF\xBD") == std::string::npos) {
    throw PackError(u"language file is not UTF-8 text: " + platform::DisplayPath(path));
  }
  std::vector<std::u16string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(u'\n', start);
    if (end == std::u16string::npos) end = text.size();
    std::u16string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == u'\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  if (lines.size() != container::kLanguageSlots) {
    throw PackError(u"language file must have 81 lines, one per text slot; " + platform::DisplayPath(path) + u" has " +
                    platform::Utf8ToUtf16(std::to_string(lines.size())));
  }
  container::TLanguageBlock block;
  for (int slot = 0; slot < container::kLanguageSlots; ++slot) {
    block.SetSlot(slot, To1251OrThrow(lines[slot], u"line " + platform::Utf8ToUtf16(std::to_string(slot + 1)) +
                                                      u" of the language file"));
  }
  return block;
}

std::optional<container::OneFileRecord> OneFile(const ZipInspection& zip) {
  if (!zip.oneFileName) return std::nullopt;
  // Names without the UTF-8 flag are in the OEM code page of the Windows the
  // installer speaks to (866).
  const std::u16string name = zip.oneFileNameIsUtf8 ? platform::Utf8ToUtf16(*zip.oneFileName)
                                                     : platform::CodePageToUtf16(*zip.oneFileName, 866);
  std::string bytes = platform::Utf16ToCodePage(name, platform::kCodePage1251);
  bytes.resize(std::min<size_t>(bytes.size(), 255));
  return container::OneFileRecord{bytes, static_cast<uint32_t>(std::min<uint64_t>(zip.oneFileSize, 0xFFFFFFFF))};
}

// The output files, written under temporary names and renamed into place
// only when all of them are complete; removed when anything fails.
class OutputSet {
 public:
  ~OutputSet() {
    current_.reset();
    if (!committed_) {
      for (const auto& [temporary, final] : files_) platform::RemoveFile(temporary);
    }
  }

  FileStream& Open(const std::u16string& finalPath) {
    current_.reset();
    files_.emplace_back(finalPath + u".tmp", finalPath);
    current_ = std::make_unique<FileStream>(files_.back().first, FileMode::Create);
    return *current_;
  }

  void Commit() {
    current_.reset();
    for (const auto& [temporary, final] : files_) {
      if (!platform::RenameFile(temporary, final)) throw PackError(u"cannot write " + platform::DisplayPath(final));
    }
    committed_ = true;
  }

 private:
  std::vector<std::pair<std::u16string, std::u16string>> files_;
  std::unique_ptr<FileStream> current_;
  bool committed_ = false;
};

}  // namespace

std::u16string PartPath(const std::u16string& outputPath, int index) {
  const std::string trailer = container::PartTrailerText(index);
  const size_t keep = outputPath.size() >= 3 ? outputPath.size() - 3 : 0;
  return outputPath.substr(0, keep) + platform::Utf8ToUtf16(trailer.substr(1, 3));
}

void BuildInstaller(const PackOptions& options) {
  if (options.splitSize != 0 && options.splitSize < kMinimumSplitSize) {
    throw PackError(u"--split must be at least 22414 bytes, so that the installer holds the container header");
  }
  auto stub = OpenInput(options.stubPath, u"stub");
  const auto imageEnd = container::ImageEndFromPeHeaders(*stub);
  if (!imageEnd) throw PackError(u"stub is not a Windows program (no PE headers): " + platform::DisplayPath(options.stubPath));
  if (container::FindContainerHeader(*stub, *imageEnd)) {
    throw PackError(u"stub already carries a container (is it an installer?): " + platform::DisplayPath(options.stubPath));
  }

  auto zip = OpenInput(options.zipPath, u"ZIP archive");
  const auto inspection = InspectZip(*zip);
  if (!inspection) throw PackError(u"not a ZIP archive: " + platform::DisplayPath(options.zipPath));

  const std::u16string name = options.name.empty() ? FileNamePart(options.zipPath) : options.name;
  if (name.empty()) throw PackError(u"the archive's name is empty");
  const std::string name1251 = To1251OrThrow(name, u"archive name");
  const container::TLanguageBlock language =
      options.languagePath.empty() ? container::RussianLanguageBlock() : ReadLanguageFile(options.languagePath);
  const std::vector<uint8_t> lead = container::ContainerLead(name1251, language, OneFile(*inspection));

  // The container's bytes: `lead`, then the whole ZIP; cut into pieces of
  // `capacity` bytes, each followed by its trailer.
  const int64_t zipSize = zip->Size();
  const int64_t total = static_cast<int64_t>(lead.size()) + zipSize;
  const int64_t capacity = options.splitSize == 0 ? total : options.splitSize - static_cast<int64_t>(kTrailerSize);
  const int64_t pieces = std::max<int64_t>(1, (total + capacity - 1) / capacity);
  if (pieces - 1 > kMaximumParts) throw PackError(u"--split is too small: more than 1000 part files would be needed");

  OutputSet outputs;
  stub->Seek(0, SeekOrigin::Begin);
  zip->Seek(0, SeekOrigin::Begin);
  int64_t written = 0;
  for (int64_t piece = 0; piece < pieces; ++piece) {
    FileStream& out = outputs.Open(piece == 0 ? options.outputPath : PartPath(options.outputPath, static_cast<int>(piece - 1)));
    if (piece == 0) out.CopyFrom(*stub, stub->Size());
    const int64_t end = std::min(total, written + capacity);
    if (written < static_cast<int64_t>(lead.size())) {
      const int64_t leadEnd = std::min<int64_t>(end, static_cast<int64_t>(lead.size()));
      out.WriteBuffer(lead.data() + written, static_cast<size_t>(leadEnd - written));
      written = leadEnd;
    }
    out.CopyFrom(*zip, end - written);
    written = end;
    const bool last = piece == pieces - 1;
    const auto trailer = container::MakeTrailer(last ? container::kEndTrailerText
                                                     : container::PartTrailerText(static_cast<int>(piece)));
    out.WriteBuffer(trailer.data(), trailer.size());
  }
  outputs.Commit();
  container::WriteContainerChecksum(options.outputPath);
}

}  // namespace tolmera::pack
