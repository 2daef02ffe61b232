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
                  const std::u16string& exclusionMask, TZFProcessOperation operation, const TZFEntryAction& action) {
  archiver.CheckReadyForRun();
  SelectEntries(archiver.DirManager()->Catalogue, archiver.SearchSettings(), fileMask, searchAttributes,
                exclusionMask);
  RunMarkedEntries(archiver, operation, action);
}

}  // namespace

void ExtractEntries(TZFBaseArchiver& archiver, const std::u16string& fileMask, int32_t searchAttributes,
                    const std::u16string& exclusionMask) {
  TZFDestinationMemo memo;
  SelectAndRun(archiver, fileMask, searchAttributes, exclusionMask, poExtract,
               [&archiver, &memo](int32_t index, const std::u16string& name, const std::u16string& baseFolder) {
                 ExtractEntry(archiver, index, name, baseFolder, memo);
               });
}

void TestEntries(TZFBaseArchiver& archiver, const std::u16string& fileMask, int32_t searchAttributes,
                 const std::u16string& exclusionMask) {
  SelectAndRun(archiver, fileMask, searchAttributes, exclusionMask, poTest,
               [&archiver](int32_t index, const std::u16string&, const std::u16string&) {
                 if (IsDirectoryEntry(archiver.DirManager()->Catalogue.ItemAt(index))) return;
                 TZFNullStream sink;
                 DecodeEntry(archiver, index, sink);
               });
}

void ExtractEntryToStream(TZFBaseArchiver& archiver, int32_t index, platform::Stream& output) {
  archiver.CheckReadyForRun();
  std::lock_guard<std::recursive_mutex> run(RunLock());
  archiver.FilesTotal = 1;
  archiver.FilesDone = 0;
  archiver.CancelFlag = false;
  TZFDirArray& catalogue = archiver.DirManager()->Catalogue;
  if (index >= 0 && index < catalogue.Count()) catalogue.ItemAt(index).PendingOperation = poExtract;
  DecodeEntry(archiver, index, output);
}

}  // namespace tolmera::engine
