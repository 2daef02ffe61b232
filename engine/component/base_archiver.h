// TZFBaseArchiver: the archive component's engine state, properties, events,
// open and close. TZipArchiver (zip_archiver.h) is the component used.
//
// Properties without side effects are public members; those whose setting
// does more are a getter and a Set... method. Events are std::function
// members; the Notify... operations fire them and, when one is unassigned,
// apply the component's default, asking through `Prompts` where the default
// is a question.
//
// Opening: Open() chooses the file mode (create a missing file, read-write
// when the file can be written, read-only otherwise) and calls Open(mode).
// An existing file goes through the volume-set detection, which settles
// SpanningMode (one file, a split set or a spanned set), and then the
// catalogue manager loads the catalogue. With TreatAsSingleVolume set, the
// file is opened as one plain archive: no detection, no sibling file, no
// disk requests.
//
// A component is used from one thread. Errors of its own raise EZFException
// with the component's Name as prefix.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/catalogue/catalogue_host.h"
#include "engine/catalogue/entry_search.h"
#include "engine/component/enumerations.h"
#include "engine/component/events.h"
#include "engine/component/options.h"
#include "engine/component/prompts.h"
#include "engine/component/volume_naming.h"
#include "engine/component/volume_number_info.h"
#include "engine/component/volume_stream.h"
#include "engine/errors/ezf_exception.h"
#include "platform/file_stream.h"
#include "platform/stream.h"

namespace tolmera::engine {

class TZFDirManager;

class TZFBaseArchiver : private TZFVolumeSource {
 public:
  TZFBaseArchiver();
  // Closes the archive.
  ~TZFBaseArchiver() override;
  TZFBaseArchiver(const TZFBaseArchiver&) = delete;
  TZFBaseArchiver& operator=(const TZFBaseArchiver&) = delete;

  // --- Component base ---
  std::u16string Name;  // prefix of the component's error messages when not empty
  int64_t Tag = 0;

  // --- Published properties ---
  bool ExtractCorruptedFiles = false;

  TZFCompressionLevel CompressionLevel() const { return compressionLevel_; }
  // Also sets CompressionMode (clNone 0, clFastest 1, clNormal 6, clMax 9)
  // and the compression method.
  void SetCompressionLevel(TZFCompressionLevel level);
  uint8_t CompressionMode() const { return compressionMode_; }
  // 0..9; also sets CompressionLevel (0 clNone, 1-3 clFastest, 4-6 clNormal,
  // 7-9 clMax) and the compression method. Above 9: native 5.
  void SetCompressionMode(unsigned mode);

  // "5.01 " whatever is assigned.
  std::u16string CurrentVersion() const;
  void SetCurrentVersion(const std::u16string&) {}

  // The password tried first on encrypted entries (raw single-byte text).
  const std::string& Password() const { return password_; }
  virtual void SetPassword(const std::string& password);
  // The stored password itself: the password event's answer writes here,
  // bypassing SetPassword.
  std::string& PasswordStorage() { return password_; }

  std::u16string FileName;  // the archive file
  std::u16string BaseDir;   // destination folder of an extraction
  std::u16string TempDir;   // adding only

  TZFSpanningMode SpanningMode() const { return spanningMode_; }
  // Throws tolmera::Exception "Cannot set spanning mode on open archive"
  // while an archive is open.
  void SetSpanningMode(TZFSpanningMode mode);
  TZFSpanningOptions SpanningOptions;

  std::u16string SFXStub;  // file placed before a new archive; volume naming
  TZFOptions Options;

  std::vector<std::u16string> FileMasks;
  std::vector<std::u16string> ExclusionMasks;
  std::vector<std::u16string> NoCompressionMasks;

  bool InMemory() const { return inMemory_; }
  // While no archive is open, only stores the value. While one is open,
  // switching on closes it and opens a new, empty archive in memory;
  // switching off writes the memory archive to FileName (native 29 when
  // FileName is empty), closes it and opens that file.
  void SetInMemory(bool inMemory);

  // The base class's default; TZipArchiver replaces it with zmDisabled.
  TZip64Mode Zip64Mode = zmAuto;

  // --- Events ---
  TZFFileProgressEvent OnFileProgress;
  TZFProgressEvent OnOverallProgress;
  TZFCopyTempFileProgressEvent OnCopyTempFileProgress;
  TZFConfirmOverwriteEvent OnConfirmOverwrite;
  TZFConfirmProcessFileEvent OnConfirmProcessFile;
  TNotifyEvent AfterOpen;  // at the end of every successful open
  TZFOnPasswordEvent OnPassword;
  TZFProcessFileFailureEvent OnProcessFileFailure;
  TZFOnRequestBlankVolumeEvent OnRequestBlankVolume;
  TZFOnRequestFirstVolumeEvent OnRequestFirstVolume;
  TZFOnRequestLastVolumeEvent OnRequestLastVolume;
  TZFOnRequestMiddleVolumeEvent OnRequestMiddleVolume;
  TZFOnDiskFullEvent OnDiskFull;
  TZFOnStoreFileEvent OnStoreFile;
  TZFOnExtractFileEvent OnExtractFile;

  // --- Where defaults ask, and how the component sees drives ---
  // The default questions go here; null: TZFSafePrompts' answers. Not owned.
  TZFPrompts* Prompts = nullptr;
  // Whether the drive holding a path is removable (platform::IsRemovableDrive
  // unless replaced, as tests do). Drives "A:" and "B:" count as removable
  // without asking.
  std::function<bool(const std::u16string& path)> RemovableDriveQuery;
  // Open FileName as one plain archive: no volume detection, no sibling
  // ".ZIP" file for an ".exe", SpanningMode stays smNone, and a missing file
  // is native 12 also on a removable drive. For an installer's own container.
  bool TreatAsSingleVolume = false;

  // --- Open and close ---
  // Native 9 when the file-name part of FileName is empty (not InMemory).
  // Mode: create (0xFFFF) in memory or when FileName does not exist; else
  // 0x0022 when the file can be opened for writing, 0x0040 when it cannot.
  void Open();
  // Opens with the 16-bit file mode `mode`. Native 10: empty file-name part;
  // 12: the file is missing (mode not create, not spanning, not on removable
  // media); 28: InMemory with a mode other than create; 48: no valid end
  // record and AcceptDamagedArchives false; the catalogue's errors. Closes an
  // open archive first; a failed open leaves the component closed.
  void Open(uint16_t mode);
  // Closes; harmless when nothing is open. A new archive left empty gets an
  // empty catalogue (a 22-byte end record). Errors while closing are swallowed.
  // While a run holds the archive (below), Close, Open and SetInMemory raise
  // tolmera::Exception instead, and the archive stays open.
  void Close();

  // A processing run holds the archive for its length: its decoder reads the
  // archive stream and catalogue between event dispatches, so a handler may
  // not close or reopen them. Runs started from handlers nest.
  class RunHold {
   public:
    explicit RunHold(TZFBaseArchiver& archiver) : archiver_(archiver) { ++archiver_.runHolds_; }
    ~RunHold() { --archiver_.runHolds_; }
    RunHold(const RunHold&) = delete;
    RunHold& operator=(const RunHold&) = delete;

   private:
    TZFBaseArchiver& archiver_;
  };
  bool HeldByRun() const { return runHolds_ > 0; }

  // --- Searching (see engine/catalogue/entry_search.h) ---
  // The first entry that `mask` and `attributes` find and `exclusionMask`
  // does not exclude; false when there is none. Native 13 when no archive
  // is open.
  bool FindFirstEntry(const std::u16string& mask, TZFArchiveItem& item, int32_t attributes,
                      const std::u16string& exclusionMask);
  // The next hit of the search `item` holds. Native 13 when no archive is open.
  bool FindNextEntry(TZFArchiveItem& item);
  // What the search reads of the component: Options.Recurse,
  // Options.StorePath and the FileMasks and ExclusionMasks lists.
  TZFSearchSettings SearchSettings() const;
  // A processing run (ExtractEntries) calls this first: native 13 when no
  // archive is open, native 26 while an update transaction is (UpdateLevel
  // above 0).
  void CheckReadyForRun() const;

  // --- Unpublished state ---
  bool IsOpen() const { return isOpen_; }
  uint16_t OpenMode() const { return openMode_; }
  // The archive stream while an archive is open (also after a failed open,
  // until Close); null otherwise.
  platform::Stream* ArchiveFile() { return archiveFile_.get(); }
  // The catalogue manager while an archive is open; null otherwise.
  TZFDirManager* DirManager() { return dirManager_.get(); }
  std::u16string VolumeFileName;  // the file the archive stream was last opened on
  TZFVolumeNumberInfo VolumeInfo;  // the current volume
  bool AcceptDamagedArchives = true;
  int32_t UpdateLevel = 0;  // nesting of update transactions; stays 0 when reading
  uint16_t CompressionMethodCode() const { return compressionMethodCode_; }

  // The index of the volume the archive stream holds: 0 for one file, for a
  // set as the end record and the switching tell (0 while unknown).
  int32_t CurrentVolume() const;
  // Makes volume `volume` (0 = the first) the current archive stream,
  // requesting it through the volume events, unless it is current already.
  // Only in spanning or splitting mode on the component's own file stream;
  // otherwise nothing happens. Native 45 when a request is cancelled.
  void SwitchVolume(int32_t volume);
  // True when FileName-like `path` lies on removable media: drive "A:" or
  // "B:", or RemovableDriveQuery says so.
  bool IsOnRemovableMedia(const std::u16string& path) const;

  // --- Run state of an extraction (used by the extraction pipeline) ---
  bool CancelFlag = false;     // a cancel request; False at the start of each run
  bool SkipFlag = false;       // the current entry was skipped at the password request
  bool KeptFlag = false;       // the current entry's existing file was kept by the overwrite rules
  int32_t FilesTotal = 0;      // entries marked for the run
  int32_t FilesDone = 0;       // entries whose processing returned normally
  int64_t BytesDone = 0;       // progress within the current entry
  int64_t BytesTotal = 0;
  std::u16string DefaultDir;   // current folder, taken at the first run that finds it empty

  // --- Notifications: the event when assigned, else the default ---
  // Progress: without a handler Cancel becomes False.
  virtual void NotifyOverallProgress(double progress, TZFProcessOperation operation, TZFProgressPhase phase,
                                     bool& cancel);
  virtual void NotifyFileProgress(const std::u16string& fileName, double progress, TZFProcessOperation operation,
                                  TZFProgressPhase phase, bool& cancel);
  virtual void NotifyCopyTempFileProgress(double progress, TZFProgressPhase phase, bool& cancel);
  // Confirm starts False. Without a handler: the overwrite question; its "to
  // All" answers change Options.OverwriteMode.
  virtual void NotifyConfirmOverwrite(const std::u16string& sourceFileName, std::u16string& destFileName,
                                      bool& confirm);
  // Confirm starts True.
  virtual void NotifyConfirmProcessFile(const std::u16string& fileName, TZFProcessOperation operation,
                                        bool& confirm);
  // NewPassword starts as Password, SkipFile as False. Without a handler: the
  // password dialog; OK stores the text in NewPassword, Cancel sets SkipFile.
  virtual void NotifyPassword(const std::u16string& fileName, std::string& newPassword, bool& skipFile);
  // Action starts fxaIgnore. Without a handler: native 45 aborts; any other
  // error asks (Abort/Ignore for native 61, else Abort/Retry/Ignore).
  virtual void NotifyProcessFileFailure(const std::u16string& fileName, TZFProcessOperation operation,
                                        int32_t nativeError, int32_t errorCode, const std::u16string& errorMessage,
                                        TZFAction& action);
  // Writing spanned sets only. Without a handler the offered name stands.
  virtual void NotifyRequestBlankVolume(int32_t volumeNumber, std::u16string& volumeFileName, bool& cancel);
  // The volume requests: `volumeFileName` holds the offered name, Cancel
  // starts False. Defaults: spanning mode asks for the disk (Prompts), other
  // modes cancel unless the file exists.
  virtual void NotifyRequestFirstVolume(std::u16string& volumeFileName, bool& cancel);
  virtual void NotifyRequestLastVolume(std::u16string& volumeFileName, bool& cancel);
  // `volumeNumber` counts from 1.
  virtual void NotifyRequestMiddleVolume(int32_t volumeNumber, std::u16string& volumeFileName, bool& cancel);
  // Cancel starts False. Without a handler: in spanning mode the disk-full
  // question (Cancel unless OK); otherwise Cancel becomes True.
  virtual void NotifyDiskFull(int32_t volumeNumber, const std::u16string& volumeFileName, bool& cancel);
  virtual void NotifyStoreFile(std::u16string& fileName, uint32_t& fileAttr, std::string& comment,
                               const std::u16string& originalFileName);
  virtual void NotifyExtractFile(std::u16string& fileName, uint32_t& fileAttr, const std::string& comment);

  // Raises EZFException `nativeError` (with `args` for its placeholders)
  // under this component's name.
  [[noreturn]] void RaiseError(int32_t nativeError) const;
  [[noreturn]] void RaiseError(int32_t nativeError, std::initializer_list<TZFErrorArg> args) const;

 protected:
  // Recomputes CompressionMethodCode from CompressionMode (base: 0xFFFF).
  virtual void UpdateCompressionMethod();
  void SetCompressionMethodCode(uint16_t code) { compressionMethodCode_ = code; }

 private:
  class CatalogueHost;
  struct ProbeResult;

  // TZFVolumeSource
  bool IsMultiVolume() const override { return spanningMode_ != smNone; }
  int32_t LastVolumeIndex() const override { return VolumeInfo.LastVolumeNumber; }
  std::unique_ptr<platform::Stream> OpenVolume(int32_t volume) override;

  TZFPrompts& Ask() const;
  void CreateArchive();
  void OpenExistingArchive();
  // Volume-set detection: opens the archive stream and settles SpanningMode.
  void SettleVolumeSet();
  ProbeResult Probe();
  void Decide(const ProbeResult& probe);
  // Opens `name` with OpenMode as the archive stream's volume `volume` (-1: not known).
  void OpenArchiveStream(const std::u16string& name, int32_t volume);
  void UseVolume(std::unique_ptr<platform::Stream> file, int32_t volume);
  // Asks for the last volume of a spanned set and makes it the archive stream.
  void RequestLastVolume();
  // The set's naming under the plain (false) or advanced scheme.
  TZFVolumeNaming Naming(bool advanced) const;
  std::u16string VolumeName(int32_t volume) const;
  bool CheckVolumeExists(const std::u16string& name) const;
  // Gives a new archive left without entries its empty catalogue.
  void FinishEmptyArchive();
  void RefuseWhileHeld() const;
  void CloseArchive();
  void ReleaseArchive();

  // The catalogue manager's operations.
  void CreateDirManager(bool isNew);
  bool ProbeCatalogue();
  void LoadCatalogue();
  void WriteEmptyCatalogue();

  TZFCompressionLevel compressionLevel_ = clFastest;
  uint8_t compressionMode_ = 1;
  uint16_t compressionMethodCode_ = 0xFFFF;
  std::string password_;
  TZFSpanningMode spanningMode_ = smNone;
  bool inMemory_ = false;

  bool isOpen_ = false;
  int32_t runHolds_ = 0;
  bool creating_ = false;  // the open archive is a new one
  uint16_t openMode_ = platform::FileMode::Create;
  std::u16string lastVolumeName_;  // the set's last volume: FileName, or an ".exe"'s sibling
  std::unique_ptr<platform::Stream> archiveFile_;
  TZFVolumeStream* volumeStream_ = nullptr;  // archiveFile_ for a file archive
  std::unique_ptr<TZFCatalogueHost> catalogueHost_;  // this component, as the manager sees it
  std::unique_ptr<TZFDirManager> dirManager_;
};

}  // namespace tolmera::engine
