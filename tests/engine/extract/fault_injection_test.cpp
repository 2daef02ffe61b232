// File calls that fail, one at a time: for each kind of call the platform
// makes (open, create, read, write, a short write, rename, setting a time or
// attributes, making a folder), an extraction with a replacement is run
// once for every N with the Nth call of that kind failing. After each run:
// a failure was said (event or exception) unless every entry is whole, each
// entry is whole or absent, the file being replaced is either the old or the
// new one, and no spare file is left.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/extract/extract_entries.h"
#include "platform/file_faults.h"
#include "tests/engine/extract/extract_test_support.h"

namespace tolmera::engine::extract_test {
namespace {

using test::Bytes;

struct Injection {
  platform::FileCall call;
  platform::FileFault fault;
  int failAt;  // 1-based count of calls of that kind
  int seen;
};
Injection injection;

platform::FileFault InjectFault(platform::FileCall call) {
  if (call != injection.call) return platform::FileFault::kNone;
  return ++injection.seen == injection.failAt ? injection.fault : platform::FileFault::kNone;
}

// Removes the hook whatever way the test ends.
struct HookInstalled {
  HookInstalled() { platform::SetFileFaultHook(InjectFault); }
  ~HookInstalled() { platform::SetFileFaultHook(nullptr); }
};

struct Walk {
  const char* name;
  platform::FileCall call;
  platform::FileFault fault;
};

const Walk kWalks[] = {
    {"Open", platform::FileCall::kOpen, platform::FileFault::kFail},
    {"Create", platform::FileCall::kCreate, platform::FileFault::kFail},
    {"Read", platform::FileCall::kRead, platform::FileFault::kFail},
    {"ShortRead", platform::FileCall::kRead, platform::FileFault::kShort},
    {"Write", platform::FileCall::kWrite, platform::FileFault::kFail},
    {"ShortWrite", platform::FileCall::kWrite, platform::FileFault::kShort},
    {"Rename", platform::FileCall::kRename, platform::FileFault::kFail},
    {"SetTime", platform::FileCall::kSetTime, platform::FileFault::kFail},
    {"SetAttributes", platform::FileCall::kSetAttributes, platform::FileFault::kFail},
    {"MakeFolder", platform::FileCall::kMakeFolder, platform::FileFault::kFail},
};

class FaultWalk : public ExtractTest, public ::testing::WithParamInterface<Walk> {};

TEST_P(FaultWalk, EveryEntryWholeOrAbsentAndNothingLost) {
  const Walk& walk = GetParam();
  const std::vector<uint8_t> replaced = NoiseBytes(150000, 1);
  const std::vector<uint8_t> inFolder = Bytes("in a new folder");
  const std::vector<uint8_t> large = NoiseBytes(1500000, 2);
  const std::map<std::string, std::vector<uint8_t>> expected = {
      {"keep.txt", replaced}, {"dir/new.txt", inFolder}, {"large.bin", large}};
  Open({.entries = {DeflatedEntry("keep.txt", replaced), StoredEntry("dir/new.txt", inFolder),
                    DeflatedEntry("large.bin", large)}});
  zip.Close();

  int fired = 0;  // runs in which the fault came
  for (int n = 1;; ++n) {
    SCOPED_TRACE("call " + std::to_string(n));
    std::filesystem::remove_all(out.native());
    std::filesystem::create_directories(out.native());
    out.Write("keep.txt", Bytes("the old file"));
    EventTrace trace;
    trace.Attach(zip, {"failure"});
    bool raised = false;
    injection = {walk.call, walk.fault, n, 0};
    {
      HookInstalled hook;
      try {
        zip.Open();
        ExtractAll();
      } catch (const tolmera::Exception&) {
        raised = true;
      }
    }
    const bool came = injection.seen >= n;
    fired += came ? 1 : 0;
    zip.Close();

    bool allWhole = true;
    for (const auto& [name, bytes] : expected) {
      if (!out.Exists(name)) {
        EXPECT_NE(name, "keep.txt") << "the old file was lost";
        allWhole = false;
        continue;
      }
      const std::vector<uint8_t> found = Destination(name);
      if (name == "keep.txt" && found == Bytes("the old file")) {
        allWhole = false;
        continue;
      }
      EXPECT_TRUE(found == bytes) << name << " is there but not whole (" << found.size() << " bytes)";
    }
    EXPECT_TRUE(allWhole || raised || !trace.lines.empty()) << "entries missing without a word";
    for (const std::string& name : FilesInDestination()) EXPECT_EQ(name.find(".~tz"), std::string::npos) << name;
    if (!came || ::testing::Test::HasFailure()) break;
  }
  EXPECT_GT(fired, 0) << "the extraction makes no call of this kind";
}

INSTANTIATE_TEST_SUITE_P(Calls, FaultWalk, ::testing::ValuesIn(kWalks),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tolmera::engine::extract_test
