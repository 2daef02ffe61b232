// The controller through a recording view: page rules, navigation, the run
// over real archives, and the event handlers.
#include <gtest/gtest.h>

#include <filesystem>

#include "recording_view.h"
#include "tests/support/temp_dir.h"
#include "platform/file_faults.h"
#include "tests/support/zip_writer.h"
#include "wizard/controller.h"

namespace tolmera::wizard {
namespace {

using testing::RecordingView;
using testing::TempDir;

// Each test gets fresh temporary folders: dir_ holds Setup.exe and dest_ is where the run
// extracts.
class ControllerTest : public ::testing::Test {
 protected:
  // ExePath and ContainerPath both name Setup.exe in dir_, so the file WriteArchive makes is the
  // archive the run reads.
  ControllerTest() {
    state_.ExePath = dir_.Path("Setup.exe");
    state_.ContainerPath = state_.ExePath;
    state_.ArchiveTitle = "Demo";
    view_.SetText(Control::EndDirEdit, dest_.Path());
    // The label texts hold placeholders that the controller replaces with ArchiveTitle, as
    // LabelsNameTheArchive checks.
    view_.SetText(Control::Label38, u"Пожалуйста, подождите, пока <ProductName>, установится на Ваш \r\nкомпьютер.");
    view_.SetText(Control::Label41, u"Программа <ArchiveName> \r\nустановлена на Ваш компьютер.");
    view_.SetText(Control::Label43, u"<Arhive Name>");
  }
  // Built lazily so a test can set up view_ and state_ first; construction already changes the
  // view, for example the label texts.
  TDlgMainController& Controller() {
    if (!controller_) controller_ = std::make_unique<TDlgMainController>(view_, state_);
    return *controller_;
  }
  void WriteArchive(const std::vector<test::ZipEntrySpec>& entries) {
    test::ZipArchiveSpec spec;
    spec.entries = entries;
    // The ZIP is written as Setup.exe, the container path.
    dir_.Write("Setup.exe", test::BuildZip(spec).bytes);
  }
  // From Welcome to the Installing page, then the run.
  void Install() {
    Controller();
    // Next leaves Welcome, RadioButton1 accepts the agreement, Next reaches Destination and the
    // third Next starts the run.
    view_.Click(Control::btnNext);
    view_.Click(Control::RadioButton1);
    view_.Click(Control::btnNext);
    view_.Click(Control::btnNext);
    // Firing the timer runs the whole extraction before returning, so tests check the results
    // right after Install.
    view_.FireTimer();
  }

  TempDir dir_;
  TempDir dest_;
  wizard::SharedState state_;
  RecordingView view_;
  std::unique_ptr<TDlgMainController> controller_;
};

// No deflate flag, so the entry is stored.
test::ZipEntrySpec Stored(std::string name, std::string text) {
  return {.name = std::move(name), .data = test::Bytes(text)};
}

// A stored entry under the traditional cipher with `password`.
test::ZipEntrySpec Encrypted(std::string name, std::string text, const std::string& password) {
  return test::TraditionalStoredEntry(std::move(name), test::Bytes(text), password);
}

TEST_F(ControllerTest, AgreementPageLetsOnlyAnAcceptingUserGoOn) {
  Controller();
  view_.Click(Control::btnNext);
  EXPECT_EQ(view_.ActivePage(), Page::Agreement);
  EXPECT_TRUE(view_.visible[Control::BtnBack]);
  EXPECT_FALSE(view_.enabled[Control::btnNext]) << "not accepted yet";
  view_.Click(Control::BtnBack);
  EXPECT_EQ(view_.ActivePage(), Page::Welcome);
  EXPECT_TRUE(view_.enabled[Control::btnNext]);
  EXPECT_FALSE(view_.visible[Control::BtnBack]);
  view_.Click(Control::btnNext);
  // Coming back to the agreement page disables Next again until the choice is applied.
  EXPECT_FALSE(view_.enabled[Control::btnNext]) << "disabled again on return";
  view_.Click(Control::RadioButton1);
  EXPECT_TRUE(view_.enabled[Control::btnNext]);
  view_.Click(Control::RadioButton2);
  EXPECT_FALSE(view_.enabled[Control::btnNext]);
  view_.Click(Control::RadioButton1);
  view_.Click(Control::BtnBack);
  view_.Click(Control::btnNext);
  EXPECT_TRUE(view_.enabled[Control::btnNext]) << "accepted stays accepted";
  view_.Click(Control::btnNext);
  EXPECT_EQ(view_.ActivePage(), Page::Destination);
  view_.Click(Control::BtnBack);
  EXPECT_EQ(view_.ActivePage(), Page::Agreement);
}

TEST_F(ControllerTest, NextOnDestinationStartsTheRunThroughTheTimer) {
  Controller();
  view_.Click(Control::btnNext);
  view_.Click(Control::RadioButton1);
  view_.Click(Control::btnNext);
  // Preset to 37 to show that starting the run resets the bar to 0.
  view_.progress = 37;
  view_.Click(Control::btnNext);
  EXPECT_EQ(view_.ActivePage(), Page::Installing);
  EXPECT_EQ(view_.progress, 0);
  EXPECT_TRUE(view_.timerEnabled);
  EXPECT_FALSE(view_.visible[Control::BtnBack]);
  EXPECT_FALSE(view_.visible[Control::btnNext]);
}

// The bar may round to 100 before the last file is whole: the Finish page
// comes only from the run's end.
TEST_F(ControllerTest, ProgressRoundsHalfToEvenAndNeverFinishesTheRun) {
  // Ties go to the even neighbour: 99.5 becomes 100, 98.5 becomes 98, 0.5 becomes 0.
  EXPECT_EQ(RoundHalfEven(99.5), 100);
  EXPECT_EQ(RoundHalfEven(98.5), 98);
  EXPECT_EQ(RoundHalfEven(0.5), 0);
  EXPECT_EQ(RoundHalfEven(1.5), 2);
  bool cancel = false;
  Controller().ShowPage(Page::Installing);
  // The bar reaches 100, yet the page stays Installing; each progress event calls ProcessMessages
  // once.
  Controller().ZipArchiver1OverallProgress(99.5, cancel);
  EXPECT_EQ(view_.progress, 100);
  EXPECT_EQ(view_.ActivePage(), Page::Installing);
  EXPECT_FALSE(cancel);
  EXPECT_EQ(view_.processMessagesCalls, 1);
}

// While the run goes on, every click but Cancel's changes nothing, whatever
// the bar shows; the Finish page comes once the last file is on disk.
TEST_F(ControllerTest, DuringTheRunOnlyCancelIsAnsweredAndFinishComesAfterTheLastFile) {
  std::vector<test::ZipEntrySpec> entries;
  // 300 entries give many progress events, so the click hook below runs many times.
  for (int i = 0; i < 300; ++i) entries.push_back(Stored("f" + std::to_string(i) + ".txt", "data " + std::to_string(i)));
  WriteArchive(entries);
  std::vector<Page> pagesDuringRun;
  // Each ProcessMessages call records the page and clicks Next, Done and Back, none of which may
  // change the page or close the window.
  view_.onProcessMessages = [&] {
    pagesDuringRun.push_back(view_.ActivePage());
    view_.Click(Control::btnNext);
    view_.Click(Control::btnDone);
    view_.Click(Control::BtnBack);
  };
  Install();
  // The count of Installing equals the list's size only when every recorded page was Installing.
  EXPECT_EQ(std::count(pagesDuringRun.begin(), pagesDuringRun.end(), Page::Installing),
            static_cast<ptrdiff_t>(pagesDuringRun.size()));
  EXPECT_EQ(view_.ActivePage(), Page::Finish);
  EXPECT_FALSE(view_.windowClosed) << "a click on Done during the run was taken";
  EXPECT_EQ(dest_.Read("f299.txt"), test::Bytes("data 299"));
}

TEST_F(ControllerTest, ADestinationThatCannotWorkIsSaidOnceAndThePageStays) {
  dest_.Write("file-in-the-way", test::Bytes("x"));
  // A folder cannot be made under an existing file.
  const std::u16string noFolder = dest_.Path("file-in-the-way") + u"\\sub";
  struct Case {
    std::u16string field, warning;
  };
  // An empty field, a file and a path under that file must each give exactly one warning.
  const Case cases[] = {
      {u"", kEmptyDestinationText},
      {dest_.Path("file-in-the-way"), NoAccessText(dest_.Path("file-in-the-way"))},
      {noFolder, NoAccessText(noFolder)},
  };
  Controller();
  view_.Click(Control::btnNext);
  view_.Click(Control::RadioButton1);
  view_.Click(Control::btnNext);
  for (const auto& c : cases) {
    // Cleared for each case, so "once" is checked case by case.
    view_.warnings.clear();
    view_.SetText(Control::EndDirEdit, c.field);
    view_.Click(Control::btnNext);
    EXPECT_EQ(view_.warnings, std::vector<std::u16string>{c.warning});
    EXPECT_EQ(view_.ActivePage(), Page::Destination);
    EXPECT_FALSE(view_.timerEnabled);
  }
  // A folder that can be made is made and removed again by the check.
  view_.SetText(Control::EndDirEdit, dest_.Path("new\\deeper"));
  view_.Click(Control::btnNext);
  EXPECT_EQ(view_.ActivePage(), Page::Installing);
  EXPECT_FALSE(dest_.Exists("new"));
}

TEST_F(ControllerTest, FinishStartsTheFileManagerOnlyWhenTicked) {
  view_.SetText(Control::EndDirEdit, u"C:\\Program Files\\My App");
  Controller().ShowPage(Page::Finish);
  view_.checked[Control::CheckBox1] = true;
  view_.Click(Control::btnDone);
  // The file manager is started with "/e," and the destination in quotes.
  EXPECT_EQ(view_.fileManagerStarts, std::vector<std::u16string>{u"/e, \"C:\\Program Files\\My App\""});
  EXPECT_TRUE(view_.windowClosed);

  // A second view and controller sharing state_ check Cancel on the Finish page.
  RecordingView other;
  TDlgMainController second(other, state_);
  second.ShowPage(Page::Finish);
  other.Click(Control::BtnCancel);
  EXPECT_TRUE(other.terminateRequested);
  EXPECT_TRUE(other.fileManagerStarts.empty()) << "Cancel on Finish starts nothing";
}

TEST_F(ControllerTest, BrowsePreselectsTheFieldOrTheProgramsFolder) {
  view_.SetText(Control::EndDirEdit, u"");
  view_.browseAnswer = u"D:\\Chosen";
  // This click comes before the controller exists and adds no request, so only one is counted.
  view_.Click(Control::BtnBrows);  // the click reaches the controller once it exists
  Controller();
  view_.Click(Control::BtnBrows);
  ASSERT_EQ(view_.browseRequests.size(), 1u);
  // With an empty field, browsing starts in the folder that holds Setup.exe.
  EXPECT_EQ(view_.browseRequests[0].folder, dir_.Path());
  EXPECT_EQ(view_.browseRequests[0].title, u"Выбирете папку");
  EXPECT_EQ(view_.browseRequests[0].root, u"rfDesktop");
  EXPECT_TRUE(view_.browseRequests[0].allowNewFolder);
  EXPECT_FALSE(view_.browseRequests[0].showEditBox || view_.browseRequests[0].includeFiles);
  EXPECT_EQ(view_.Text(Control::EndDirEdit), u"D:\\Chosen");
  // No answer means the browse was cancelled.
  view_.browseAnswer.reset();
  view_.Click(Control::BtnBrows);
  EXPECT_EQ(view_.Text(Control::EndDirEdit), u"D:\\Chosen") << "a cancelled browse changes nothing";
}

TEST_F(ControllerTest, LabelsNameTheArchive) {
  Controller();
  EXPECT_EQ(view_.Text(Control::Label38), u"Пожалуйста, подождите, пока Demo, установится на Ваш \r\nкомпьютер.");
  EXPECT_EQ(view_.Text(Control::Label41), u"Программа Demo \r\nустановлена на Ваш компьютер.");
  EXPECT_EQ(view_.Text(Control::Label43), u"Demo");
}

TEST_F(ControllerTest, RunInstallsEverythingAndFinishes) {
  WriteArchive({Stored("a.txt", "alpha"), Stored("sub/b.txt", "beta")});
  Install();
  // The timer is switched off once it has fired.
  EXPECT_FALSE(view_.timerEnabled) << "the timer fires once";
  EXPECT_EQ(dest_.Read("a.txt"), test::Bytes("alpha"));
  EXPECT_EQ(dest_.Read("sub/b.txt"), test::Bytes("beta"));
  EXPECT_EQ(view_.ActivePage(), Page::Finish);
  EXPECT_EQ(view_.progressHistory.back(), 100);
  // The archive is closed after the run.
  EXPECT_FALSE(Controller().ZipArchiver1.IsOpen());
}

TEST_F(ControllerTest, WrongPasswordIsSaidOnceAndTheRunEndsOnDestination) {
  WriteArchive({Encrypted("1.txt", "one", "secret"), Encrypted("2.txt", "two", "secret"),
                Encrypted("3.txt", "three", "secret")});
  // All three entries share one password, yet the wrong answer must produce one message and no
  // files.
  view_.passwordAnswer = u"wrong";
  Install();
  EXPECT_EQ(view_.messages, std::vector<std::u16string>{kWrongPasswordText});
  EXPECT_FALSE(dest_.Exists("1.txt") || dest_.Exists("2.txt") || dest_.Exists("3.txt"));
  EXPECT_EQ(view_.ActivePage(), Page::Destination);
  EXPECT_TRUE(view_.visible[Control::BtnBack]);
  EXPECT_TRUE(view_.visible[Control::btnNext]);
  EXPECT_FALSE(view_.visible[Control::btnDone]);

  // A retry with the right password installs everything.
  view_.messages.clear();
  view_.passwordAnswer = u"secret";
  // Next on Destination starts a new run, which the next timer tick carries out.
  view_.Click(Control::btnNext);
  view_.FireTimer();
  EXPECT_TRUE(view_.messages.empty());
  EXPECT_EQ(dest_.Read("3.txt"), test::Bytes("three"));
  EXPECT_EQ(view_.ActivePage(), Page::Finish);
}

TEST_F(ControllerTest, PasswordIsAskedOnlyForEncryptedArchivesAndCancelEndsTheRun) {
  WriteArchive({Stored("plain.txt", "x")});
  Install();
  // calls records the view's method names, so AskPassword must be absent for a plain archive.
  EXPECT_EQ(std::count(view_.calls.begin(), view_.calls.end(), "AskPassword"), 0);

  RecordingView other;
  other.SetText(Control::EndDirEdit, dest_.Path());
  WriteArchive({Encrypted("e.txt", "secret data", "pw")});
  TDlgMainController second(other, state_);
  other.Click(Control::btnNext);
  other.Click(Control::RadioButton1);
  other.Click(Control::btnNext);
  other.Click(Control::btnNext);
  other.FireTimer();  // no answer: the user cancels the password dialog
  EXPECT_EQ(std::count(other.calls.begin(), other.calls.end(), "AskPassword"), 1);
  EXPECT_FALSE(dest_.Exists("e.txt"));
  EXPECT_EQ(other.ActivePage(), Page::Destination);
}

TEST_F(ControllerTest, EachExistingFileIsAskedAboutSeparately) {
  WriteArchive({Stored("keep.txt", "new keep"), Stored("take.txt", "new take")});
  dest_.Write("keep.txt", test::Bytes("old keep"));
  dest_.Write("take.txt", test::Bytes("old take"));
  // Answers are used in question order: 7 for keep.txt leaves the old text, and 6 for take.txt
  // replaces it, as the checks below show.
  view_.overwriteAnswers = {7, 6};
  Install();
  ASSERT_EQ(view_.overwriteQuestions.size(), 2u);
  EXPECT_NE(view_.overwriteQuestions[0].first.find(u"keep.txt"), std::u16string::npos);
  EXPECT_EQ(view_.overwriteQuestions[0].second, u"keep.txt");
  EXPECT_EQ(dest_.Read("keep.txt"), test::Bytes("old keep"));
  EXPECT_EQ(dest_.Read("take.txt"), test::Bytes("new take"));
}

TEST_F(ControllerTest, EachFailedFileShowsTheFailureBoxAndTheRunGoesOn) {
  WriteArchive({Stored("bad1.txt", "x"), Stored("good.txt", "fine"), Stored("bad2.txt", "y")});
  // Folders where the files should go: they cannot be created.
  std::filesystem::create_directories(dest_.native() / "bad1.txt" / "inner");
  std::filesystem::create_directories(dest_.native() / "bad2.txt" / "inner");
  view_.overwriteAnswers = {6, 6};
  Install();
  // Each failed file shows the failure text once, and the Finish label counts both.
  EXPECT_EQ(view_.failureBoxes, (std::vector<std::u16string>{kFileFailureText, kFileFailureText}));
  EXPECT_EQ(dest_.Read("good.txt"), test::Bytes("fine"));
  EXPECT_EQ(view_.ActivePage(), Page::Finish);
  EXPECT_EQ(view_.Text(Control::Label41), u"Установка завершена с ошибками: не удалось создать файлов: 2.");
}

// Cancel in the disk-full question stops the run: the file being written and
// every one after it were not created, and the Finish page says so.
TEST_F(ControllerTest, ARunStoppedByAFullDiskCountsEveryFileItDidNotCreate) {
  WriteArchive({Stored("a.txt", "first"), Stored("b.txt", "second"), Stored("c.txt", "third")});
  // Static so the hook lambda can reach it without a capture; reset here because a static keeps
  // its value between runs.
  static int writes;
  writes = 0;
  // The first write succeeds and every later one fails, so a.txt is whole and b.txt fails on its
  // first write.
  platform::SetFileFaultHook([](platform::FileCall call) {
    return call == platform::FileCall::kWrite && ++writes > 1 ? platform::FileFault::kFail : platform::FileFault::kNone;
  });
  Install();
  // The hook is removed before the checks, so later file calls run without faults.
  platform::SetFileFaultHook(nullptr);
  EXPECT_EQ(dest_.Read("a.txt"), test::Bytes("first"));
  EXPECT_FALSE(std::filesystem::exists(dest_.native() / "b.txt"));
  EXPECT_FALSE(std::filesystem::exists(dest_.native() / "c.txt"));
  EXPECT_EQ(view_.ActivePage(), Page::Finish);
  EXPECT_EQ(view_.Text(Control::Label41), u"Установка завершена с ошибками: не удалось создать файлов: 2.");
  EXPECT_EQ(Controller().RunResult, ecSomeFilesFailed);
}

TEST_F(ControllerTest, JoinedTemporaryFileIsDeletedOnlyAfterASuccessfulRun) {
  TempDir temp;
  state_.TempFolder = temp.Path() + u"\\";
  // The container is the joined temporary file, so the run reads arh.tmp instead of Setup.exe.
  state_.ContainerPath = state_.TempFile = state_.TempFolder + u"\\arh.tmp";
  test::ZipArchiveSpec spec;
  spec.entries = {Encrypted("e.txt", "data", "pw")};
  temp.Write("arh.tmp", test::BuildZip(spec).bytes);

  view_.passwordAnswer = u"bad";
  Install();
  // A wrong password must leave the temporary file in place for the retry.
  EXPECT_TRUE(temp.Exists("arh.tmp")) << "kept for a retry after a wrong password";
  view_.passwordAnswer = u"pw";
  view_.Click(Control::btnNext);
  view_.FireTimer();
  EXPECT_EQ(dest_.Read("e.txt"), test::Bytes("data"));
  EXPECT_FALSE(temp.Exists("arh.tmp"));
  // The name is free again and may be another copy's now: never removed twice.
  temp.Write("arh.tmp", test::Bytes("another copy's"));
  Controller().ApplicationEnds();
  EXPECT_TRUE(temp.Exists("arh.tmp"));
}

TEST_F(ControllerTest, MissingArchiveIsASilentFailedRunNotANewArchive) {
  // No WriteArchive here, so the container is missing.
  Install();  // Setup.exe does not exist
  EXPECT_FALSE(dir_.Exists("Setup.exe")) << "no empty archive is created";
  EXPECT_EQ(view_.ActivePage(), Page::Destination);
  EXPECT_TRUE(view_.messages.empty());
  EXPECT_TRUE(view_.errors.empty());
}

}  // namespace
}  // namespace tolmera::wizard
