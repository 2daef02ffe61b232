// TZFBaseArchiver: properties, notifications, open and close. The volume-set
// detection and the volume switching are in volume_set.cpp, the link to the
// catalogue manager in catalogue_link.cpp.
#include "engine/component/base_archiver.h"

#include <new>

#include "engine/catalogue/dir_manager.h"
#include "platform/errors.h"
#include "platform/filesystem.h"
#include "engine/errors/native_error.h"

namespace tolmera::engine {

using platform::FileMode::Create;

namespace {

// Used when a trial open for writing succeeds; kReadDenyNone is the read-only fallback when it
// fails.
constexpr uint16_t kReadWriteDenyWrite = platform::FileMode::OpenReadWrite | platform::FileMode::ShareDenyWrite;
constexpr uint16_t kReadDenyNone = platform::FileMode::OpenRead | platform::FileMode::ShareDenyNone;

}  // namespace

// Inside the constructor the virtual UpdateCompressionMethod resolves to this class's version, so
// only the base method code is set here.
TZFBaseArchiver::TZFBaseArchiver() : RemovableDriveQuery(platform::IsRemovableDrive) {
  SetCompressionLevel(clFastest);
}

// Calls CloseArchive rather than Close, so destruction skips the run-hold refusal and cannot throw
// from it.
TZFBaseArchiver::~TZFBaseArchiver() { CloseArchive(); }

void TZFBaseArchiver::RaiseError(int32_t nativeError) const { RaiseZFError(nativeError, &Name); }

void TZFBaseArchiver::RaiseError(int32_t nativeError, std::initializer_list<TZFErrorArg> args) const {
  RaiseZFError(nativeError, args, &Name);
}

// --- Properties ---

void TZFBaseArchiver::SetCompressionLevel(TZFCompressionLevel level) {
  compressionLevel_ = level;
  compressionMode_ = CompressionModeForLevel(level);
  UpdateCompressionMethod();
}

void TZFBaseArchiver::SetCompressionMode(unsigned mode) {
  const std::optional<TZFCompressionLevel> level = CompressionLevelForMode(mode);
  // RaiseError never returns, so `*level` below is only read for modes 0 to 9.
  if (!level) RaiseError(native::kCompressionMode);
  compressionMode_ = static_cast<uint8_t>(mode);
  compressionLevel_ = *level;
  UpdateCompressionMethod();
}

void TZFBaseArchiver::UpdateCompressionMethod() { compressionMethodCode_ = 0xFFFF; }

std::u16string TZFBaseArchiver::CurrentVersion() const { return u"5.01 "; }

void TZFBaseArchiver::SetPassword(const std::string& password) { password_ = password; }

void TZFBaseArchiver::SetSpanningMode(TZFSpanningMode mode) {
  if (isOpen_) throw Exception(u"Cannot set spanning mode on open archive");
  spanningMode_ = mode;
}

void TZFBaseArchiver::SetInMemory(bool inMemory) {
  // Setting the current value returns before the run-hold check, so it never throws.
  if (inMemory == inMemory_) return;
  RefuseWhileHeld();
  if (!isOpen_) {
    inMemory_ = inMemory;
    return;
  }
  if (!inMemory) {
    if (FileName.empty()) RaiseError(native::kInMemoryBlankName);
    // The memory archive as Close would leave it, so the file opens again.
    FinishEmptyArchive();
    platform::FileStream file(FileName, Create);
    // The memory stream's position may sit anywhere after writing, so the copy starts from offset
    // 0 and takes Size() bytes.
    archiveFile_->Seek(0, platform::SeekOrigin::Begin);
    file.CopyFrom(*archiveFile_, archiveFile_->Size());
  }
  Close();
  inMemory_ = inMemory;
  // Open() picks the mode afresh. Switching off, the file was just written, so it opens for
  // read-write or read. Switching on, inMemory_ makes it create.
  Open();
}

bool TZFBaseArchiver::IsOnRemovableMedia(const std::u16string& path) const {
  if (path.size() >= 2 && path[1] == u':') {
    // Clearing bit 0x20 upper-cases an ASCII letter: u'a' (0x61) becomes 0x41, u'A'.
    const char16_t drive = path[0] & ~0x20;  // upper case
    if (drive == u'A' || drive == u'B') return true;
  }
  return RemovableDriveQuery && RemovableDriveQuery(path);
}

// --- Open and close ---

void TZFBaseArchiver::Open() {
  // The blank-name check comes first; in memory the name is never used.
  if (!inMemory_ && FileNamePart(FileName).empty()) RaiseError(native::kBlankFileName);
  uint16_t mode = Create;
  if (!inMemory_ && platform::FileExists(FileName)) {
    try {
      // The probe stream closes at the end of the try block, so only the chosen mode is kept.
      platform::FileStream probe(FileName, kReadWriteDenyWrite);
      mode = kReadWriteDenyWrite;
    } catch (const EStreamError&) {
      mode = kReadDenyNone;
    }
  }
  Open(mode);
}

void TZFBaseArchiver::RefuseWhileHeld() const {
  if (HeldByRun()) throw Exception(u"Cannot close or open the archive while a run is processing it");
}

void TZFBaseArchiver::Open(uint16_t mode) {
  RefuseWhileHeld();
  if (!inMemory_ && FileNamePart(FileName).empty()) RaiseError(native::kBlankFileNameMode);
  if (mode != Create && !platform::FileExists(FileName)) {
    const bool mayBeOnAnotherDisk =
        !TreatAsSingleVolume && (spanningMode_ == smSpanning || IsOnRemovableMedia(FileName));
    if (!mayBeOnAnotherDisk) RaiseError(native::kArchiveNotFound, {platform::DisplayPath(FileName)});
  }
  if (mode != Create && inMemory_) RaiseError(native::kInMemoryMode, {platform::DisplayPath(FileName)});
  // Closing first finishes any empty new archive and releases its streams before the new mode is
  // stored.
  Close();
  openMode_ = mode;
  if (mode == Create || inMemory_) {
    CreateArchive();
  } else {
    OpenExistingArchive();
  }
  // Reached only when creation or loading returned normally, so an exception leaves the component
  // marked closed.
  isOpen_ = true;
  if (AfterOpen) AfterOpen(*this);
}

void TZFBaseArchiver::CreateArchive() {
  creating_ = true;
  if (inMemory_) {
    archiveFile_ = std::make_unique<platform::MemoryStream>();
  } else {
    VolumeInfo.SetFirst();
    if (spanningMode_ != smNone && !SFXStub.empty()) {
      // A negative limit skips the check; otherwise the stub must fit in the first volume.
      const int64_t limit = SpanningOptions.VolumeSizeLimit(0);
      platform::FileStream stub(SFXStub, platform::FileMode::OpenRead | platform::FileMode::ShareDenyWrite);
      if (limit >= 0 && stub.Size() > limit) RaiseError(native::kStubDoesNotFit);
    }
    lastVolumeName_ = FileName;
    OpenArchiveStream(FileName, 0);
  }
  CreateDirManager(true);
}

void TZFBaseArchiver::OpenExistingArchive() {
  creating_ = false;
  // Detection starts from no spanning; SettleVolumeSet may settle another mode for the existing
  // set.
  spanningMode_ = smNone;
  VolumeInfo.Reset();
  lastVolumeName_ = FileName;
  // Memory running out while the catalogue is read (however many entries
  // the archive holds) refuses the archive like damage does.
  try {
    if (TreatAsSingleVolume) {
      OpenArchiveStream(FileName, 0);
    } else {
      SettleVolumeSet();
    }
    CreateDirManager(false);
    if (!ProbeCatalogue()) {
      ReleaseArchive();
      // RaiseError never returns, so LoadCatalogue is not reached for an archive without a valid
      // end record.
      RaiseError(native::kArchiveDamaged);
    }
    LoadCatalogue();
  } catch (const std::bad_alloc&) {
    ReleaseArchive();
    RaiseError(native::kArchiveDamaged);
  }
}

void TZFBaseArchiver::Close() {
  RefuseWhileHeld();
  CloseArchive();
}

void TZFBaseArchiver::CloseArchive() {
  if (isOpen_) {
    // The empty catalogue is written only for an open archive; any failure is swallowed so that
    // the state below is always reset.
    try {
      FinishEmptyArchive();
    } catch (...) {
      // Closing never fails: the component ends closed whatever happened.
    }
    isOpen_ = false;
  }
  // Runs even when nothing is marked open, dropping streams that a failed open left behind.
  ReleaseArchive();
}

void TZFBaseArchiver::FinishEmptyArchive() {
  // A zero-length stream with a catalogue manager is a new archive to which nothing has been
  // written.
  if (archiveFile_ && dirManager_ && archiveFile_->Size() == 0) WriteEmptyCatalogue();
}

void TZFBaseArchiver::ReleaseArchive() {
  // The manager and its host go before the stream, and the non-owning volumeStream_ is cleared
  // before the stream it points into is destroyed.
  dirManager_.reset();
  catalogueHost_.reset();
  volumeStream_ = nullptr;
  archiveFile_.reset();
  creating_ = false;
}

// --- Notifications ---

TZFPrompts& TZFBaseArchiver::Ask() const {
  // One shared fallback for every component that has no Prompts assigned.
  static TZFSafePrompts safe;
  return Prompts != nullptr ? *Prompts : safe;
}

void TZFBaseArchiver::NotifyOverallProgress(double progress, TZFProcessOperation operation,
                                            TZFProgressPhase phase, bool& cancel) {
  if (OnOverallProgress) {
    OnOverallProgress(*this, progress, operation, phase, cancel);
  } else {
    // Without a handler, a stale true passed in by the caller is cleared.
    cancel = false;
  }
}

void TZFBaseArchiver::NotifyFileProgress(const std::u16string& fileName, double progress,
                                         TZFProcessOperation operation, TZFProgressPhase phase, bool& cancel) {
  if (OnFileProgress) {
    OnFileProgress(*this, fileName, progress, operation, phase, cancel);
  } else {
    cancel = false;
  }
}

void TZFBaseArchiver::NotifyCopyTempFileProgress(double progress, TZFProgressPhase phase, bool& cancel) {
  if (OnCopyTempFileProgress) {
    OnCopyTempFileProgress(*this, progress, phase, cancel);
  } else {
    cancel = false;
  }
}

void TZFBaseArchiver::NotifyConfirmOverwrite(const std::u16string& sourceFileName, std::u16string& destFileName,
                                             bool& confirm) {
  confirm = false;
  if (OnConfirmOverwrite) return OnConfirmOverwrite(*this, sourceFileName, destFileName, confirm);
  switch (Ask().ConfirmOverwrite(OverwriteQuestionText(destFileName, sourceFileName), sourceFileName,
                                 destFileName)) {
    // Plain "No" and any other answer leave confirm false; only the "to All" answers change
    // Options.OverwriteMode for later entries.
    case oaYes: confirm = true; break;
    case oaYesToAll:
      confirm = true;
      Options.OverwriteMode = omAlways;
      break;
    case oaNoToAll: Options.OverwriteMode = omNever; break;
    default: break;
  }
}

void TZFBaseArchiver::NotifyConfirmProcessFile(const std::u16string& fileName, TZFProcessOperation operation,
                                               bool& confirm) {
  confirm = true;
  if (OnConfirmProcessFile) OnConfirmProcessFile(*this, fileName, operation, confirm);
}

void TZFBaseArchiver::NotifyPassword(const std::u16string& fileName, std::string& newPassword, bool& skipFile) {
  newPassword = password_;
  skipFile = false;
  if (OnPassword) return OnPassword(*this, fileName, newPassword, skipFile);
  std::string typed;
  // A confirmed dialog replaces the preset password, even with empty text; cancelling keeps it but
  // skips the file.
  if (Ask().AskPassword(PasswordCaptionText(fileName), fileName, typed)) {
    newPassword = typed;
  } else {
    skipFile = true;
  }
}

void TZFBaseArchiver::NotifyProcessFileFailure(const std::u16string& fileName, TZFProcessOperation operation,
                                               int32_t nativeError, int32_t errorCode,
                                               const std::u16string& errorMessage, TZFAction& action) {
  action = fxaIgnore;
  if (OnProcessFileFailure) {
    return OnProcessFileFailure(*this, fileName, operation, nativeError, errorCode, errorMessage, action);
  }
  // A cancelled volume request aborts without asking.
  if (nativeError == native::kVolumeRequestCancelled) {
    action = fxaAbort;
    return;
  }
  // Native 61 is offered Abort and Ignore only.
  const bool offerRetry = nativeError != 61;
  const TZFAction answer = Ask().AskFailureAction(FailureQuestionText(nativeError, errorMessage), offerRetry);
  // Retry passes through only when offered; anything else that is not Ignore becomes fxaAbort.
  action = answer == fxaIgnore || (answer == fxaRetry && offerRetry) ? answer : fxaAbort;
}

void TZFBaseArchiver::NotifyRequestBlankVolume(int32_t volumeNumber, std::u16string& volumeFileName,
                                               bool& cancel) {
  cancel = false;
  if (OnRequestBlankVolume) OnRequestBlankVolume(*this, volumeNumber, volumeFileName, cancel);
}

void TZFBaseArchiver::NotifyRequestFirstVolume(std::u16string& volumeFileName, bool& cancel) {
  cancel = false;
  if (OnRequestFirstVolume) return OnRequestFirstVolume(*this, volumeFileName, cancel);
  if (spanningMode_ == smSpanning) {
    cancel = !Ask().ConfirmFirstVolume(FirstVolumeQuestionText());
    if (!cancel) volumeFileName = VolumeName(0);
  } else {
    // A new archive never cancels here; when reading, the request cancels only when the offered
    // file is missing.
    cancel = !creating_ && !CheckVolumeExists(volumeFileName);
  }
}

void TZFBaseArchiver::NotifyRequestLastVolume(std::u16string& volumeFileName, bool& cancel) {
  cancel = false;
  if (OnRequestLastVolume) return OnRequestLastVolume(*this, volumeFileName, cancel);
  if (spanningMode_ != smSpanning) {
    cancel = !CheckVolumeExists(volumeFileName);
    return;
  }
  cancel = !Ask().ConfirmLastVolume(LastVolumeQuestionText(), u"");
  // Keeps asking until the file exists or the user declines.
  while (!cancel && !CheckVolumeExists(volumeFileName)) {
    cancel = !Ask().ConfirmLastVolume(LastVolumeMissingText(volumeFileName), volumeFileName);
  }
}

void TZFBaseArchiver::NotifyRequestMiddleVolume(int32_t volumeNumber, std::u16string& volumeFileName, bool& cancel) {
  cancel = false;
  if (OnRequestMiddleVolume) return OnRequestMiddleVolume(*this, volumeNumber, volumeFileName, cancel);
  if (spanningMode_ == smSpanning) {
    cancel = !Ask().ConfirmMiddleVolume(MiddleVolumeQuestionText(volumeNumber), volumeNumber);
  } else {
    cancel = !CheckVolumeExists(volumeFileName);
  }
  // volumeNumber counts from 1 and VolumeName from 0, so request 3 yields VolumeName(2). The name
  // is replaced in both modes once the request stands.
  if (!cancel) volumeFileName = VolumeName(volumeNumber - 1);
}

void TZFBaseArchiver::NotifyDiskFull(int32_t volumeNumber, const std::u16string& volumeFileName, bool& cancel) {
  cancel = false;
  if (OnDiskFull) return OnDiskFull(*this, volumeNumber, volumeFileName, cancel);
  if (spanningMode_ != smSpanning) {
    cancel = true;
    return;
  }
  // `required` is the size limit of that volume, shown next to the free space on FileName's drive.
  const int64_t required = SpanningOptions.VolumeSizeLimit(volumeNumber);
  const int64_t available = platform::FreeDiskSpace(FileName);
  cancel = !Ask().ConfirmDiskFull(DiskFullQuestionText(required, available), required, available);
}

void TZFBaseArchiver::NotifyStoreFile(std::u16string& fileName, uint32_t& fileAttr, std::string& comment,
                                      const std::u16string& originalFileName) {
  // No default: without a handler the name, attributes and comment stay as given.
  if (OnStoreFile) OnStoreFile(*this, fileName, fileAttr, comment, originalFileName);
}

void TZFBaseArchiver::NotifyExtractFile(std::u16string& fileName, uint32_t& fileAttr, const std::string& comment) {
  // No default: without a handler the extraction keeps the name and attributes.
  if (OnExtractFile) OnExtractFile(*this, fileName, fileAttr, comment);
}

}  // namespace tolmera::engine
