// Helpers of the component tests: a prompts object that records every
// question and answers as a test tells it, files in a temporary folder, the
// catalogue's names, and split sets cut from the test writer's archives.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/component/prompts.h"
#include "engine/component/zip_archiver.h"
#include "tests/support/temp_dir.h"
#include "tests/support/zip_writer.h"

namespace tolmera::engine::component_test {

// Records each question's text; answers through the hooks, or as
// TZFSafePrompts does when a hook is empty.
class RecordingPrompts : public TZFSafePrompts {
 public:
  std::vector<std::u16string> Asked;

  std::function<TZFOverwriteAnswer()> OverwriteAnswer;
  std::function<bool(std::string& password)> PasswordAnswer;
  std::function<bool()> DiskFullAnswer;
  std::function<TZFAction(bool offerRetry)> FailureAnswer;
  // One hook for the three disk requests: 1-based disk number, 0 for the
  // first disk's question, -1 for the last disk's.
  std::function<bool(int32_t disk)> DiskAnswer;

  TZFOverwriteAnswer ConfirmOverwrite(const std::u16string& message, const std::u16string& source,
                                      const std::u16string& dest) override {
    Asked.push_back(message);
    return OverwriteAnswer ? OverwriteAnswer() : TZFSafePrompts::ConfirmOverwrite(message, source, dest);
  }
  bool AskPassword(const std::u16string& caption, const std::u16string& fileName, std::string& password) override {
    Asked.push_back(caption);
    return PasswordAnswer ? PasswordAnswer(password) : false;
  }
  bool ConfirmDiskFull(const std::u16string& message, int64_t, int64_t) override {
    Asked.push_back(message);
    return DiskFullAnswer ? DiskFullAnswer() : false;
  }
  TZFAction AskFailureAction(const std::u16string& message, bool offerRetry) override {
    Asked.push_back(message);
    return FailureAnswer ? FailureAnswer(offerRetry) : fxaAbort;
  }
  bool ConfirmFirstVolume(const std::u16string& message) override { return Disk(message, 0); }
  bool ConfirmLastVolume(const std::u16string& message, const std::u16string&) override { return Disk(message, -1); }
  bool ConfirmMiddleVolume(const std::u16string& message, int32_t diskNumber) override {
    return Disk(message, diskNumber);
  }

 private:
  bool Disk(const std::u16string& message, int32_t disk) {
    Asked.push_back(message);
    return DiskAnswer ? DiskAnswer(disk) : false;
  }
};

// The catalogue's entry names, in catalogue order (UTF-8 for readable failures).
std::vector<std::string> EntryNames(TZFBaseArchiver& archiver);

// A small archive of the named stored entries, each holding its own name as data.
std::vector<uint8_t> ArchiveOf(const std::vector<std::string>& names);

// The volumes of a split set cut from `zip` at the file positions `cuts`
// (ascending): local-header offsets, start disks and the end record's
// directory disk, directory offset and number of this disk are rewritten to
// count per volume, as split archives do. The test writer's archive must have
// no prefix; cuts must not fall inside a central header or the end record.
std::vector<std::vector<uint8_t>> SplitIntoVolumes(const test::BuiltZip& zip, const std::vector<uint64_t>& cuts);

// Reads the stored data of catalogue entry `index` through the archive
// stream, switching to the entry's start volume first.
std::vector<uint8_t> ReadStoredEntry(TZFBaseArchiver& archiver, int32_t index);

// The native message of an EZFException thrown by `action`, or "no exception".
std::string ErrorOf(const std::function<void()>& action);

}  // namespace tolmera::engine::component_test
