// The stream over a set's volumes: reads that cross volume ends in any block
// size, where crossing stops, and the calls that switch.
#include <gtest/gtest.h>

#include <numeric>

#include "engine/component/volume_stream.h"
#include "platform/stream.h"

namespace tolmera::engine {
namespace {

// Volumes in memory; counts the requests.
class MemoryVolumes : public TZFVolumeSource {
 public:
  // One byte vector per volume index; OpenVolume serves index i from volumes[i].
  std::vector<std::vector<uint8_t>> volumes;
  // Tests flip this after the stream is built, to see that the stream then neither reads into nor
  // switches to another volume.
  bool multiVolume = true;
  // Counting sets the highest index here; the unknownLast case puts back -1 to see the stream ask
  // one volume past the end.
  int32_t lastIndex = -1;
  // When true, OpenVolume returns null for every index, even ones that exist.
  bool yieldNothing = false;
  // Every index passed to OpenVolume in call order, including calls that return null.
  std::vector<int32_t> requested;

  bool IsMultiVolume() const override { return multiVolume; }
  int32_t LastVolumeIndex() const override { return lastIndex; }
  std::unique_ptr<platform::Stream> OpenVolume(int32_t volume) override {
    requested.push_back(volume);
    // Null both when refusing and for an index past the stored volumes, so a stream that asks one
    // too many gets nothing back.
    if (yieldNothing || volume >= static_cast<int32_t>(volumes.size())) return nullptr;
    return std::make_unique<platform::MemoryStream>(volumes[static_cast<size_t>(volume)]);
  }
};

// 0, 1, 2 ... over volumes of the given sizes.
MemoryVolumes Counting(std::initializer_list<size_t> sizes) {
  MemoryVolumes set;
  // The counter runs on across volume boundaries, so sizes {10, 1, 17, 5} give bytes 0 to 32 in
  // one unbroken run.
  uint8_t next = 0;
  for (size_t size : sizes) {
    std::vector<uint8_t> volume(size);
    for (uint8_t& b : volume) b = next++;
    set.volumes.push_back(volume);
  }
  set.lastIndex = static_cast<int32_t>(sizes.size()) - 1;
  return set;
}

std::unique_ptr<TZFVolumeStream> StreamOn(MemoryVolumes& set, int32_t index) {
  // This first OpenVolume call is recorded too, so every requested list starts with the starting
  // index.
  return std::make_unique<TZFVolumeStream>(set.OpenVolume(index), index, set);
}

TEST(VolumeStream, ReadsCrossVolumeEndsInAnyBlockSize) {
  // Block 1 crosses each volume end in its own call; 4096 takes all 33 bytes in one Read, so a
  // single call must carry on through several volumes.
  for (size_t block : {1u, 3u, 7u, 31u, 4096u}) {
    MemoryVolumes set = Counting({10, 1, 17, 5});
    auto stream = StreamOn(set, 0);
    std::vector<uint8_t> all;
    std::vector<uint8_t> buffer(block);
    while (size_t n = stream->Read(buffer.data(), block)) all.insert(all.end(), buffer.begin(), buffer.begin() + n);
    std::vector<uint8_t> expected(33);
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(all, expected) << "block " << block;
    EXPECT_EQ(stream->CurrentVolume(), 3) << "block " << block;
    // Each volume is opened once and nothing past lastIndex is asked for.
    EXPECT_EQ(set.requested, (std::vector<int32_t>{0, 1, 2, 3})) << "block " << block;
  }
}

TEST(VolumeStream, PositionsAndSizesAreThoseOfTheCurrentVolume) {
  MemoryVolumes set = Counting({10, 20});
  auto stream = StreamOn(set, 0);
  EXPECT_EQ(stream->Size(), 10);
  // Seek 8 in the 10-byte volume 0, then read 4: bytes 8 and 9 come from volume 0 and bytes 10 and
  // 11 from volume 1, so bytes[2] is 10.
  stream->Seek(8, platform::SeekOrigin::Begin);
  uint8_t bytes[4];
  ASSERT_EQ(stream->Read(bytes, 4), 4u);
  EXPECT_EQ(bytes[2], 10);
  EXPECT_EQ(stream->Position(), 2) << "two bytes into volume 1";
  EXPECT_EQ(stream->Size(), 20);
}

TEST(VolumeStream, StopsAtTheLastVolumeAndWhenTheSourceHasNothing) {
  MemoryVolumes set = Counting({4, 4});
  auto stream = StreamOn(set, 0);
  uint8_t bytes[16];
  EXPECT_EQ(stream->Read(bytes, 16), 8u);
  EXPECT_EQ(set.requested.size(), 2u) << "no request past the last volume";

  MemoryVolumes unknownLast = Counting({4, 4});
  // With no known last index, the stream asks for index 2, gets null and stops after 8 bytes.
  unknownLast.lastIndex = -1;
  auto open = StreamOn(unknownLast, 0);
  EXPECT_EQ(open->Read(bytes, 16), 8u);
  EXPECT_EQ(unknownLast.requested.back(), 2) << "asked once past the end, got nothing";

  MemoryVolumes refusing = Counting({4, 4});
  auto refused = StreamOn(refusing, 0);
  // Set after volume 0 is open, so only later requests are refused: the read stops at 4 bytes and
  // the stream stays on volume 0.
  refusing.yieldNothing = true;
  EXPECT_EQ(refused->Read(bytes, 16), 4u);
  EXPECT_EQ(refused->CurrentVolume(), 0);
}

TEST(VolumeStream, OneFileArchivesNeitherCrossNorSwitch) {
  MemoryVolumes set = Counting({4, 4});
  auto stream = StreamOn(set, 0);
  // Set after volume 0 was opened: the read stops at its end, and SwitchToVolume(1) reports true
  // yet opens nothing.
  set.multiVolume = false;
  uint8_t bytes[8];
  EXPECT_EQ(stream->Read(bytes, 8), 4u);
  EXPECT_TRUE(stream->SwitchToVolume(1));
  EXPECT_EQ(stream->CurrentVolume(), 0);
  EXPECT_EQ(set.requested.size(), 1u);
}

TEST(VolumeStream, SwitchingToTheCurrentVolumeKeepsThePosition) {
  MemoryVolumes set = Counting({4, 4, 4});
  auto stream = StreamOn(set, 2);
  stream->Seek(3, platform::SeekOrigin::Begin);
  // Switching to the volume already open keeps position 3 and opens nothing; switching to 0 opens
  // it afresh at position 0, so requested is {2, 0}.
  EXPECT_TRUE(stream->SwitchToVolume(2));
  EXPECT_EQ(stream->Position(), 3);
  EXPECT_TRUE(stream->SwitchToVolume(0));
  EXPECT_EQ(stream->Position(), 0);
  EXPECT_EQ(stream->CurrentVolume(), 0);
  EXPECT_EQ(set.requested, (std::vector<int32_t>{2, 0}));
}

}  // namespace
}  // namespace tolmera::engine
