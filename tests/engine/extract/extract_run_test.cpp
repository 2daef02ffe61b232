// The run over the marked entries: the order of its events, cancelling at
// each place a cancel is read, and the answers to a failed entry.
#include <gtest/gtest.h>

#include "engine/errors/ezf_exception.h"
#include "engine/extract/extract_entries.h"
#include "platform/errors.h"
#include "platform/file_size_limit.h"
#include "tests/engine/extract/extract_test_support.h"

namespace tolmera::engine::extract_test {
namespace {

using test::Bytes;
using Lines = std::vector<std::string>;

class ExtractRunTest : public ExtractTest {
 protected:
  // A folder entry after a file inside it, a stored and a deflated file.
  void OpenSmallArchive() {
    Open({.entries = {StoredEntry("d/a.txt", Bytes("0123456789")), FolderEntry("d/"),
                      DeflatedEntry("b.txt", Bytes("bbbbbbbbbbbbbbbbbbbb"))}});
  }
  EventTrace trace;
};

TEST_F(ExtractRunTest, EventsOfASmallRunInOrder) {
  OpenSmallArchive();
  trace.Attach(zip);
  ExtractAll();
  EXPECT_EQ(trace.lines, (Lines{
                             "overall start 0",
                             "confirm d\\a.txt",
                             "file start d\\a.txt 0",
                             "extract d\\a.txt 20",
                             "file process d\\a.txt 100",
                             "overall process 33.3333",
                             "file end d\\a.txt 100",
                             "confirm d\\",
                             "file start d\\ 0",
                             "extract d\\ 10",
                             "file end d\\ 100",
                             "confirm b.txt",
                             "file start b.txt 0",
                             "extract b.txt 20",
                             "file process b.txt 0",
                             "overall process 66.6667",
                             "file end b.txt 100",
                             "overall end 100",
                         }));
  EXPECT_EQ(FilesInDestination(), (Lines{"b.txt", "d/a.txt"}));
  EXPECT_EQ(zip.FilesTotal, 3);
  EXPECT_EQ(zip.FilesDone, 3);
}

TEST_F(ExtractRunTest, OverwriteAndPasswordEventsTakeTheirPlaces) {
  Open({.entries = {TraditionalEntry("p.txt", Bytes("secret text"), "pw", false)}});
  out.Write("p.txt", Bytes("old"));
  zip.Options.OverwriteMode = omPrompt;
  trace.passwords = {"pw"};
  trace.cancelAt = "overwrite p.txt";  // the overwrite hook answers True on its own line
  trace.Attach(zip, {"overall", "file", "extract", "overwrite", "password"});
  ExtractAll();
  EXPECT_EQ(trace.lines, (Lines{"overall start 0", "file start p.txt 0", "extract p.txt 20", "overwrite p.txt",
                                "password p.txt", "file process p.txt 100", "overall process 100",
                                "file end p.txt 100", "overall end 100"}));
  EXPECT_EQ(Destination("p.txt"), Bytes("secret text"));
}

TEST_F(ExtractRunTest, OnlyFolderEntriesGiveNoProgressBetweenStartAndEnd) {
  Open({.entries = {FolderEntry("x/"), FolderEntry("x/y/")}});
  trace.Attach(zip, {"overall"});
  ExtractAll();
  EXPECT_EQ(trace.lines, (Lines{"overall start 0", "overall end 100"}));
  EXPECT_TRUE(std::filesystem::is_directory(out.native() / "x" / "y"));
  EXPECT_EQ(zip.FilesDone, 2);
}

TEST_F(ExtractRunTest, RefusedConfirmationSkipsTheEntryUncounted) {
  OpenSmallArchive();
  zip.OnConfirmProcessFile = [](TZFBaseArchiver&, const std::u16string& name, TZFProcessOperation, bool& confirm) {
    confirm = name != u"b.txt";
  };
  trace.Attach(zip, {"file"});
  ExtractAll();
  EXPECT_EQ(FilesInDestination(), Lines{"d/a.txt"});
  EXPECT_TRUE(trace.Starting("file start b.txt").empty());
  EXPECT_EQ(zip.FilesDone, 2);
}

TEST_F(ExtractRunTest, TestingDecodesEveryEntryAndWritesNothing) {
  Open({.entries = {StoredEntry("d/a.txt", Bytes("a")), FolderEntry("d/"),
                    {.name = "b.txt", .data = Bytes("b"), .crc32 = 7}, DeflatedEntry("c.txt", Bytes("ccc"))}});
  TZFProcessOperation seen = poExtract;
  zip.OnConfirmProcessFile = [&seen](TZFBaseArchiver&, const std::u16string&, TZFProcessOperation operation,
                                     bool&) { seen = operation; };
  trace.Attach(zip, {"failure", "extract"});
  TestEntries(zip, u"*.*", 10431, u"");
  EXPECT_EQ(trace.lines, Lines{"failure b.txt 8"});
  EXPECT_EQ(seen, poTest);
  EXPECT_TRUE(std::filesystem::is_empty(out.native()));
  EXPECT_EQ(zip.FilesDone, 3);
}

TEST_F(ExtractRunTest, NoArchiveOpenIsNative13) {
  try {
    ExtractAll();
    FAIL() << "no error";
  } catch (const EZFException& error) {
    EXPECT_EQ(error.NativeError, 13);
  }
}

// --- Cancelling ---

struct CancelCase {
  const char* name;
  std::string cancelAt;     // the trace line whose handler sets Cancel
  Lines events;             // the events assigned
  Lines files;              // what the destination holds afterwards
  bool closingEvent;        // the run's closing overall progress came
  int32_t filesDone;
};

const CancelCase kCancelCases[] = {
    {"AtOverallStart", "overall start 0", {"overall", "file"}, {}, false, 0},
    {"AtFileStartOfSecondEntry", "file start b.txt 0", {"overall", "file"}, {"a.txt"}, true, 1},
    {"AtFileProcess", "file process b.txt 0", {"overall", "file"}, {"a.txt"}, true, 1},
    {"AtOverallProcess", "overall process 33.3333", {"overall", "file"}, {}, true, 0},
    {"AtFileEndKeepsTheFileUncounted", "file end b.txt 100", {"overall", "file"}, {"a.txt", "b.txt"}, true, 1},
    {"AtDiskFull", "diskfull 0", {"overall", "file", "diskfull"}, {"a.txt"}, true, 1},
};

class CancelCases : public ExtractRunTest, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(CancelCases, RunStopsThere) {
  const CancelCase& c = GetParam();
  Open({.entries = {StoredEntry("a.txt", Bytes("aaaa")), DeflatedEntry("b.txt", Bytes("bbbbbbbb")),
                    StoredEntry("c.txt", Bytes("cccc"))}});
  trace.cancelAt = c.cancelAt;
  trace.Attach(zip, c.events);
  std::unique_ptr<platform::ScopedFileSizeLimit> limit;
  if (c.cancelAt == "diskfull 0") {
    // b.txt is the first file that reaches past the limit.
    out.Write("filler", {});
    zip.OnExtractFile = [&limit](TZFBaseArchiver&, std::u16string& name, uint32_t&, const std::string&) {
      if (name == u"b.txt") limit = std::make_unique<platform::ScopedFileSizeLimit>(4);
    };
  }
  ExtractAll();
  limit.reset();
  if (c.cancelAt == "diskfull 0" && trace.Starting("diskfull").empty()) GTEST_SKIP() << "no file size limit here";
  std::filesystem::remove(out.native() / "filler");
  EXPECT_EQ(FilesInDestination(), c.files);
  EXPECT_EQ(!trace.Starting("overall end").empty(), c.closingEvent);
  EXPECT_TRUE(trace.Starting("file start c.txt").empty()) << "no entry after the cancel";
  EXPECT_EQ(zip.FilesDone, c.filesDone);
  EXPECT_TRUE(zip.CancelFlag);
}

INSTANTIATE_TEST_SUITE_P(Places, CancelCases, ::testing::ValuesIn(kCancelCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ExtractRunTest, CancelDuringDecodingClearedByTheNextFileProgressFailsTheEntry) {
  // OnOverallProgress assigned, OnFileProgress not: the file progress of the
  // next chunk clears the cancel, and the chunk that was cut short makes the
  // entry fail its checks.
  Open({.entries = {StoredEntry("big", NoiseBytes(2500000))}});
  bool once = true;
  zip.OnOverallProgress = [&once](TZFBaseArchiver&, double, TZFProcessOperation, TZFProgressPhase phase,
                                  bool& cancel) {
    if (phase == ppProcess && once) cancel = true, once = false;
  };
  trace.Attach(zip, {"failure"});
  ExtractAll();
  EXPECT_EQ(trace.lines, Lines{"failure big 8"});
  EXPECT_TRUE(FilesInDestination().empty());
}

// --- Failures ---

TEST_F(ExtractRunTest, FailureAnswers) {
  struct Case {
    TZFAction answer;
    Lines files;
    size_t failures;
  };
  for (const Case& c : {Case{fxaIgnore, {"a.txt", "c.txt"}, 1}, Case{fxaAbort, {"a.txt"}, 1}}) {
    Open({.entries = {StoredEntry("a.txt", Bytes("a")), StoredEntry("b.txt", Bytes("b")),
                      StoredEntry("c.txt", Bytes("c"))}});
    zip.Close();
    OpenBytes(test::MessWith(test::BuildZip({.entries = {StoredEntry("a.txt", Bytes("a")),
                                                         {.name = "b.txt", .data = Bytes("b"), .crc32 = 7},
                                                         StoredEntry("c.txt", Bytes("c"))}})
                                 .bytes,
                             [](auto&) {}));
    EventTrace failures;
    failures.failureAction = c.answer;
    failures.Attach(zip, {"failure", "overall"});
    ExtractAll();
    EXPECT_EQ(FilesInDestination(), c.files);
    EXPECT_EQ(failures.Starting("failure"), Lines(c.failures, "failure b.txt 8"));
    EXPECT_EQ(failures.Starting("overall end").size(), 1u) << "a failure ends the run normally";
    zip.Close();
    std::filesystem::remove_all(out.native());
    std::filesystem::create_directories(out.native());
  }
}

TEST_F(ExtractRunTest, RetryStartsTheEntryAgainFromConfirmation) {
  Open({.entries = {{.name = "b.txt", .data = Bytes("b"), .crc32 = 7}}});
  int attempts = 0;
  trace.onLine = [&](const std::string& line) {
    if (line.rfind("failure", 0) == 0) trace.failureAction = ++attempts < 3 ? fxaRetry : fxaIgnore;
  };
  trace.failureAction = fxaRetry;
  trace.Attach(zip, {"confirm", "failure"});
  ExtractAll();
  EXPECT_EQ(trace.lines, (Lines{"confirm b.txt", "failure b.txt 8", "confirm b.txt", "failure b.txt 8",
                                "confirm b.txt", "failure b.txt 8"}));
  EXPECT_EQ(zip.FilesDone, 0);
}

TEST_F(ExtractRunTest, DefaultFailureQuestionAnswersTheRun) {
  Open({.entries = {{.name = "b.txt", .data = Bytes("b"), .crc32 = 7}, StoredEntry("c.txt", Bytes("c"))}});
  prompts.failure = fxaAbort;
  ExtractAll();
  EXPECT_EQ(prompts.asked, 1);
  EXPECT_TRUE(FilesInDestination().empty()) << "aborted before c.txt";
}

TEST_F(ExtractRunTest, OtherExceptionsLeaveTheRunAndDeleteTheNewFile) {
  Open({.entries = {StoredEntry("a.txt", NoiseBytes(100000)), StoredEntry("b.txt", Bytes("b"))}});
  zip.OnFileProgress = [](TZFBaseArchiver&, const std::u16string&, double, TZFProcessOperation,
                          TZFProgressPhase phase, bool&) {
    if (phase == ppProcess) throw std::runtime_error("handler failed");
  };
  trace.Attach(zip, {"overall", "failure"});
  EXPECT_THROW(ExtractAll(), std::runtime_error);
  EXPECT_TRUE(FilesInDestination().empty());
  EXPECT_EQ(trace.lines, Lines{"overall start 0"}) << "no failure event, no closing progress";
}

TEST_F(ExtractRunTest, HandlerRaisingEZFExceptionGoesToTheFailureEvent) {
  Open({.entries = {StoredEntry("a.txt", Bytes("a"))}});
  zip.OnExtractFile = [](TZFBaseArchiver& sender, std::u16string&, uint32_t&, const std::string&) {
    sender.RaiseError(61);
  };
  trace.Attach(zip, {"failure"});
  ExtractAll();
  EXPECT_EQ(trace.lines, Lines{"failure a.txt 61"});
}

}  // namespace
}  // namespace tolmera::engine::extract_test
