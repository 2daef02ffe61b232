/*
 * Runs extraction, testing and single-entry decoding over the open archive. ExtractEntries and
 * TestEntries both go through SelectAndRun. It checks the archiver, marks entries by the masks,
 * and fills the caller's extents from the catalogue. It then passes each marked entry to an action
 * through RunMarkedEntries. ExtractEntryToStream sets up a one-entry run itself and calls
 * DecodeEntry directly.
 */
#include "engine/extract/extract_entries.h"

#include <mutex>

#include "engine/catalogue/dir_manager.h"
#include "engine/catalogue/entry_search.h"
#include "engine/component/run_lock.h"
#include "engine/extract/decode_entry.h"
#include "engine/extract/extract_entry.h"
#include "engine/extract/null_stream.h"
#include "engine/extract/processing_run.h"

namespace tolmera::engine {

namespace {

void SelectAndRun(TZFBaseArchiver& archiver, const std::u16string& fileMask, int32_t searchAttributes,
                  const std::u16string& exclusionMask, TZFProcessOperation operation, TZFEntryExtents& extents,
                  const TZFEntryAction& action) {
  archiver.CheckReadyForRun();
  SelectEntries(archiver.DirManager()->Catalogue, archiver.SearchSettings(), fileMask, searchAttributes,
                exclusionMask);
  // The run holds the archive: its catalogue stays as it is until the run ends.
  extents = TZFEntryExtents(*archiver.DirManager());
  // The extents must be filled before this call, since the actions read them while it runs.
  RunMarkedEntries(archiver, operation, action);
}

}  // namespace

void ExtractEntries(TZFBaseArchiver& archiver, const std::u16string& fileMask, int32_t searchAttributes,
                    const std::u16string& exclusionMask) {
  TZFDestinationMemo memo;
  TZFEntryExtents extents;
  // The action captures extents by reference, so it sees the value SelectAndRun assigned rather
  // than the empty default.
  SelectAndRun(archiver, fileMask, searchAttributes, exclusionMask, poExtract, extents,
               [&](int32_t index, const std::u16string& name, const std::u16string& baseFolder) {
                 ExtractEntry(archiver, index, name, baseFolder, memo, extents);
               });
}

void TestEntries(TZFBaseArchiver& archiver, const std::u16string& fileMask, int32_t searchAttributes,
                 const std::u16string& exclusionMask) {
  TZFEntryExtents extents;
  SelectAndRun(archiver, fileMask, searchAttributes, exclusionMask, poTest, extents,
               [&](int32_t index, const std::u16string&, const std::u16string&) {
                 // A folder entry has no data to decode, and testing makes no folder.
                 if (IsDirectoryEntry(archiver.DirManager()->Catalogue.ItemAt(index))) return;
                 // Each entry gets a new sink, so nothing carries over between entries.
                 TZFNullStream sink;
                 DecodeEntry(archiver, index, sink, extents);
               });
}

void ExtractEntryToStream(TZFBaseArchiver& archiver, int32_t index, platform::Stream& output) {
  archiver.CheckReadyForRun();
  // The lock is taken before the hold, so both are released in reverse order on return or on an
  // exception.
  std::lock_guard<platform::RecursiveLock> run(RunLock());
  const TZFBaseArchiver::RunHold hold(archiver);
  // These are the run fields that DecodeEntry expects the caller to set.
  archiver.FilesTotal = 1;
  archiver.FilesDone = 0;
  archiver.CancelFlag = false;
  TZFDirArray& catalogue = archiver.DirManager()->Catalogue;
  // An index outside the catalogue leaves the catalogue unchanged, and DecodeEntry then raises 16.
  if (index >= 0 && index < catalogue.Count()) catalogue.ItemAt(index).PendingOperation = poExtract;
  // This overload works out the extents for this one call.
  DecodeEntry(archiver, index, output);
}

}  // namespace tolmera::engine
