// Installers the builder makes from a folder, installed under Wine as a
// user would: the folder's names (Cyrillic, CJK), bytes, times and empty
// folders arrive as they were. The folder is packed from inside Wine, so the
// Windows folder listing is the one under test. (Attributes do not arrive:
// the wizard catalogues its archive from the local headers, which have none.)
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/e2e/e2e_support.h"
#include "tests/engine/write/write_test_support.h"
#include "tests/support/temp_dir.h"
#include "tools/pack/installer_builder.h"
#include "wizard/win32/control_ids.h"

namespace tolmera::testing {
namespace {

namespace fs = std::filesystem;
namespace ids = wizard::ids;
using engine::write_test::TreeItem;

constexpr DWORD kRunTimeoutMs = 120000;

// Runs the installer through all five pages into `destination`; true when
// the run reached the Finish page and the program ended after Done.
bool InstallThroughWizard(const std::wstring& installer, const fs::path& destination, const std::wstring& shot) {
  WizardProcess wizard(installer);
  HWND window = wizard.WaitForWindow(ids::kMainWindowClass, kWindowTimeoutMs);
  if (window == nullptr) return false;
  ClickControl(window, ids::btnNext);
  ClickControl(window, ids::RadioButton1);
  ClickControl(window, ids::btnNext);
  SetControlText(window, ids::EndDirEdit, destination.wstring());
  ClickControl(window, ids::btnNext);
  WaitUntil(kRunTimeoutMs, [&] {
    return IsControlVisible(window, ids::kPanelOfPageFinish) || IsControlVisible(window, ids::kPanelOfPageDestination);
  });
  Screenshot(window, shot + L"-finish.png");
  if (!IsControlVisible(window, ids::kPanelOfPageFinish)) return false;
  ClickControl(window, ids::btnDone);
  return wizard.WaitForExit(10000);
}

TEST(PackE2E, FolderInstallerInstallsItsNamesBytesTimesAndFolders) {
  const std::wstring stub = StubPath();
  ASSERT_FALSE(stub.empty()) << "TOLMERA_STUB names the stub to test";
  const std::vector<TreeItem> items = {
      {"readme.txt", Bytes("Прочтите меня\r\n")},
      {"Документы/"},
      {"Документы/Отчёт за год.txt", engine::write_test::Noise(200000)},
      {"Документы/Пустая папка/"},
      {"日本語/"},
      {"日本語/ファイル.txt", Bytes("こんにちは")},
      {"bin/"},
      {"bin/tool.dll", std::vector<uint8_t>(3 << 20, 'x')},
  };
  TempDir source, out, destRoot;
  engine::write_test::MakeTree(source.native(), items);
  pack::PackOptions options;
  options.stubPath = std::u16string(stub.begin(), stub.end());
  options.sourceFolder = engine::write_test::EnginePath(source.native());
  options.outputPath = out.Path("Setup.exe");
  options.name = u"Моя программа.zip";
  pack::BuildInstaller(options);

  const fs::path destination = destRoot.native() / L"Моя программа";
  ASSERT_TRUE(InstallThroughWizard(Wide(options.outputPath), destination, L"pack-folder"));
  engine::write_test::ExpectTree(destination, items, true);
}

// Installers signed by osslsigncode after the builder made them (one file,
// and split with only the first file signed) install like unsigned ones:
// the stub reads its container up to where the certificate table begins.
// They are made before this test runs (make_signed_installers.sh).
TEST(PackE2E, SignedInstallersInstall) {
  const std::wstring made = ProgramFromEnvironment(L"TOLMERA_SIGNED_INSTALLERS");
  if (made.empty() || !fs::exists(fs::path(made) / L"one" / L"Setup.exe")) {
    GTEST_SKIP() << "no signed installers (osslsigncode or openssl missing)";
  }
  const fs::path root(made);
  const fs::path source = root / L"source";
  for (const wchar_t* kind : {L"one", L"split"}) {
    SCOPED_TRACE(std::string(kind[0] == L'o' ? "one file" : "split"));
    TempDir destRoot;
    const fs::path destination = destRoot.native() / L"Моя программа";
    ASSERT_TRUE(InstallThroughWizard((root / kind / L"Setup.exe").wstring(), destination,
                                     std::wstring(L"signed-") + kind));
    for (const fs::path name : {fs::path(L"readme.txt"), fs::path(L"Документы") / L"Отчёт за год.bin"}) {
      EXPECT_EQ(ReadFileBytes(destination / name), ReadFileBytes(source / name)) << name.string();
    }
    EXPECT_TRUE(fs::is_directory(destination / L"Документы" / L"Пустая папка"));
  }
}

}  // namespace
}  // namespace tolmera::testing
