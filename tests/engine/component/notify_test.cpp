// The notification operations: the value each answer holds before a handler
// runs, what a handler's answer does, and the defaults without a handler,
// asked through a recording prompts object or answered safely without one.
#include <gtest/gtest.h>

#include "engine/component/zip_archiver.h"
#include "tests/engine/component/component_test_support.h"

namespace tolmera::engine {
namespace {

using component_test::RecordingPrompts;

// Every test's archiver asks through the recording prompts, so Asked shows whether a question
// would have reached the user.
class Notify : public ::testing::Test {
 protected:
  Notify() { zip.Prompts = &prompts; }
  TZipArchiver zip{u"ZipArchiver1"};
  RecordingPrompts prompts;
};

// Without a progress handler, cancel is cleared; with one, the caller's value reaches the handler
// and comes back as the handler left it.
TEST_F(Notify, ProgressWithoutAHandlerClearsCancelWithOneLeavesItToTheHandler) {
  bool cancel = true;
  zip.NotifyOverallProgress(50, poExtract, ppProcess, cancel);
  EXPECT_FALSE(cancel);
  cancel = true;
  zip.NotifyFileProgress(u"a", 50, poExtract, ppProcess, cancel);
  EXPECT_FALSE(cancel);

  bool seen = false;
  zip.OnFileProgress = [&](TZFBaseArchiver& sender, const std::u16string& name, double progress,
                           TZFProcessOperation op, TZFProgressPhase phase, bool& c) {
    EXPECT_EQ(&sender, &zip);
    EXPECT_EQ(name, u"dir\\a");
    EXPECT_EQ(op, poExtract);
    EXPECT_EQ(phase, ppEnd);
    seen = c;  // the caller's value comes in
  };
  cancel = true;
  zip.NotifyFileProgress(u"dir\\a", 100, poExtract, ppEnd, cancel);
  EXPECT_TRUE(seen);
  EXPECT_TRUE(cancel);
  // The handler path asks the prompts nothing.
  EXPECT_TRUE(prompts.Asked.empty());
}

// confirm is set to true before any handler runs, so a handler that flips it yields false.
TEST_F(Notify, ConfirmProcessFileStartsTrue) {
  bool confirm = false;
  zip.NotifyConfirmProcessFile(u"a", poExtract, confirm);
  EXPECT_TRUE(confirm);
  zip.OnConfirmProcessFile = [](TZFBaseArchiver&, const std::u16string&, TZFProcessOperation, bool& c) { c = !c; };
  zip.NotifyConfirmProcessFile(u"a", poExtract, confirm);
  EXPECT_FALSE(confirm);
}

// With an overwrite handler, confirm is false before the handler runs: left alone it means the
// existing file stays, while the handler's change to dest is kept. No question is asked.
TEST_F(Notify, OverwriteHandlerLeavingConfirmAloneKeepsTheFile) {
  zip.OnConfirmOverwrite = [](TZFBaseArchiver&, const std::u16string&, std::u16string& dest, bool&) {
    dest += u".new";
  };
  bool confirm = true;
  std::u16string dest = u"C:\\out\\a.txt";
  zip.NotifyConfirmOverwrite(u"a.txt", dest, confirm);
  EXPECT_FALSE(confirm);
  EXPECT_EQ(dest, u"C:\\out\\a.txt.new");
  EXPECT_TRUE(prompts.Asked.empty());
}

// Only the ToAll answers change the overwrite mode lastingly; Yes, No and a closed dialog keep
// omPrompt, and closing counts as no.
TEST_F(Notify, OverwriteQuestionAnswersAndTheirLastingModeChanges) {
  struct Case {
    TZFOverwriteAnswer answer;
    bool confirm;
    TZFOverwriteMode mode;
  };
  for (const Case& c : {Case{oaYes, true, omPrompt}, {oaNo, false, omPrompt}, {oaNoToAll, false, omNever},
                        {oaYesToAll, true, omAlways}, {oaClosed, false, omPrompt}}) {
    // Reset each round, since a ToAll answer from the previous case would otherwise stop the
    // question being asked.
    zip.Options.OverwriteMode = omPrompt;
    prompts.Asked.clear();
    prompts.OverwriteAnswer = [&] { return c.answer; };
    // Starting from the opposite value proves that the notification itself sets confirm.
    bool confirm = !c.confirm;
    std::u16string dest = u"C:\\out\\a.txt";
    zip.NotifyConfirmOverwrite(u"dir\\a.txt", dest, confirm);
    EXPECT_EQ(confirm, c.confirm) << "answer " << int(c.answer);
    EXPECT_EQ(zip.Options.OverwriteMode, c.mode) << "answer " << int(c.answer);
    ASSERT_EQ(prompts.Asked.size(), 1u);
    // The question names the destination first, then the entry.
    EXPECT_EQ(prompts.Asked[0], u"Overwrite file \"C:\\out\\a.txt\" with \"dir\\a.txt\"");
  }
}

// The dialog's field starts empty, not with the stored password; OK stores the typed text and
// clears skip, Cancel sets skip and leaves the stored password alone.
TEST_F(Notify, PasswordDialogOkStoresTheTextCancelSkips) {
  zip.SetPassword("old");
  prompts.PasswordAnswer = [](std::string& typed) {
    EXPECT_EQ(typed, "") << "the edit field starts empty";
    typed = "secret";
    return true;
  };
  bool skip = true;
  zip.NotifyPassword(u"dir/a.txt", zip.PasswordStorage(), skip);
  EXPECT_FALSE(skip);
  EXPECT_EQ(zip.Password(), "secret");
  EXPECT_EQ(prompts.Asked.back(), u"Password for \"dir/a.txt\"");

  prompts.PasswordAnswer = [](std::string& typed) {
    typed = "ignored";
    return false;
  };
  zip.NotifyPassword(u"dir/a.txt", zip.PasswordStorage(), skip);
  EXPECT_TRUE(skip);
  EXPECT_EQ(zip.Password(), "secret");
}

// A password handler receives the current password and skip already cleared; whatever it writes
// becomes the stored password, and no dialog appears.
TEST_F(Notify, PasswordHandlerSeesTheCurrentPasswordAndNoSkip) {
  zip.SetPassword("current");
  zip.OnPassword = [](TZFBaseArchiver&, const std::u16string&, std::string& password, bool& skip) {
    EXPECT_EQ(password, "current");
    EXPECT_FALSE(skip);
    password = "next";
  };
  bool skip = true;
  zip.NotifyPassword(u"a", zip.PasswordStorage(), skip);
  EXPECT_EQ(zip.Password(), "next");
  EXPECT_FALSE(skip);
  EXPECT_TRUE(prompts.Asked.empty());
}

// Native 45 aborts without a question; 61 asks with no Retry, and any answer but Ignore aborts; 19
// and 8 offer Retry and append the disk-full sentence to the message.
TEST_F(Notify, FailureQuestionByNativeError) {
  struct Case {
    int32_t native;
    TZFAction answer;
    TZFAction action;
    const char16_t* asked;  // null: no question
    bool offerRetry;
  };
  const Case cases[] = {
      {45, fxaIgnore, fxaAbort, nullptr, false},
      {61, fxaIgnore, fxaIgnore, u"msg", false},
      {61, fxaRetry, fxaAbort, u"msg", false},  // no Retry button: anything else aborts
      {19, fxaRetry, fxaRetry, u"msg. File processing error, possibly disk is full", true},
      {8, fxaIgnore, fxaIgnore, u"msg. File processing error, possibly disk is full", true},
      {8, fxaAbort, fxaAbort, u"msg. File processing error, possibly disk is full", true},
  };
  for (const Case& c : cases) {
    prompts.Asked.clear();
    bool offered = false;
    prompts.FailureAnswer = [&](bool offerRetry) {
      offered = offerRetry;
      return c.answer;
    };
    // Preset to fxaRetry so each case must show the notification setting the action.
    TZFAction action = fxaRetry;
    zip.NotifyProcessFileFailure(u"a", poExtract, c.native, 0, u"msg", action);
    EXPECT_EQ(action, c.action) << "native " << c.native;
    if (c.asked == nullptr) {
      EXPECT_TRUE(prompts.Asked.empty()) << "native " << c.native;
    } else {
      ASSERT_EQ(prompts.Asked.size(), 1u) << "native " << c.native;
      EXPECT_EQ(prompts.Asked[0], c.asked);
      EXPECT_EQ(offered, c.offerRetry) << "native " << c.native;
    }
  }
}

// The handler finds the action preset to fxaIgnore, and leaving it alone keeps that.
TEST_F(Notify, FailureHandlerSeesIgnore) {
  zip.OnProcessFileFailure = [](TZFBaseArchiver&, const std::u16string&, TZFProcessOperation, int32_t native,
                                int32_t code, const std::u16string&, TZFAction& action) {
    EXPECT_EQ(action, fxaIgnore);
    EXPECT_EQ(native, 19);
    EXPECT_EQ(code, 9);
  };
  TZFAction action = fxaAbort;
  zip.NotifyProcessFileFailure(u"a", poExtract, 19, 9, u"m", action);
  EXPECT_EQ(action, fxaIgnore);
}

// Outside spanning mode a full disk cancels without asking. While spanning, a yes answer clears
// cancel, and only the message's start is compared because the available space varies. A handler
// finds cancel cleared beforehand.
TEST_F(Notify, DiskFullAsksOnlyWhenSpanning) {
  bool cancel = false;
  zip.NotifyDiskFull(0, u"C:\\a.zip", cancel);
  EXPECT_TRUE(cancel);
  EXPECT_TRUE(prompts.Asked.empty());

  zip.SetSpanningMode(smSpanning);
  zip.SpanningOptions.VolumeSize = vs1_44MB;
  prompts.DiskFullAnswer = [] { return true; };
  zip.NotifyDiskFull(0, u"C:\\a.zip", cancel);
  EXPECT_FALSE(cancel);
  ASSERT_EQ(prompts.Asked.size(), 1u);
  EXPECT_EQ(prompts.Asked[0].rfind(u"Disk is full. Required free space: 1457664 bytes, but available only: ", 0), 0u);

  zip.OnDiskFull = [](TZFBaseArchiver&, int32_t, const std::u16string&, bool& c) { EXPECT_FALSE(c); };
  cancel = true;
  zip.NotifyDiskFull(0, u"C:\\a.zip", cancel);
  EXPECT_FALSE(cancel);
}

// With no Prompts object every question gets its safe answer: keep the file without touching the
// mode, skip the password, abort on failure, cancel on a full disk or a volume request.
TEST(NotifyWithoutPrompts, SafeAnswersKeepSkipAndAbort) {
  TZipArchiver zip;
  zip.Options.OverwriteMode = omPrompt;
  bool confirm = true;
  std::u16string dest = u"x";
  zip.NotifyConfirmOverwrite(u"x", dest, confirm);
  EXPECT_FALSE(confirm);
  EXPECT_EQ(zip.Options.OverwriteMode, omPrompt);

  bool skip = false;
  zip.NotifyPassword(u"x", zip.PasswordStorage(), skip);
  EXPECT_TRUE(skip);

  TZFAction action = fxaIgnore;
  zip.NotifyProcessFileFailure(u"x", poExtract, 8, 4, u"m", action);
  EXPECT_EQ(action, fxaAbort);

  zip.SetSpanningMode(smSpanning);
  bool cancel = false;
  zip.NotifyDiskFull(0, u"x", cancel);
  EXPECT_TRUE(cancel);
  cancel = false;
  std::u16string volume = u"x";
  zip.NotifyRequestFirstVolume(volume, cancel);
  EXPECT_TRUE(cancel);
}

}  // namespace
}  // namespace tolmera::engine
