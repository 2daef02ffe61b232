/*
 * Builds the installer file and any part files. BuildInstaller first checks the stub: it must be a
 * PE image, unsigned, and must not already carry a container. It then takes the ZIP, either the
 * one given or one packed from the folder into a scratch file, and checks its entries. Next it
 * writes the stub, then the container: a lead padded so the length is a multiple of 8, the ZIP and
 * a trailer, with the container cut into pieces by PieceEnds. Every file goes through OutputSet
 * under a temporary name. After the container checksum and the PE checksum are stamped, Commit
 * renames each file into place; if anything throws first, OutputSet's destructor deletes the
 * files.
 */
#include "tools/pack/installer_builder.h"

#include <algorithm>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "container/container_builder.h"
#include "container/container_checksum.h"
#include "container/header_search.h"
#include "container/russian_language.h"
#include "engine/format/pe_image.h"
#include "engine/write/source_scan.h"
#include "platform/file_metadata.h"
#include "platform/file_stream.h"
#include "platform/filesystem.h"
#include "platform/text.h"
#include "tools/pack/pe_checksum.h"
#include "tools/pack/zip_contents.h"

namespace tolmera::pack {

namespace FileMode = platform::FileMode;
using container::kTrailerSize;
using platform::FileStream;
using platform::SeekOrigin;

namespace {

// Inputs are opened read-only and other writers are denied.
constexpr uint16_t kReadShared = FileMode::OpenRead | FileMode::ShareDenyWrite;
// Caps the number of part files, so their numbers run from 0 to 999.
constexpr int kMaximumParts = 1000;

// Returns the text after the last backslash, slash or colon, so "C:setup.zip" gives "setup.zip". A
// path without any separator comes back whole, and a path ending in a separator gives an empty
// string.
std::u16string FileNamePart(const std::u16string& path) {
  const size_t slash = path.find_last_of(u"\\/:");
  return slash == std::u16string::npos ? path : path.substr(slash + 1);
}

// `text` in Windows-1251, or a PackError naming `what`.
std::string To1251OrThrow(const std::u16string& text, const std::u16string& what) {
  // Losslessness is checked before length, so an unrepresentable character is reported even in
  // text that is too long.
  bool lossless = true;
  std::string bytes = platform::Utf16ToCodePage(text, platform::kCodePage1251, &lossless);
  if (!lossless) throw PackError(what + u" cannot be written in Windows-1251: " + text);
  if (bytes.size() > 255) throw PackError(what + u" is longer than 255 bytes: " + text);
  return bytes;
}

std::unique_ptr<FileStream> OpenInput(const std::u16string& path, const std::u16string& what) {
  // Checking existence first gives a PackError that names the input's role, instead of whatever
  // the stream constructor would report.
  if (!platform::FileExists(path)) throw PackError(what + u" not found: " + platform::DisplayPath(path));
  return std::make_unique<FileStream>(path, kReadShared);
}

container::TLanguageBlock ReadLanguageFile(const std::u16string& path) {
  auto file = OpenInput(path, u"language file");
  std::string bytes(static_cast<size_t>(file->Size()), '\0');
  file->ReadBuffer(bytes.data(), bytes.size());
  const std::u16string text = platform::Utf8ToUtf16(bytes);
  // A U+FFFD in the decoded text that has no EF BF BD behind it in the raw bytes came from the
  // decoder's replacement of invalid bytes. A file that literally contains U+FFFD is still
  // accepted.
  if (text.find(u'\uFFFD') != std::u16string::npos && bytes.find("\xEF\xBF\xBD") == std::string::npos) {
    throw PackError(u"language file is not UTF-8 text: " + platform::DisplayPath(path));
  }
  std::vector<std::u16string> lines;
  size_t start = 0;
  // Splits on LF and drops one trailing CR per line, so CRLF files work too. A final newline adds
  // no empty line, because the loop stops when start reaches the end: "a\r\nb\n" gives the 2 lines
  // "a" and "b". A blank line at the end, as in "...\n\n", does count as a line.
  while (start < text.size()) {
    size_t end = text.find(u'\n', start);
    if (end == std::u16string::npos) end = text.size();
    std::u16string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == u'\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  // The file must have exactly one line per slot; a line can be empty, but none can be missing or
  // extra.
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

// Builds the one-file record from the ZIP's single file. The name is converted lossily and cut to
// 255 bytes, and the size is clamped to the uint32_t maximum, so this step never throws. With no
// single file name it returns nullopt.
std::optional<container::OneFileRecord> OneFile(const ZipContents& zip) {
  if (!zip.oneFileName) return std::nullopt;
  std::string bytes = platform::Utf16ToCodePage(*zip.oneFileName, platform::kCodePage1251);
  bytes.resize(std::min<size_t>(bytes.size(), 255));
  return container::OneFileRecord{bytes, static_cast<uint32_t>(std::min<uint64_t>(zip.oneFileSize, 0xFFFFFFFF))};
}

// The folder's own name; for "." the current folder's.
std::u16string FolderName(std::u16string path) {
  while (!path.empty() && (path.back() == u'\\' || path.back() == u'/')) path.pop_back();
  // Trailing separators are stripped first, so "C:\src\app\" gives "app" rather than an empty
  // name.
  const std::u16string name = FileNamePart(path);
  return name == u"." ? FileNamePart(platform::CurrentDirectory()) : name;
}

// The output files, written and sealed under temporary names and renamed
// over any older files of the final names only when all of them are
// complete; removed when anything fails before that.
class OutputSet {
 public:
  // The open stream is released first, so no handle is still open on a file that is about to be
  // removed. Temporaries are deleted unless Commit finished; scratch files are always deleted.
  ~OutputSet() {
    current_.reset();
    if (!committed_) {
      for (const auto& [temporary, final] : files_) platform::RemoveFile(temporary);
    }
    for (const auto& path : scratch_) platform::RemoveFile(path);
  }

  FileStream& Open(const std::u16string& temporaryPath, const std::u16string& finalPath) {
    // Only one output is open at a time: opening the next file closes the previous one.
    current_.reset();
    // The pair is recorded before the file is created, so even a file whose creation fails partway
    // is on the destructor's removal list.
    files_.emplace_back(temporaryPath, finalPath);
    current_ = std::make_unique<FileStream>(temporaryPath, FileMode::Create);
    return *current_;
  }

  // Closes the file being written.
  void Close() { current_.reset(); }

  // A file of the run's own (the folder's ZIP archive), removed in any case.
  const std::u16string& Scratch(const std::u16string& path) {
    // A deque keeps references to its elements valid across push_back, so the returned reference
    // stays usable while more scratch paths are added.
    scratch_.push_back(path);
    return scratch_.back();
  }

  // Renames the files into place, the installer first.
  void Commit() {
    current_.reset();
    // Files are renamed in the order they were opened, which is the installer and then parts 000,
    // 001 and so on. The first rename that fails throws, and committed_ is set only after every
    // rename succeeded.
    for (const auto& [temporary, final] : files_) {
      if (!platform::RenameFile(temporary, final)) throw PackError(u"cannot write " + platform::DisplayPath(final));
    }
    committed_ = true;
  }

 private:
  // Pairs of temporary path and final path, in the order they were opened.
  std::vector<std::pair<std::u16string, std::u16string>> files_;
  // Scratch file paths.
  std::deque<std::u16string> scratch_;
  // The stream currently being written, or null.
  std::unique_ptr<FileStream> current_;
  // Whether Commit finished every rename.
  bool committed_ = false;
};

}  // namespace

std::u16string PartPath(const std::u16string& outputPath, int index) {
  // Characters 1 to 3 of the part trailer's text are the part number that replaces the path's last
  // 3 characters. For example, "Setup.exe.tmp" with index 0 gives "Setup.exe.000". A path shorter
  // than 3 characters is replaced entirely.
  const std::string trailer = container::PartTrailerText(index);
  const size_t keep = outputPath.size() >= 3 ? outputPath.size() - 3 : 0;
  return outputPath.substr(0, keep) + platform::Utf8ToUtf16(trailer.substr(1, 3));
}

std::u16string DefaultStubPath() {
  const std::u16string program = platform::OwnExecutablePath();
  // With no separator in the program path, npos + 1 wraps to 0, so the folder is empty and both
  // candidates are relative to the current directory.
  const std::u16string folder = program.substr(0, program.find_last_of(u"\\/") + 1);
  for (const std::u16string& candidate : {folder + u"tolmera-stub.exe", folder + u"..\\share\\tolmera\\tolmera-stub.exe"}) {
    if (platform::FileExists(candidate)) return candidate;
  }
  return {};
}

namespace {

// The container's cuts: where each piece's share of the container ends. The
// first piece's is chosen so that the installer's length is a multiple of 8.
std::vector<int64_t> PieceEnds(int64_t stubSize, int64_t total, int64_t splitSize) {
  // The ends are cumulative offsets into the container's bytes (lead plus ZIP), with trailers not
  // counted. With no split there is a single piece holding everything.
  if (splitSize == 0) return {total};
  // Each piece's file holds at most splitSize bytes of container share plus trailer.
  const int64_t capacity = splitSize - static_cast<int64_t>(kTrailerSize);
  // The first piece is trimmed so that stub + first + trailer is a multiple of 8. For example, if
  // stub + capacity + trailer leaves a remainder of 3 mod 8, the first piece takes capacity - 3.
  // When the whole container fits in the first piece, the padding in the lead already provides
  // that alignment.
  const int64_t first = capacity - (stubSize + capacity + static_cast<int64_t>(kTrailerSize)) % 8;
  std::vector<int64_t> ends{std::min(total, first)};
  while (ends.back() < total) {
    // The check runs before each push, so at most 1001 pieces arise: the installer and 1000 parts.
    if (ends.size() > static_cast<size_t>(kMaximumParts)) throw PackError(u"--split is too small: more than 1000 part files would be needed");
    ends.push_back(std::min(total, ends.back() + capacity));
  }
  return ends;
}

}  // namespace

void BuildInstaller(const PackOptions& options, const PackReport& report) {
  // A splitSize of 0 means a single file, so the minimum applies only to real splits.
  if (options.splitSize != 0 && options.splitSize < kMinimumSplitSize) {
    throw PackError(u"--split must be at least 22414 bytes, so that the installer holds the container header");
  }
  if (options.stubPath.empty()) {
    throw PackError(u"no stub: tolmera-stub.exe is neither beside tolmera-pack nor in ../share/tolmera/; name one with --stub");
  }
  auto stub = OpenInput(options.stubPath, u"stub");
  const auto image = engine::ReadPeImage(*stub);
  if (!image) throw PackError(u"stub is not a Windows program (no PE headers): " + platform::DisplayPath(options.stubPath));
  if (image->certificateSize != 0) {
    throw PackError(u"stub is signed; sign the installer instead: " + platform::DisplayPath(options.stubPath));
  }
  // The search starts at the end of the PE image, so the image's own contents cannot match; a
  // finished installer given as the stub is rejected here.
  if (container::FindContainerHeader(*stub, image->imageEnd)) {
    throw PackError(u"stub already carries a container (is it an installer?): " + platform::DisplayPath(options.stubPath));
  }

  const bool fromFolder = !options.sourceFolder.empty();
  // An explicit name wins. Otherwise a folder "C:\src\app\" gives "app.zip", and a ZIP path gives
  // its own file name.
  const std::u16string name = !options.name.empty() ? options.name
                              : fromFolder          ? FolderName(options.sourceFolder) + u".zip"
                                                    : FileNamePart(options.zipPath);
  if (name.empty()) throw PackError(u"the archive's name is empty");
  // The name and the language block are validated before OutputSet exists, so these errors leave
  // no file behind.
  const std::string name1251 = To1251OrThrow(name, u"archive name");
  const container::TLanguageBlock language =
      options.languagePath.empty() ? container::RussianLanguageBlock() : ReadLanguageFile(options.languagePath);

  OutputSet outputs;
  std::u16string zipPath = options.zipPath;
  // Only one lone separator is kept, so a root folder "/" is not trimmed to an empty path.
  if (fromFolder) {
    // Entries' paths are the folder's, a separator and their names.
    std::u16string folder = options.sourceFolder;
    while (folder.size() > 1 && (folder.back() == u'\\' || folder.back() == u'/')) folder.pop_back();
    const auto items = engine::ScanSourceFolder(folder, options.excludes);
    // The scratch archive is named after the output, and OutputSet deletes it whatever the
    // outcome.
    zipPath = outputs.Scratch(options.outputPath + u".zip.tmp");
    // The archive stream is closed when this block ends, before InspectZip and OpenInput reopen
    // the file.
    FileStream archive(zipPath, FileMode::Create);
    engine::PackItems(folder, items, archive, options.packing, report.progress);
  } else if (!platform::FileExists(zipPath)) {
    throw PackError(u"ZIP archive not found: " + platform::DisplayPath(zipPath));
  }
  const auto contents = InspectZip(zipPath);
  if (!contents) throw PackError(u"not a ZIP archive: " + platform::DisplayPath(zipPath));
  // The installer would read an archive without entries as damaged.
  if (contents->entryCount == 0) throw PackError(u"nothing to install: the archive holds no entries");
  // Only the first undecodable entry is named; the message gives the total count.
  if (!contents->undecodable.empty()) {
    const auto& [name, method] = contents->undecodable.front();
    throw PackError(u"the ZIP holds " + platform::Utf8ToUtf16(std::to_string(contents->undecodable.size())) +
                    u" files whose compression method the installer cannot unpack, such as \"" + name +
                    u"\" (method " + platform::Utf8ToUtf16(std::to_string(method)) +
                    u"); make the ZIP with Deflate or without compression");
  }
  // Unflagged names are only a warning, and it is dropped when no warning callback is set.
  if (!contents->unflaggedNames.empty() && report.warning) {
    report.warning(u"the ZIP holds " + platform::Utf8ToUtf16(std::to_string(contents->unflaggedNames.size())) +
                   u" non-ASCII names without the UTF-8 flag (bit 11), such as \"" + contents->unflaggedNames.front() +
                   u"\"; Windows will show and write them garbled. Pack the folder itself (tolmera-pack DIR -o " +
                   u"OUT.exe) or make the ZIP with a tool that flags UTF-8 names");
  }
  auto zip = OpenInput(zipPath, u"ZIP archive");

  // The container: `lead`, padding that makes the one-file installer's
  // length a multiple of 8, then the whole ZIP and the trailer.
  std::vector<uint8_t> lead = container::ContainerLead(name1251, language, OneFile(*contents));
  const int64_t stubSize = stub->Size();
  const int64_t zipSize = zip->Size();
  // unpadded is the length the one-file installer would have without padding, trailer included.
  const int64_t unpadded = stubSize + static_cast<int64_t>(lead.size()) + zipSize + static_cast<int64_t>(kTrailerSize);
  // Zero bytes are added to bring that length up to the next multiple of 8. For example, unpadded
  // 1005 gets (8 - 5) % 8 = 3 bytes, making 1008; an unpadded 1008 gets (8 - 0) % 8 = 0.
  lead.resize(lead.size() + static_cast<size_t>((8 - unpadded % 8) % 8), 0);
  // total covers the padded lead and the ZIP only, since each trailer is written separately per
  // piece.
  const int64_t total = static_cast<int64_t>(lead.size()) + zipSize;
  const std::vector<int64_t> ends = PieceEnds(stubSize, total, options.splitSize);

  // Reading the PE headers and searching for a container header moved the stub's position, so both
  // inputs are rewound before copying.
  stub->Seek(0, SeekOrigin::Begin);
  zip->Seek(0, SeekOrigin::Begin);
  // The installer's temporary name ends in ".tmp", so the part names the
  // stub's rule gives for it ("Setup.exe.000", ...) are the parts' temporary
  // names: the files are sealed as a set before they take their final names.
  const std::u16string sealedPath = options.outputPath + u".tmp";
  // The number of container bytes already written across all pieces; the lead's bytes come first,
  // then the ZIP's.
  int64_t written = 0;
  for (size_t piece = 0; piece < ends.size(); ++piece) {
    // Piece 1 is part file 0, so the first part file is numbered 000; the value is -1 and unused
    // for the installer.
    const int part = static_cast<int>(piece) - 1;
    FileStream& out = piece == 0 ? outputs.Open(sealedPath, options.outputPath)
                                 : outputs.Open(PartPath(sealedPath, part), PartPath(options.outputPath, part));
    // Only the installer starts with the stub.
    if (piece == 0) out.CopyFrom(*stub, stubSize);
    const int64_t end = ends[piece];
    // A lead longer than a piece is spread over several pieces, and each piece resumes at offset
    // `written`.
    if (written < static_cast<int64_t>(lead.size())) {
      const int64_t leadEnd = std::min<int64_t>(end, static_cast<int64_t>(lead.size()));
      out.WriteBuffer(lead.data() + written, static_cast<size_t>(leadEnd - written));
      written = leadEnd;
    }
    // The ZIP stream is read sequentially, so each piece continues where the previous one stopped.
    out.CopyFrom(*zip, end - written);
    written = end;
    const bool last = piece + 1 == ends.size();
    // A piece's trailer names the next file: piece 0's trailer carries part number 0, which
    // matches the part that piece 1 is opened as. Only the last piece gets the end trailer.
    const auto trailer = container::MakeTrailer(last ? container::kEndTrailerText
                                                     : container::PartTrailerText(static_cast<int>(piece)));
    out.WriteBuffer(trailer.data(), trailer.size());
  }

  // The container's bytes are complete: the container checksum seals them
  // (it follows the part chain from the installer's temporary name). Last,
  // the PE checksum over the installer's final bytes makes it ready for
  // signing. Only a sealed set replaces an older installer.
  outputs.Close();
  // The part chain is followed from the ".tmp" installer, so it finds the ".tmp"-derived part
  // names before they are renamed.
  container::WriteContainerChecksum(sealedPath);
  // A field offset of 0 skips the PE stamp.
  if (image->checksumFieldOffset != 0) {
    FileStream installer(sealedPath, FileMode::OpenReadWrite);
    // The PE checksum is stamped after the container checksum because it must cover the
    // installer's final bytes, container checksum included.
    StampPeChecksum(installer, image->checksumFieldOffset);
  }
  // Until this succeeds, older files with the final names stay untouched.
  outputs.Commit();
}

}  // namespace tolmera::pack
