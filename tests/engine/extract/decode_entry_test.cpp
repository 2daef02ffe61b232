// Decoding one entry into a stream: the methods, sizes and encryptions an
// archive holds, and the faults each check must catch.
#include <gtest/gtest.h>

#include "engine/crypto/pkzip_cipher.h"
#include "engine/errors/ezf_exception.h"
#include "engine/extract/decode_entry.h"
#include "engine/extract/extract_entries.h"
#include "engine/extract/null_stream.h"
#include "platform/stream.h"
#include "tests/engine/extract/extract_test_support.h"

namespace tolmera::engine::extract_test {
namespace {

using test::Bytes;
using test::MessWith;

// Numbered lines are repeated until the text reaches at least size, then cut to exactly size
// bytes, so the deflated form is much smaller than the text.
std::vector<uint8_t> Text(size_t size) {
  std::vector<uint8_t> text;
  for (size_t i = 0; text.size() < size; ++i) {
    const std::string line = "line " + std::to_string(i) + " of a text that compresses well\n";
    text.insert(text.end(), line.begin(), line.end());
  }
  text.resize(size);
  return text;
}

// Flips one byte of the first entry's data, `at` bytes into it.
std::vector<uint8_t> FlipInFirstEntry(const ZipArchiveSpec& spec, size_t at) {
  // Entry data starts after the 30-byte fixed local header, the name and the local extra; for name
  // "a" with no extra that is 31 bytes past the header.
  const test::BuiltZip zip = test::BuildZip(spec);
  const size_t dataStart = zip.localHeaderPositions[0] + 30 + spec.entries[0].name.size() +
                           spec.entries[0].localExtra.size();
  // XOR with 0x40 flips a single bit, so the byte always changes.
  return MessWith(zip.bytes, [&](std::vector<uint8_t>& b) { b[dataStart + at] ^= 0x40; });
}

class DecodeEntryTest : public ExtractTest {
 protected:
  // Decodes entry `index`; the native error of an EZFException, 0 without one.
  int32_t Decode(int32_t index = 0) {
    // Output is reset on each call so one decode's bytes never mix with a later one's.
    output = platform::MemoryStream();
    try {
      ExtractEntryToStream(zip, index, output);
    } catch (const EZFException& error) {
      message = Narrow(error.Message());
      // The message is kept so failing expectations can print it.
      return error.NativeError;
    }
    return 0;
  }

  platform::MemoryStream output;
  std::string message;
};

struct DecodeCase {
  const char* name;
  // Each archive is built by a function that runs when its test runs.
  std::function<ZipArchiveSpec()> archive;
  std::vector<uint8_t> expected;  // the output of an entry that decodes
  int32_t nativeError = 0;
};

const std::vector<uint8_t> kHello = Bytes("hello, world\n");
const std::vector<uint8_t> kText = Text(300000);
// Sizes are chosen to span several 1 MiB chunks or, for the zeros, to inflate to many MiB from one
// chunk.
const std::vector<uint8_t> kNoise = NoiseBytes(3 * 1048576 + 12345);  // deflated: several 1 MiB chunks
const std::vector<uint8_t> kZeros(5 * 1048576, 0);                    // deflated: one chunk, many inflate calls

ZipArchiveSpec One(ZipEntrySpec entry) { return {.entries = {std::move(entry)}}; }

// Cases with nativeError 0 must decode to expected; the rest must fail with that native error.
const DecodeCase kCases[] = {
    {"Stored", [] { return One(StoredEntry("a", kHello)); }, kHello},
    {"DeflatedOneChunk", [] { return One(DeflatedEntry("a", kText)); }, kText},
    {"DeflatedManyChunks", [] { return One(DeflatedEntry("a", kNoise)); }, kNoise},
    {"ManyMiBFromOneChunk", [] { return One(DeflatedEntry("a", kZeros)); }, kZeros},
    {"StoredManyChunks", [] { return One(StoredEntry("a", kNoise)); }, kNoise},
    {"StoredWithDescriptor",
     [] {
       ZipEntrySpec e = StoredEntry("a", kHello);
       e.descriptor = TZFDescriptorForm::kSigned32;
       return One(e);
     },
     kHello},
    {"DeflatedWithDescriptor",
     [] {
       ZipEntrySpec e = DeflatedEntry("a", kText);
       e.descriptor = TZFDescriptorForm::kUnsigned64;
       return One(e);
     },
     kText},
    {"Zip64Sizes",
     [] {
       ZipEntrySpec e = DeflatedEntry("a", kText);
       e.zip64 = test::Zip64Use::kMarked;
       return One(e);
     },
     kText},
    {"EmptyStored", [] { return One(StoredEntry("a", {})); }, {}},
    {"EmptyDeflated", [] { return One(DeflatedEntry("a", {})); }, {}},
    {"EmptyTraditional", [] { return One(TraditionalEntry("a", {}, "", false)); }, {}},
    {"EmptyAes", [] { return One(AesEntry("a", {}, "", 256, false)); }, {}},
    {"TraditionalDeflated", [] { return One(TraditionalEntry("a", kText, "", true)); }, kText},
    {"TraditionalWithDescriptor", [] { return One(TraditionalEntry("a", kText, "", true, true)); }, kText},
    {"Aes128Deflated", [] { return One(AesEntry("a", kText, "", 128, true)); }, kText},
    {"Aes192Stored", [] { return One(AesEntry("a", kNoise, "", 192, false)); }, kNoise},
    {"Aes256Deflated", [] { return One(AesEntry("a", kNoise, "", 256, true)); }, kNoise},
    {"Deflate64IsRefused",
     [] {
       ZipEntrySpec e = DeflatedEntry("a", kHello);
       // Method 9 yields native 55, whose message (tested below) names Deflate64 as unsupported.
       e.method = 9;
       return One(e);
     },
     {}, 55},
    {"UnknownMethodFails",
     [] {
       ZipEntrySpec e = StoredEntry("a", kHello);
       // A method number the decoder does not handle fails with native 8.
       e.method = 14;
       return One(e);
     },
     {}, 8},
    {"WrongCrcFails",
     [] {
       ZipEntrySpec e = StoredEntry("a", kHello);
       e.crc32 = 0x12345678;
       return One(e);
     },
     {}, 8},
    {"TruncatedDeflateFails",
     [] {
       ZipEntrySpec e = DeflatedEntry("a", kText);
       // storedBytes replaces the entry data with the first half of a valid deflate stream, so the
       // stream ends early.
       std::vector<uint8_t> cut = test::Deflate(kText);
       cut.resize(cut.size() / 2);
       e.storedBytes = cut;
       return One(e);
     },
     {}, 8},
    {"LongerDataThanStatedFails",
     [] {
       ZipEntrySpec e = StoredEntry("a", kHello);
       // Stored data longer than the stated size must fail, not be cut silently.
       e.storedBytes = Bytes("hello, world\nand more");
       return One(e);
     },
     {}, 8},
};

class DecodeCases : public DecodeEntryTest, public ::testing::WithParamInterface<DecodeCase> {};

TEST_P(DecodeCases, DecodesOrFailsWithItsNativeError) {
  const DecodeCase& c = GetParam();
  Open(c.archive());
  EXPECT_EQ(Decode(), c.nativeError) << message;
  // Output is compared only for entries that should decode.
  if (c.nativeError == 0) {
    EXPECT_TRUE(output.Bytes() == c.expected) << "output of " << output.Bytes().size() << " bytes";
  }
}

INSTANTIATE_TEST_SUITE_P(Entries, DecodeCases, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DecodeEntryTest, Deflate64MessageCarriesNoComponentName) {
  ZipEntrySpec e = StoredEntry("a", kHello);
  e.method = 9;
  Open(One(e));
  EXPECT_EQ(Decode(), 55);
  // Even without a component name the message keeps the five-digit native suffix.
  EXPECT_EQ(message, "Deflate64 compression method is not supported - Native error: 00055");
}

TEST_F(DecodeEntryTest, IndexOutsideTheCatalogueIsNative16) {
  Open(One(StoredEntry("a", kHello)));
  // With one entry, both 1 and -1 are outside the catalogue.
  EXPECT_EQ(Decode(1), 16);
  EXPECT_EQ(Decode(-1), 16);
}

TEST_F(DecodeEntryTest, UnknownMethodWithExtractCorruptedFilesLeavesEmptyOutputWithoutError) {
  ZipEntrySpec e = StoredEntry("a", kHello);
  e.method = 12;
  Open(One(e));
  // With ExtractCorruptedFiles an unknown method raises nothing and writes nothing.
  zip.ExtractCorruptedFiles = true;
  EXPECT_EQ(Decode(), 0);
  EXPECT_TRUE(output.Bytes().empty());
}

TEST_F(DecodeEntryTest, ExtractCorruptedFilesKeepsWhatDecoded) {
  ZipEntrySpec e = StoredEntry("a", kHello);
  e.crc32 = 1;
  Open(One(e));
  zip.ExtractCorruptedFiles = true;
  // A CRC mismatch is tolerated here, and the decoded bytes stay in the output.
  EXPECT_EQ(Decode(), 0);
  EXPECT_EQ(output.Bytes(), kHello);
}

// A byte flipped in the data: inflate may or may not notice; the CRC-32 or
// the authentication code must.
TEST_F(DecodeEntryTest, FlippedByteInsideDeflateDataFails) {
  const ZipArchiveSpec spec = One(DeflatedEntry("a", kText));
  OpenBytes(FlipInFirstEntry(spec, 500));
  EXPECT_EQ(Decode(), 8);
}

TEST_F(DecodeEntryTest, FlippedByteInsideAesDataIsCaughtByTheAuthenticationCode) {
  // Stored blocks inside deflate data: the flipped byte inflates without
  // complaint, and an AES entry has no CRC-32 comparison.
  const std::vector<uint8_t> plain = Text(5000);
  for (const bool deflate : {false, true}) {
    ZipEntrySpec e = AesEntry("a", plain, "pw", 256, deflate);
    // Deflate without compression puts the plain bytes in stored blocks, so a flipped byte still
    // inflates and only the authentication code can catch it.
    if (deflate) e.storedBytes = AesEncrypt(DeflateWithoutCompression(plain), "pw", 256, 8);
    const ZipArchiveSpec spec = One(e);
    OpenBytes(test::BuildZip(spec).bytes);
    zip.SetPassword("pw");
    ASSERT_EQ(Decode(), 0) << "unflipped, deflate " << deflate;
    EXPECT_EQ(output.Bytes(), plain);
    zip.Close();
    OpenBytes(FlipInFirstEntry(spec, 18 + 1000));  // past the 18-byte header, inside the data
    zip.SetPassword("pw");
    EXPECT_EQ(Decode(), 8) << "deflate " << deflate;
    // The full length arriving shows that the failure comes from the authentication code, not from
    // decoding.
    EXPECT_EQ(output.Bytes().size(), plain.size()) << "the data itself went through";
    zip.Close();
  }
}

TEST_F(DecodeEntryTest, LocalHeaderIsOnlySteppedOver) {
  // A wrong signature and wrong sizes in the local header change nothing:
  // what counts comes from the catalogue.
  const test::BuiltZip built = test::BuildZip(One(DeflatedEntry("a", kText)));
  const size_t at = built.localHeaderPositions[0];
  OpenBytes(MessWith(built.bytes, [at](std::vector<uint8_t>& b) {
    b[at] = 'X';
    // Offsets 18 to 25 of the local header hold the compressed and uncompressed sizes; decoding
    // must use the catalogue's values instead.
    for (size_t i = 18; i < 26; ++i) b[at + i] = 0x11;  // compressed and uncompressed size
  }));
  EXPECT_EQ(Decode(), 0) << message;
  EXPECT_EQ(output.Bytes(), kText);
}

TEST_F(DecodeEntryTest, FlippedAuthenticationCodeFails) {
  const std::vector<uint8_t> plain = Text(100);
  ZipEntrySpec e = AesEntry("a", plain, "", 128, true);
  // Three bytes from the end lies in the trailing authentication code, not the encrypted data.
  const size_t codeAt = e.storedBytes->size() - 3;
  OpenBytes(FlipInFirstEntry(One(e), codeAt));
  EXPECT_EQ(Decode(), 8);
}

// --- Passwords ---

TEST_F(DecodeEntryTest, PasswordsThroughTheEvent) {
  for (const bool aes : {false, true}) {
    SCOPED_TRACE(aes ? "AES" : "traditional");
    auto entry = [&](const char* name) {
      return aes ? AesEntry(name, kText, "right", 192, true) : TraditionalEntry(name, kText, "right", true);
    };
    Open({.entries = {entry("dir/a.txt"), entry("b.txt")}});
    EventTrace trace;
    // The component starts with "first", so the test asks twice: "wrong" fails, then "right"
    // passes.
    trace.passwords = {"wrong", "right"};
    trace.Attach(zip, {"password"});
    zip.SetPassword("first");
    EXPECT_EQ(Decode(0), 0);
    EXPECT_EQ(output.Bytes(), kText);
    // Each event carries the stored name with its forward slash.
    EXPECT_EQ(trace.lines, (std::vector<std::string>{"password dir/a.txt", "password dir/a.txt"}))
        << "one event per failed test, with the stored name";
    EXPECT_EQ(zip.Password(), "right") << "the event's answer becomes the component's password";
    EXPECT_EQ(Decode(1), 0) << "the next entry opens without a question";
    EXPECT_EQ(trace.lines.size(), 2u);
    zip.Close();
    // Resetting the password keeps the second round from starting with "right" already set.
    zip.SetPassword("");
  }
}

TEST_F(DecodeEntryTest, SkippingAtThePasswordRequestIsNoError) {
  for (const bool aes : {false, true}) {
    Open(One(aes ? AesEntry("a", kText, "right", 256, false) : TraditionalEntry("a", kText, "right", false)));
    EventTrace trace;
    // A nullopt answer skips the entry: SkipFlag is set, nothing is written and no error is
    // raised.
    trace.passwords = {std::nullopt};
    trace.Attach(zip, {"password"});
    EXPECT_EQ(Decode(), 0);
    EXPECT_TRUE(zip.SkipFlag);
    EXPECT_TRUE(output.Bytes().empty());
    EXPECT_EQ(trace.lines.size(), 1u);
    zip.Close();
  }
}

TEST_F(DecodeEntryTest, DefaultPasswordQuestionWithoutAHandler) {
  Open(One(TraditionalEntry("a", kText, "typed", true)));
  // With no handler attached, the default prompt answers, once, and its answer is kept as the
  // password.
  prompts.password = "typed";
  EXPECT_EQ(Decode(), 0);
  EXPECT_EQ(prompts.asked, 1);
  EXPECT_EQ(zip.Password(), "typed");
}

TEST_F(DecodeEntryTest, WrongPasswordThatPassesTheCheckByteFailsLater) {
  // Find a wrong password whose check byte matches (1 in 256).
  const ZipEntrySpec e = TraditionalEntry("a", kText, "right", true);
  std::string lucky;
  // Each guess passes the single check byte with chance 1 in 256, so the loop runs until one
  // passes; decoding with it then produces wrong data, which fails with native 8.
  for (int i = 0; lucky.empty(); ++i) {
    const std::string guess = "guess" + std::to_string(i);
    platform::MemoryStream header(std::vector<uint8_t>(e.storedBytes->begin(), e.storedBytes->begin() + 12));
    TZFPkzipKeys keys;
    if (CheckPkzipHeader(header, guess, e.flags, e.dosTime, test::Crc32(kText), keys)) lucky = guess;
  }
  Open(One(e));
  zip.SetPassword(lucky);
  EXPECT_EQ(Decode(), 8);
}

// --- Progress ---

TEST_F(DecodeEntryTest, StoredPiecesOf65535BytesEachWithAProgressPair) {
  // 65536 bytes go out as pieces of 65535 and 1; the first progress is 65535 / 65536 * 100, about
  // 99.9985.
  Open(One(StoredEntry("dir/a", NoiseBytes(65536))));
  EventTrace trace;
  std::vector<int64_t> writtenAtEvent;
  trace.onLine = [&](const std::string& line) {
    // The output size is recorded at each file progress event, which shows each event comes before
    // its piece is written.
    if (line.rfind("file process", 0) == 0) writtenAtEvent.push_back(output.Size());
  };
  trace.Attach(zip, {"file", "overall"});
  EXPECT_EQ(Decode(), 0);
  // The reported name uses a backslash although the stored name "dir/a" has a forward slash.
  EXPECT_EQ(trace.lines, (std::vector<std::string>{"file process dir\\a 99.9985", "overall process 99.9985",
                                                    "file process dir\\a 100", "overall process 100"}));
  EXPECT_EQ(writtenAtEvent, (std::vector<int64_t>{0, 65535})) << "100 is reported before the last piece is written";
}

TEST_F(DecodeEntryTest, EmptyEntriesReportNoProgressExceptAnEmptyDeflateStream) {
  Open({.entries = {StoredEntry("s", {}), DeflatedEntry("d", {})}});
  EventTrace trace;
  trace.Attach(zip, {"file"});
  EXPECT_EQ(Decode(0), 0);
  EXPECT_TRUE(trace.lines.empty());
  EXPECT_EQ(zip.BytesTotal, 2);
  EXPECT_EQ(Decode(1), 0);
  // An empty stored entry reports nothing, while the empty deflate stream reports a single 0.
  EXPECT_EQ(trace.lines, std::vector<std::string>{"file process d 0"});
}

TEST_F(DecodeEntryTest, DeflatedProgressStaysBelow100) {
  Open(One(DeflatedEntry("a", kZeros)));
  EventTrace trace;
  trace.Attach(zip, {"file"});
  EXPECT_EQ(Decode(), 0);
  const std::vector<std::string> lines = trace.Starting("file process");
  // 5 MiB of zeros give at least five inflate calls and progress lines, and none of them reaches
  // 100.
  ASSERT_GE(lines.size(), 5u) << "one inflate call per MiB of output";
  EXPECT_EQ(lines.front(), "file process a 0");
  for (const std::string& line : lines) EXPECT_EQ(line.find(" 100"), std::string::npos) << line;
}

// --- Writes that come up short ---

// A stream that writes only part of the first `shortWrites` writes.
class ShortStream : public platform::MemoryStream {
 public:
  int shortWrites = 0;
  size_t Write(const void* buffer, size_t count) override {
    if (shortWrites > 0) {
      --shortWrites;
      // Writes half of count and reports that, so the caller sees a short write.
      return platform::MemoryStream::Write(buffer, count / 2);
    }
    return platform::MemoryStream::Write(buffer, count);
  }
};

TEST_F(DecodeEntryTest, ShortWriteIsRepeatedFromTheSamePositionWhileTheDiskFullAnswerRetries) {
  for (const bool deflate : {false, true}) {
    const std::vector<uint8_t> data = NoiseBytes(200000);
    Open(One(deflate ? DeflatedEntry("a", data) : StoredEntry("a", data)));
    EventTrace trace;
    trace.Attach(zip, {"diskfull"});
    ShortStream sink;
    sink.shortWrites = 3;
    ExtractEntryToStream(zip, 0, sink);
    EXPECT_EQ(sink.Bytes(), data);
    // Each of the three short writes raises one disk-full event, and retrying from the same
    // position still produces the exact data.
    EXPECT_EQ(trace.lines, (std::vector<std::string>(3, "diskfull 0")));
    zip.Close();
  }
}

TEST_F(DecodeEntryTest, GivenUpWriteFailsTheEntryEvenWhenLaterWritesSucceed) {
  // Without a handler the disk-full answer gives the write up (not spanning).
  // Stored: the given-up piece is the last one, which would leave the run
  // merely cancelled; deflated over two chunks: the next chunk's progress
  // clears the cancel and its writes succeed.
  const std::vector<uint8_t> small = NoiseBytes(1000);
  const std::vector<uint8_t> large = NoiseBytes(1500000);
  for (const bool deflate : {false, true}) {
    Open(One(deflate ? DeflatedEntry("a", large) : StoredEntry("a", small)));
    ShortStream sink;
    sink.shortWrites = 1;
    try {
      ExtractEntryToStream(zip, 0, sink);
      ADD_FAILURE() << "no error, deflate " << deflate;
    } catch (const EZFException& error) {
      // A given-up write fails the entry with native 46 in both the stored and the deflated case.
      EXPECT_EQ(error.NativeError, 46);
    }
    zip.Close();
  }
}

TEST_F(DecodeEntryTest, NullStreamKeepsNothingAndCountsEverything) {
  Open(One(DeflatedEntry("a", kZeros)));
  TZFNullStream sink;
  ExtractEntryToStream(zip, 0, sink);
  // The null stream keeps no bytes, but its Size counts all 5 MiB written.
  EXPECT_EQ(sink.Size(), static_cast<int64_t>(kZeros.size()));
}

}  // namespace
}  // namespace tolmera::engine::extract_test
