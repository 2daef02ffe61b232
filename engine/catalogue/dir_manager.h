// TZFDirManager: turns an archive stream into the catalogue.
//
// LoadCatalogue finds the end record by a backward search, reads the ZIP64
// locator and end record when present, reads the central directory, detects
// the bytes before the archive (a self-extractor image or any other prefix)
// and makes every local-header offset absolute. Without a usable end record,
// or when the central directory cannot be read while the component accepts
// damaged archives, it rebuilds the catalogue by the local-header scan
// (local_header_scan.h) instead; for the installer's own file, whose trailer
// follows the end record, that is the normal way. The scan starts where an
// executable's image ends, reads nothing past its data (pe_image.h), and
// holds what it found against the archive's own central directory when it
// meets one (met_directory.h): entries the directory lists but the scan
// missed are catalogued as damaged, and so are entries cut short.
//
// The manager reads `ArchiveStream`, which may be a file, a memory stream or a
// stream spanning volumes. For a component in spanning or splitting mode it
// asks the component to switch volumes (TZFCatalogueHost) and goes on with the
// stream it gets.
//
// Raises (EZFException without a component name):
//   35  the scan finds no local header at all
//   40  a ZIP64 locator without a ZIP64 end record, neither where it points
//       nor right before it
//   44  the scan is needed on a spanned or split set
//   48  the central directory claims more entries than its size can hold,
//       starts before the stream, holds a record without its signature, or
//       its records do not fill it exactly (damaged archives not accepted)
//   57  the compressed sizes add up to more than the stream (damaged archives
//       not accepted)
//   59  an entry without a name followed by further entries
// Read failures of the stream propagate as they are (EReadError).
#pragma once

#include <cstdint>
#include <string>

#include "engine/catalogue/catalogue_host.h"
#include "engine/catalogue/dir_array.h"
#include "engine/format/records.h"
#include "platform/stream.h"

namespace tolmera::engine {

class TZFDirManager {
 public:
  // A manager on `stream` for `archiver`. For a new archive it switches the
  // component to the first volume and copies the component's SFXStub file,
  // when it names one, to the start of the stream (PrefixLength := its size).
  TZFDirManager(platform::Stream& stream, TZFCatalogueHost& archiver, bool isNewArchive);

  // Empties the catalogue and makes EndRecord an empty archive's: signature,
  // everything else 0.
  void ResetCatalogue();
  // Runs the end-record search into EndRecord. True when it found one, and
  // always when the component accepts damaged archives.
  bool ProbeArchive();
  // The end-record search (end_record_search.h): fills `record` (all 22 bytes
  // zero when nothing is found), `position` (-1 then) and CommentBytes.
  bool FindEndRecord(TZFEndRecord& record, int64_t& position, uint32_t signature = kEndRecordSignature);
  // Loads the catalogue; see the class comment.
  void LoadCatalogue();
  // Writes the end record of an archive without entries, its disk numbers
  // the component's current volume, at `stream`'s position. (Writing a
  // catalogue with entries belongs to archive writing, which this system
  // does not do: std::logic_error.)
  void WriteCatalogue(bool create, platform::Stream& stream);

  platform::Stream* ArchiveStream;  // owned by the component; changes with the volume
  const bool IsNewArchive;
  const bool ForeignStream;  // not the component's own stream: volumes are never switched
  TZFCatalogueHost& Archiver;
  TZFDirArray SpareCatalogue;  // update path; stays empty
  TZFDirArray Catalogue;
  std::string CommentBytes;
  TZFZip64Locator Zip64Locator{};
  TZFZip64EndRecord Zip64EndRecord{};
  TZFEndRecord EndRecord{};
  int64_t PrefixLength = 0;   // bytes before the archive's first local header
  bool HasZip64 = false;      // a ZIP64 locator was found
  int64_t DirectoryStart = 0; // first central header; the end of the data after a scan
  // After a scan: no end record follows the entries, so the archive was cut
  // short or lost its end, and entries after the last one found may be gone.
  bool EndRecordMissing = false;

 private:
  // Finds the ZIP64 end record the locator before `locatorAt` points to, or
  // right before the locator. Raises native 40 when neither holds one.
  int64_t ReadZip64EndRecord(int64_t locatorAt);
  // Reads `count` central headers from `directoryStart` on; with
  // `switchVolumes`, on into the next volumes up to `lastVolume`.
  void ReadCentralDirectory(int64_t directoryStart, uint64_t directorySize, uint64_t count, bool switchVolumes,
                            int32_t lastVolume);
  // The local-header scan into the catalogue.
  void RebuildByScan();
  // The volume switching of the component applies.
  bool SwitchesVolumes() const;
};

}  // namespace tolmera::engine
