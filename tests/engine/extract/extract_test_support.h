// Helpers of the extraction tests: encrypted entries for the test writer,
// an archive opened on a component with a destination folder, answers to
// the default questions, and a trace of every event of a run.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/component/prompts.h"
#include "engine/component/zip_archiver.h"
#include "tests/support/temp_dir.h"
#include "tests/support/zip_writer.h"

namespace tolmera::engine::extract_test {

using test::ZipArchiveSpec;
using test::ZipEntrySpec;

// Entries of each kind. The AES ones carry method 99 and the 0x9901 block in
// both headers; the traditional ones a header whose check byte suits their
// flags (the time's high byte with a descriptor, the CRC's top byte without).
ZipEntrySpec StoredEntry(std::string name, std::vector<uint8_t> data);
ZipEntrySpec DeflatedEntry(std::string name, std::vector<uint8_t> data);
ZipEntrySpec FolderEntry(std::string name);
ZipEntrySpec TraditionalEntry(std::string name, std::vector<uint8_t> data, const std::string& password,
                              bool deflate, bool descriptor = false);
ZipEntrySpec AesEntry(std::string name, std::vector<uint8_t> data, const std::string& password, int bits,
                      bool deflate);

// An AES entry's data area for `payload`: salt, verifier, ciphertext, code.
std::vector<uint8_t> AesEncrypt(std::span<const uint8_t> payload, const std::string& password, int bits,
                                uint16_t method);
// Raw deflate data made of stored blocks only (level 0): a byte flipped in
// it still inflates, to the wrong bytes.
std::vector<uint8_t> DeflateWithoutCompression(std::span<const uint8_t> data);
// Deterministic bytes that do not compress.
std::vector<uint8_t> NoiseBytes(size_t count, uint32_t seed = 7);

// The default questions' answers, as each test sets them; every question
// asked is counted.
class AnsweringPrompts : public TZFSafePrompts {
 public:
  int asked = 0;
  TZFOverwriteAnswer overwrite = oaNo;
  std::optional<std::string> password;  // empty: Cancel
  TZFAction failure = fxaIgnore;

  TZFOverwriteAnswer ConfirmOverwrite(const std::u16string&, const std::u16string&, const std::u16string&) override {
    ++asked;
    return overwrite;
  }
  bool AskPassword(const std::u16string&, const std::u16string&, std::string& typed) override {
    ++asked;
    if (!password) return false;
    typed = *password;
    return true;
  }
  TZFAction AskFailureAction(const std::u16string&, bool) override {
    ++asked;
    return failure;
  }
};

// Every event of a run as one line of text:
//   "overall <phase> <progress>", "confirm <name>", "file <phase> <name> <progress>",
//   "extract <name> <attributes hex>", "overwrite <source>", "password <name>",
//   "diskfull <volume file name>", "failure <name> <native>"
// (phases start, process, end; progress as %g). Answers stay at their
// defaults unless a hook says otherwise. Only the events a test asks for are
// assigned, so unassigned ones keep the component's defaults.
class EventTrace {
 public:
  std::vector<std::string> lines;
  // The run's CancelFlag is set to True when this exact line is recorded.
  std::string cancelAt;
  // Answers of the password event in turn: a password, or empty for SkipFile.
  // With none left, the event leaves its answers alone.
  std::deque<std::optional<std::string>> passwords;
  TZFAction failureAction = fxaIgnore;
  std::function<void(const std::string& line)> onLine;  // runs after each line is recorded

  // Assigns all the events.
  void Attach(TZFBaseArchiver& archiver);
  // Only the listed events (names as in the lines: "overall", "file", ...).
  void Attach(TZFBaseArchiver& archiver, const std::vector<std::string>& events);

  // The lines that start with `prefix`.
  std::vector<std::string> Starting(const std::string& prefix) const;

 private:
  bool Record(std::string line);
};

// A component with an archive file and an empty destination folder
// (BaseDir), both in fresh temporary folders.
class ExtractTest : public ::testing::Test {
 protected:
  ExtractTest();
  void Open(const ZipArchiveSpec& spec);
  void OpenBytes(const std::vector<uint8_t>& bytes);
  // ExtractEntries with the wizard's arguments.
  void ExtractAll();
  // The destination's files (not folders), relative, "/" separators, sorted.
  std::vector<std::string> FilesInDestination() const;
  std::vector<uint8_t> Destination(const std::string& name) const { return out.Read(name); }

  testing::TempDir dir;  // the archive
  testing::TempDir out;  // the destination
  AnsweringPrompts prompts;
  TZipArchiver zip{u"ZipArchiver1"};
};

// The UTF-8 text of UTF-16 `text` (readable failures).
std::string Narrow(const std::u16string& text);

}  // namespace tolmera::engine::extract_test
