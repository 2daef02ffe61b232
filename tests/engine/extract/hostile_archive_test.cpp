// Archives built to make extraction write more than they declare, or to
// pass a short file as whole: output bounded by the declared size, entries
// that share or overlap local data, pieces counted but not written, entries
// whose version needed to extract once excused them from every check, and a
// handler that closes the archive under a decoding entry.
#include <gtest/gtest.h>

#include "engine/errors/ezf_exception.h"
#include "engine/extract/decode_entry.h"
#include "engine/extract/extract_entries.h"
#include "platform/stream.h"
#include "tests/engine/extract/extract_test_support.h"

namespace tolmera::engine::extract_test {
namespace {

using test::Bytes;
using Lines = std::vector<std::string>;

class HostileArchiveTest : public ExtractTest {
 protected:
  // Decodes entry `index` into `sink`; the native error, 0 without one.
  int32_t Decode(platform::Stream& sink, int32_t index = 0) {
    try {
      ExtractEntryToStream(zip, index, sink);
    } catch (const EZFException& error) {
      return error.NativeError;
    }
    return 0;
  }
  EventTrace trace;
};

// Sets the local-header offset of central record `record` (names of one
// byte, no extra fields or comments) to `offset`.
std::vector<uint8_t> PointRecordAt(const test::BuiltZip& zip, size_t record, uint32_t offset) {
  return test::MessWith(zip.bytes, [&](std::vector<uint8_t>& b) {
    const size_t at = zip.centralDirectoryPosition + record * (46 + 1) + 42;
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(offset >> (8 * i));
  });
}

TEST_F(HostileArchiveTest, OutputPastTheDeclaredSizeFailsBeforeItIsWritten) {
  // Both entries declare 4 bytes; their data holds 5 MiB.
  const std::vector<uint8_t> zeros(5 * 1048576, 0);
  ZipEntrySpec deflated = DeflatedEntry("d", Bytes("tiny"));
  deflated.storedBytes = test::Deflate(zeros);
  ZipEntrySpec stored = StoredEntry("s", Bytes("tiny"));
  stored.storedBytes = zeros;
  Open({.entries = {deflated, stored}});
  for (const int32_t index : {0, 1}) {
    platform::MemoryStream sink;
    EXPECT_EQ(Decode(sink, index), 8) << index;
    EXPECT_LE(sink.Size(), 4) << "entry " << index << " wrote past its declared size";
  }
}

TEST_F(HostileArchiveTest, CentralRecordsSharingOneLocalEntryAreDamaged) {
  // Three records, all pointing at the first entry's local header: the
  // overlapping-entry bomb in small. Nothing is written for any of them.
  const std::vector<uint8_t> data = NoiseBytes(100000);
  const test::BuiltZip built =
      test::BuildZip({.entries = {StoredEntry("a", data), StoredEntry("b", data), StoredEntry("c", data)}});
  test::BuiltZip shared = built;
  shared.bytes = PointRecordAt(built, 1, 0);
  OpenBytes(PointRecordAt(shared, 2, 0));
  trace.Attach(zip, {"failure"});
  ExtractAll();
  EXPECT_EQ(trace.lines, (Lines{"failure a 8", "failure b 8", "failure c 8"}));
  EXPECT_TRUE(FilesInDestination().empty());
}

TEST_F(HostileArchiveTest, RecordPointingIntoAnotherEntrysDataIsDamagedAndSoIsThatEntry) {
  const test::BuiltZip built = test::BuildZip(
      {.entries = {StoredEntry("a", NoiseBytes(5000)), StoredEntry("b", Bytes("b")), StoredEntry("c", Bytes("c"))}});
  // "b" now starts inside "a"'s data; "c" stays where it is.
  OpenBytes(PointRecordAt(built, 1, static_cast<uint32_t>(built.localHeaderPositions[0] + 100)));
  trace.Attach(zip, {"failure"});
  ExtractAll();
  EXPECT_EQ(trace.lines, (Lines{"failure a 8", "failure b 8"}));
  EXPECT_EQ(FilesInDestination(), Lines{"c"});
}

TEST_F(HostileArchiveTest, StoredPieceCancelledAndNotWrittenFailsTheEntryWhenTheCancelIsCleared) {
  // A MiB chunk ends in a 16-byte piece (16 x 65535 + 16). The cancel lands
  // on it; the next chunk's file progress (no handler) clears the cancel.
  const std::vector<uint8_t> data = NoiseBytes(1048576 + 1000);
  Open({.entries = {StoredEntry("big", data)}});
  zip.OnOverallProgress = [](TZFBaseArchiver& sender, double, TZFProcessOperation, TZFProgressPhase phase,
                             bool& cancel) {
    if (phase == ppProcess && sender.BytesDone == 1048576) cancel = true;
  };
  trace.Attach(zip, {"failure"});
  ExtractAll();
  EXPECT_EQ(trace.lines, Lines{"failure big 8"});
  EXPECT_TRUE(FilesInDestination().empty()) << "16 bytes short, the file was kept";
}

TEST_F(HostileArchiveTest, EveryVersionNeededIsChecked) {
  // 0x4114 and above once skipped the CRC-32 comparison altogether.
  for (const uint16_t version : {uint16_t{20}, uint16_t{0x4114}, uint16_t{0xFFFF}}) {
    SCOPED_TRACE(version);
    ZipEntrySpec wrongCrc = StoredEntry("crc", Bytes("hello"));
    wrongCrc.crc32 = 1;
    wrongCrc.versionNeeded = version;
    Open({.entries = {wrongCrc}});
    platform::MemoryStream output;
    EXPECT_EQ(Decode(output), 8);
    zip.Close();
  }
}

TEST_F(HostileArchiveTest, CloseOrOpenFromAHandlerDuringARunRaisesAndTheArchiveStays) {
  Open({.entries = {StoredEntry("a", NoiseBytes(200000)), StoredEntry("b", Bytes("b"))}});
  for (const bool reopen : {false, true}) {
    SCOPED_TRACE(reopen ? "Open" : "Close");
    zip.OnFileProgress = [reopen](TZFBaseArchiver& sender, const std::u16string&, double, TZFProcessOperation,
                                  TZFProgressPhase phase, bool&) {
      if (phase != ppProcess) return;
      if (reopen) {
        sender.Open();
      } else {
        sender.Close();
      }
    };
    EXPECT_THROW(ExtractAll(), tolmera::Exception);
    EXPECT_TRUE(zip.IsOpen());
    EXPECT_TRUE(FilesInDestination().empty()) << "the entry being written is deleted";
  }
  zip.OnFileProgress = nullptr;
  zip.Close();
  EXPECT_FALSE(zip.IsOpen()) << "after the run the archive closes again";
}

}  // namespace
}  // namespace tolmera::engine::extract_test
