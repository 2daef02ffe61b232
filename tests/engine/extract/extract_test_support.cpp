/*
 * Builds ZIP entries for the extraction tests and runs the component on them. Each builder returns
 * a ZipEntrySpec for the test writer; the encrypted ones fill storedBytes with the finished data
 * area, so the writer stores those bytes unchanged. EventTrace attaches lambdas to the archiver's
 * events, turns each call into one text line, and can cancel the run when a chosen line appears.
 * ExtractTest writes the archive into one temporary folder and points BaseDir at another, so a
 * test calls Open or OpenBytes before ExtractAll.
 */
#include "tests/engine/extract/extract_test_support.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>

#include "engine/crypto/aes_crypto_transform.h"
#include "engine/crypto/pkzip_cipher.h"
#include "engine/extract/extract_entries.h"
#include "platform/stream.h"
#include "tests/support/file_tree.h"
#include "platform/text.h"

namespace tolmera::engine::extract_test {

namespace {

// Bit 0 of the general-purpose flags marks an encrypted entry; bit 3 below says that the CRC and
// sizes follow the data in a descriptor.
constexpr uint16_t kFlagEncrypted = 0x0001;
constexpr uint16_t kFlagDescriptor = 0x0008;

// The 0x9901 extra field, little-endian: ID, data size 7, vendor version 2, "AE", strength, then
// the real method. Strength is bits/64-1, so 128 gives 1, 192 gives 2 and 256 gives 3.
std::vector<uint8_t> AesExtraBlock(int bits, uint16_t method) {
  const uint8_t strength = static_cast<uint8_t>(bits / 64 - 1);
  return {0x01, 0x99, 0x07, 0x00, 0x02, 0x00, 'A', 'E', strength, static_cast<uint8_t>(method), 0x00};
}

// Any phase other than start or process prints as "end".
const char* PhaseName(TZFProgressPhase phase) {
  return phase == ppStart ? "start" : phase == ppProcess ? "process" : "end";
}

// %g keeps lines short and stable: 0.5 prints "0.5", 100 prints "100", and 1000000 prints "1e+06".
std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

}  // namespace

std::string Narrow(const std::u16string& text) { return platform::Utf16ToUtf8(text); }

ZipEntrySpec StoredEntry(std::string name, std::vector<uint8_t> data) {
  return {.name = std::move(name), .data = std::move(data)};
}

ZipEntrySpec DeflatedEntry(std::string name, std::vector<uint8_t> data) {
  return {.name = std::move(name), .data = std::move(data), .deflate = true};
}

ZipEntrySpec FolderEntry(std::string name) { return {.name = std::move(name), .externalAttributes = 0x10}; }

ZipEntrySpec TraditionalEntry(std::string name, std::vector<uint8_t> data, const std::string& password,
                              bool deflate, bool descriptor) {
  ZipEntrySpec entry{.name = std::move(name), .data = std::move(data), .deflate = deflate};
  entry.flags = kFlagEncrypted;
  const uint32_t crc = test::Crc32(entry.data);
  // The header's last byte is the check byte: bits 24-31 of the value given.
  uint32_t checked = crc;
  if (descriptor) {
    entry.flags |= kFlagDescriptor;
    entry.descriptor = TZFDescriptorForm::kSigned32;
    // With a descriptor the CRC is not known when the header is read, so the time is checked
    // instead. For example, dosTime 0x1234 gives 0x12000000, and the header then ends in 0x00,
    // 0x12.
    checked = (uint32_t{entry.dosTime} >> 8) << 24;
  }
  // A fixed header (not the writer's clock-seeded one), so that which wrong
  // passwords pass the one-byte check is the same in every run.
  std::vector<uint8_t> bytes = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, static_cast<uint8_t>(checked >> 16),
                                static_cast<uint8_t>(checked >> 24)};
  // Compression comes before encryption, so the ciphertext covers the deflated bytes.
  std::vector<uint8_t> payload = deflate ? test::Deflate(entry.data) : entry.data;
  bytes.insert(bytes.end(), payload.begin(), payload.end());
  TZFPkzipKeys keys;
  // The keys change with every byte, so the header and payload are encrypted as one stream in this
  // order.
  PkzipInitKeys(password, keys);
  PkzipEncryptBuffer(bytes.data(), bytes.size(), keys);
  entry.storedBytes = std::move(bytes);
  return entry;
}

namespace {

// The wrong passwords the tests offer. With a random salt one of them passes
// the 2-byte verifier once in 65,536 entries; such a salt is drawn again, so
// that which passwords pass is the same in every run.
constexpr const char* kWrongPasswordsOffered[] = {"", "first", "wrong"};

bool VerifierAdmitsAWrongPassword(const std::vector<uint8_t>& header, const std::string& password, int bits) {
  for (const char* wrong : kWrongPasswordsOffered) {
    // The comparison is by content, since std::string compares equal with a C string. An offered
    // password equal to the right one is skipped.
    if (wrong == password) continue;
    // Each wrong password gets a fresh decrypting transform that reads the salt and verifier from
    // the header.
    TAESCryptoTransform reader(static_cast<uint32_t>(bits));
    reader.SetTransformMode(tmDecrypt);
    reader.SetPassword(password);
    platform::MemoryStream stream(header);
    reader.ReadHeader(stream);
    if (reader.CheckPassword(wrong)) return true;
  }
  return false;
}

}  // namespace

std::vector<uint8_t> AesEncrypt(std::span<const uint8_t> payload, const std::string& password, int bits,
                                uint16_t method) {
  TAESCryptoTransform aes(static_cast<uint32_t>(bits), 2, method);
  aes.SetTransformMode(tmEncrypt);
  std::vector<uint8_t> bytes;
  // Each pass draws a new salt, and the loop ends only when none of the other offered passwords
  // passes the verifier.
  do {
    aes.SetPassword(password);  // a fresh salt each time
    bytes = aes.GetHeader();
  } while (VerifierAdmitsAWrongPassword(bytes, password, bits));
  // The ciphertext is written into the buffer right after the salt and verifier.
  const size_t start = bytes.size();
  bytes.resize(start + payload.size());
  aes.EncryptBuffer(payload.data(), 0, payload.size(), bytes.data(), start);
  // The authentication code goes last, once all of the payload has been encrypted.
  const std::vector<uint8_t> code = aes.GetAuthenticationCode();
  bytes.insert(bytes.end(), code.begin(), code.end());
  return bytes;
}

ZipEntrySpec AesEntry(std::string name, std::vector<uint8_t> data, const std::string& password, int bits,
                      bool deflate) {
  ZipEntrySpec entry{.name = std::move(name), .data = std::move(data)};
  // The real method, 8 for deflate or 0 for stored, is kept in the extra block, while the header
  // method is 99.
  const uint16_t method = deflate ? 8 : 0;
  entry.flags = kFlagEncrypted;
  entry.method = 99;
  entry.versionNeeded = 51;
  entry.localExtra = entry.centralExtra = AesExtraBlock(bits, method);
  entry.storedBytes = AesEncrypt(deflate ? test::Deflate(entry.data) : entry.data, password, bits, method);
  return entry;
}

std::vector<uint8_t> DeflateWithoutCompression(std::span<const uint8_t> data) {
  z_stream stream{};
  // Level 0 gives stored blocks only, and windowBits -15 gives raw deflate with no zlib header or
  // trailer.
  EXPECT_EQ(deflateInit2(&stream, 0, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY), Z_OK);
  // The bound plus 64 spare bytes leaves room, so one Z_FINISH call ends the stream.
  std::vector<uint8_t> out(deflateBound(&stream, static_cast<uLong>(data.size())) + 64);
  stream.next_in = const_cast<Bytef*>(data.data());
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = out.data();
  stream.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
  // The buffer is trimmed to what was actually written.
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

std::vector<uint8_t> NoiseBytes(size_t count, uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<uint8_t> bytes(count);
  // Only the low byte of each 32-bit draw is used, and the same seed always gives the same bytes.
  for (auto& b : bytes) b = static_cast<uint8_t>(random());
  return bytes;
}

// --- EventTrace ---

bool EventTrace::Record(std::string line) {
  // The line is stored first, so onLine sees it already in lines. An empty cancelAt never matches,
  // so it never cancels.
  lines.push_back(line);
  if (onLine) onLine(line);
  return !cancelAt.empty() && line == cancelAt;
}

void EventTrace::Attach(TZFBaseArchiver& archiver) {
  // All eight event names are listed, so this overload assigns every handler.
  Attach(archiver, {"overall", "file", "confirm", "extract", "overwrite", "password", "diskfull", "failure"});
}

void EventTrace::Attach(TZFBaseArchiver& archiver, const std::vector<std::string>& events) {
  // The names are compared by content, and events not listed keep whatever handler the archiver
  // already has.
  auto wanted = [&](const char* name) { return std::find(events.begin(), events.end(), name) != events.end(); };
  if (wanted("overall")) {
    archiver.OnOverallProgress = [this](TZFBaseArchiver&, double progress, TZFProcessOperation,
                                        TZFProgressPhase phase, bool& cancel) {
      // A match cancels through the handler's own cancel argument.
      if (Record(std::string("overall ") + PhaseName(phase) + " " + Number(progress))) cancel = true;
    };
  }
  if (wanted("file")) {
    archiver.OnFileProgress = [this](TZFBaseArchiver&, const std::u16string& name, double progress,
                                     TZFProcessOperation, TZFProgressPhase phase, bool& cancel) {
      if (Record(std::string("file ") + PhaseName(phase) + " " + Narrow(name) + " " + Number(progress))) {
        cancel = true;
      }
    };
  }
  if (wanted("confirm")) {
    archiver.OnConfirmProcessFile = [this](TZFBaseArchiver& sender, const std::u16string& name,
                                           TZFProcessOperation, bool& confirm) {
      // The confirm and extract events have no cancel argument, so a match sets the sender's
      // CancelFlag instead.
      if (Record("confirm " + Narrow(name))) sender.CancelFlag = true;
    };
  }
  if (wanted("extract")) {
    archiver.OnExtractFile = [this](TZFBaseArchiver& sender, std::u16string& name, uint32_t& attributes,
                                    const std::string&) {
      char hex[16];
      std::snprintf(hex, sizeof hex, "%x", attributes);
      if (Record("extract " + Narrow(name) + " " + hex)) sender.CancelFlag = true;
    };
  }
  if (wanted("overwrite")) {
    archiver.OnConfirmOverwrite = [this](TZFBaseArchiver&, const std::u16string& source, std::u16string&,
                                         bool& confirm) { confirm = Record("overwrite " + Narrow(source)) || confirm; };
  }
  if (wanted("password")) {
    archiver.OnPassword = [this](TZFBaseArchiver&, const std::u16string& name, std::string& password, bool& skip) {
      Record("password " + Narrow(name));
      // With an empty queue, the password and skip keep the values the component passed in.
      if (passwords.empty()) return;
      const std::optional<std::string> answer = passwords.front();
      passwords.pop_front();
      // An empty optional skips the file instead of giving a password.
      if (answer) {
        password = *answer;
      } else {
        skip = true;
      }
    };
  }
  if (wanted("diskfull")) {
    archiver.OnDiskFull = [this](TZFBaseArchiver&, int32_t volume, const std::u16string& file, bool& cancel) {
      if (Record("diskfull " + std::to_string(volume))) cancel = true;
    };
  }
  if (wanted("failure")) {
    archiver.OnProcessFileFailure = [this](TZFBaseArchiver&, const std::u16string& name, TZFProcessOperation,
                                           int32_t native, int32_t, const std::u16string&, TZFAction& action) {
      Record("failure " + Narrow(name) + " " + std::to_string(native));
      // The same action answers every failure, whatever the native error.
      action = failureAction;
    };
  }
}

std::vector<std::string> EventTrace::Starting(const std::string& prefix) const {
  std::vector<std::string> found;
  for (const std::string& line : lines) {
    // rfind at position 0 tests for a prefix, so an empty prefix matches every line.
    if (line.rfind(prefix, 0) == 0) found.push_back(line);
  }
  return found;
}

// --- ExtractTest ---

ExtractTest::ExtractTest() {
  // The prompts are set before any Open, so default questions go to AnsweringPrompts and are
  // counted.
  zip.Prompts = &prompts;
  zip.BaseDir = out.Path();
}

void ExtractTest::Open(const ZipArchiveSpec& spec) { OpenBytes(test::BuildZip(spec).bytes); }

void ExtractTest::OpenBytes(const std::vector<uint8_t>& bytes) {
  // The file is always named archive.zip and is rewritten on each call, so a test can open several
  // archives in turn.
  dir.Write("archive.zip", bytes);
  zip.FileName = dir.Path("archive.zip");
  zip.Open();
}

void ExtractTest::ExtractAll() { ExtractEntries(zip, u"*.*", 10431, u""); }

std::vector<std::string> ExtractTest::FilesInDestination() const { return testing::FilesUnder(out.native()); }

}  // namespace tolmera::engine::extract_test
