// The start-up sequence on real executable files, observed through a recording view.
#include <gtest/gtest.h>


#include "container/container_builder.h"
#include "platform/text.h"
#include "recording_view.h"
#include "tests/container/container_test_data.h"
#include "tests/support/temp_dir.h"
#include "wizard/language.h"
#include "wizard/startup.h"

namespace tolmera::wizard {
namespace {

using container::SharedState;
using testing::Bytes;
using testing::Concat;
using testing::TempDir;

std::string Cp1251(std::u16string_view text) { return platform::Utf16ToCodePage(text, platform::kCodePage1251); }

class FormCreateTest : public ::testing::Test {
 protected:
  // An executable: a PE image with `container` behind it.
  std::u16string WriteExe(const std::string& name, const std::vector<uint8_t>& container) {
    dir_.Write(name, Concat({testing::MinimalPeImage(), container}));
    return dir_.Path(name);
  }
  void Run(const std::u16string& exe) { FormCreate(state_, view_, exe, 0); }

  TempDir dir_;
  TempDir temp_;
  testing::ScopedTempFolder useTemp_{temp_};
  SharedState state_;
  testing::RecordingView view_;
};

TEST_F(FormCreateTest, OneFileContainerGivesTitleWelcomeTextAndState) {
  const auto exe = WriteExe("Setup.exe", testing::OneFileContainer("My App.zip", Bytes("PK-archive")));
  Run(exe);
  EXPECT_TRUE(view_.errors.empty());
  EXPECT_EQ(view_.texts[Control::Caption], u"Установка - My App");
  EXPECT_EQ(view_.texts[Control::Label26], u"Программа установит My App\n\rна Ваш компьютер.");
  EXPECT_EQ(view_.texts[Control::Label33], u"Программа утановит  My App \n\rв следующую папку ");
  EXPECT_EQ(view_.texts[Control::EndDirEdit], dir_.Path());
  EXPECT_EQ(view_.texts[Control::LangCaption], u"Установка - My App");
  EXPECT_EQ(view_.texts[Control::LangLabel1], u"Выберите язык, который будет\n\rиспользоваться в процессе установки:");
  EXPECT_TRUE(view_.languageDialogCreated);
  EXPECT_EQ(view_.ActivePage(), Page::Welcome);
  EXPECT_FALSE(view_.terminateRequested);
  EXPECT_EQ(state_.HeaderPos, 1024);
  EXPECT_EQ(state_.ArchiveTitle, "My App");
  EXPECT_EQ(state_.ContainerPath, exe);
  EXPECT_EQ(state_.ExePath, exe);
  EXPECT_TRUE(state_.TempFolder.empty());
  EXPECT_EQ(state_.MissingPartsText, Cp1251(u"Нет всех частей архива"));
}

TEST_F(FormCreateTest, TitlesDropOnlyTheLastExtension) {
  const std::pair<std::string, std::u16string> cases[] = {
      {"a.b.exe", u"Установка - a.b"}, {"noext", u"Установка - noext"}};
  for (const auto& [name, caption] : cases) {
    view_ = {};
    Run(WriteExe("Setup.exe", testing::OneFileContainer(name, Bytes("PK"))));
    EXPECT_EQ(view_.texts[Control::Caption], caption);
  }
}

TEST_F(FormCreateTest, WithoutContainerTheWindowKeepsItsDesignTexts) {
  const auto exe = WriteExe("Setup.exe", Bytes("just some appended bytes"));
  Run(exe);
  EXPECT_EQ(view_.texts.count(Control::Caption), 0u);
  EXPECT_EQ(view_.texts.count(Control::Label26), 0u);
  EXPECT_FALSE(view_.languageDialogCreated);
  EXPECT_TRUE(state_.ContainerPath.empty());
  EXPECT_TRUE(view_.errors.empty());
  EXPECT_EQ(view_.ActivePage(), Page::Welcome);
  EXPECT_EQ(view_.texts[Control::EndDirEdit], dir_.Path());
}

TEST_F(FormCreateTest, WelcomeTextIsTheBuiltInWordingWhateverTheBlockSays) {
  auto block = container::RussianLanguageBlock();
  block.SetSlot(Slot::WelcomeLine1, "Other");
  block.SetSlot(Slot::WelcomeLine2, "words");
  Run(WriteExe("Setup.exe", testing::OneFileContainer("X.zip", Bytes("PK"), block)));
  EXPECT_EQ(view_.texts[Control::Label26], u"Программа установит X\n\rна Ваш компьютер.");
}

TEST_F(FormCreateTest, SplitContainerIsJoinedAndBecomesTheContainerPath) {
  const auto container = testing::OneFileContainer("Split.zip", Bytes("PK-DATA-IN-TWO-PIECES"));
  // The installer holds the container up to byte 30000; the part holds the rest.
  std::vector<uint8_t> first(container.begin(), container.begin() + 30000);
  std::vector<uint8_t> rest(container.begin() + 30000, container.end());
  const auto exe = WriteExe("Setup.exe", testing::WithTrailer(first, "@000@"));
  dir_.Write("Setup.000", rest);
  Run(exe);
  EXPECT_TRUE(view_.errors.empty());
  EXPECT_FALSE(view_.terminateRequested);
  EXPECT_EQ(view_.texts[Control::Caption], u"Установка - Split");
  EXPECT_EQ(state_.ContainerPath, state_.TempFolder + u"\\arh.tmp");
  EXPECT_EQ(temp_.Read("arh.tmp"), Concat({testing::MinimalPeImage(), container}));
}

TEST_F(FormCreateTest, MissingPartShowsItsMessageAndEndsTheProgram) {
  const auto container = testing::OneFileContainer("Split.zip", Bytes("PK"));
  std::vector<uint8_t> first(container.begin(), container.begin() + 30000);
  Run(WriteExe("Setup.exe", testing::WithTrailer(first, "@000@")));
  EXPECT_EQ(view_.messages, std::vector<std::u16string>{u"Нет всех частей архива"});
  EXPECT_TRUE(view_.terminateRequested);
  EXPECT_TRUE(view_.errors.empty());
}

TEST_F(FormCreateTest, JoinThatFailsWithAnErrorShowsItAndEndsTheProgram) {
  const auto container = testing::OneFileContainer("Split.zip", Bytes("PK"));
  std::vector<uint8_t> first(container.begin(), container.begin() + 30000);
  const auto exe = WriteExe("Setup.exe", testing::WithTrailer(first, "@000@"));
  std::filesystem::create_directory(temp_.native() / "arh.tmp");  // the temporary file cannot be created
  Run(exe);
  ASSERT_EQ(view_.errors.size(), 1u);
  EXPECT_NE(view_.errors[0].find(u"arh.tmp"), std::u16string::npos);
  EXPECT_TRUE(view_.terminateRequested);
  // The message comes before the request to end, so the box is not closed by it.
  EXPECT_EQ(view_.calls.back(), "RequestTerminate");
}

TEST(ApplyLanguage, EmptySlotsStillGiveBlanksAndBreaks) {
  SharedState state;
  state.ArchiveTitle = "Setup";
  state.MissingPartsText = "before";
  testing::RecordingView view;
  ApplyLanguage(container::TLanguageBlock(), state, view);
  EXPECT_EQ(view.texts[Control::LangCaption], u"Setup");
  EXPECT_EQ(view.texts[Control::Label33], u" Setup \n\r");
  EXPECT_EQ(view.texts[Control::Label26], u" Setup \n\r");
  EXPECT_EQ(state.MissingPartsText, "");
}

TEST(StartupPaths, DestinationFolderAndApplicationTitle) {
  EXPECT_EQ(DefaultDestination(u"C:\\Setup.exe"), u"C:\\");
  EXPECT_EQ(DefaultDestination(u"C:\\A\\B\\Setup.exe"), u"C:\\A\\B");
  EXPECT_EQ(ApplicationTitle(u"C:\\A\\Setup.new.exe"), u"Setup");
  EXPECT_EQ(ApplicationTitle(u"C:\\A.B\\Setup"), u"Setup");
}

}  // namespace
}  // namespace tolmera::wizard
