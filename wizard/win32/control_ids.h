// Identifiers of the wizard's windows and controls, for programs that drive
// them (the end-to-end test driver). Needs no <windows.h>.
//
// Every control of the main window is a direct child of it, so
// GetDlgItem(mainWindow, id) finds it, whichever page is shown. Controls of
// pages that are not shown exist but are hidden. The page shown is the one
// whose panel (kPanelOfPage...) is visible. Texts are read with WM_GETTEXT;
// the progress bar answers PBM_GETPOS.
//
// Two-line design-time texts separate their lines with "\r\n"; texts set at
// run time are kept exactly as given.
#pragma once

namespace tolmera::wizard::ids {

// Window classes of the top-level windows.
inline constexpr wchar_t kMainWindowClass[] = L"TDlgMain";         // caption "Tolmera" at design time
inline constexpr wchar_t kLanguageDialogClass[] = L"TChoiceLangForm";  // owned by the main window, never shown
inline constexpr wchar_t kOverwriteFormClass[] = L"TOverwriteForm";      // caption "Tolmera"
inline constexpr wchar_t kPasswordFormClass[] = L"TPasswordForm";        // caption: the main window's

// The button row of the main window.
inline constexpr int BtnBack = 1001;
inline constexpr int btnNext = 1002;
inline constexpr int btnDone = 1003;
inline constexpr int BtnCancel = 1004;
inline constexpr int Bevel1 = 1005;

// Welcome page (MTabPage0).
inline constexpr int Image2 = 1100;
inline constexpr int GroupBox3 = 1101;
inline constexpr int Label25 = 1102;
inline constexpr int Label26 = 1103;
inline constexpr int Label27 = 1104;
inline constexpr int Label28 = 1105;

// Agreement page (MTabPage1).
inline constexpr int GroupBox1 = 1200;
inline constexpr int Label29 = 1201;
inline constexpr int Label30 = 1202;
inline constexpr int Image3 = 1203;
inline constexpr int Label2 = 1204;
inline constexpr int Memo1 = 1205;
inline constexpr int RadioButton1 = 1206;
inline constexpr int RadioButton2 = 1207;

// Destination page (MTabPage2).
inline constexpr int GroupBox2 = 1300;
inline constexpr int Label31 = 1301;
inline constexpr int Label32 = 1302;
inline constexpr int Image4 = 1303;
inline constexpr int Image5 = 1304;
inline constexpr int Label33 = 1305;
inline constexpr int Label34 = 1306;
inline constexpr int EndDirEdit = 1307;
inline constexpr int BtnBrows = 1308;

// Installing page (MTabPage4).
inline constexpr int GroupBox5 = 1400;
inline constexpr int Label37 = 1401;
inline constexpr int Label38 = 1402;
inline constexpr int Image6 = 1403;
inline constexpr int Gauge2 = 1404;  // progress bar, range 0..100

// Finish page (MTabPage5).
inline constexpr int Image8 = 1500;
inline constexpr int GroupBox6 = 1501;
inline constexpr int Label40 = 1502;
inline constexpr int Label43 = 1503;
inline constexpr int Label41 = 1504;
inline constexpr int CheckBox1 = 1505;
inline constexpr int Label42 = 1506;

// The panel that is visible exactly while its page is shown.
inline constexpr int kPanelOfPageWelcome = GroupBox3;
inline constexpr int kPanelOfPageAgreement = GroupBox1;
inline constexpr int kPanelOfPageDestination = GroupBox2;
inline constexpr int kPanelOfPageInstalling = GroupBox5;
inline constexpr int kPanelOfPageFinish = GroupBox6;

// The language dialog (TChoiceLangForm). Button1 ends it with modal result 1,
// Button2 with modal result 2.
inline constexpr int LangImage1 = 2001;
inline constexpr int LangLabel1 = 2002;
inline constexpr int LangComboBox1 = 2003;
inline constexpr int LangButton1 = 2004;
inline constexpr int LangButton2 = 2005;

// The overwrite question (TOverwriteForm), one per question, shown modally.
// Button1 ("Заменить") ends it with modal result 6, Button2 ("Отмена") with 7,
// the close box with 2.
inline constexpr int OverwriteLabel1 = 3001;
inline constexpr int OverwriteLabel2 = 3002;  // the existing file
inline constexpr int OverwriteLabel3 = 3003;
inline constexpr int OverwriteLabel4 = 3004;  // the archive entry
inline constexpr int OverwriteButton1 = 3005;
inline constexpr int OverwriteButton2 = 3006;

// The password question (TPasswordForm), shown modally. OK ends it with the
// field's text, Cancel and the close box without a password.
inline constexpr int PasswordLabel = 4001;
inline constexpr int PasswordEdit = 4002;  // masked
inline constexpr int PasswordOk = 4003;
inline constexpr int PasswordCancel = 4004;

// The installer check's window (TCheckProgressForm), shown without an owner
// while the check of a large installer runs, before the wizard window shows.
inline constexpr wchar_t kCheckProgressFormClass[] = L"TCheckProgressForm";
inline constexpr int CheckLabel = 5001;
inline constexpr int CheckProgress = 5002;  // progress bar, range 0..100

}  // namespace tolmera::wizard::ids
