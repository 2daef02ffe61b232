/*
 * Describes the wizard window as data: three font specifications and one ordered table of control
 * specifications, plus the licence text for the agreement memo. Each control entry gives its
 * identifier, kind, owning page, 96-DPI client bounds, and then optionally its text, font role,
 * background surface, paint routine and a final flag that only the Back and Finish buttons set, to
 * false. Controls of the button row carry kNoPage rather than a page number, so they are not tied
 * to any one page. Nothing here creates windows; the tables are static and are read through the
 * three accessor functions at the end, which return references into them.
 */
#include "wizard/win32/dlg_main_design.h"

#include "wizard/view.h"
#include "wizard/win32/control_ids.h"
#include "wizard/win32/pictures.h"

namespace tolmera::wizard::win32 {

using namespace ui::win32;

namespace {

// The page field of a ControlSpec is an int, so each Page value is converted once here; reordering
// the Page enumeration changes which page every control below belongs to without touching this
// table.
constexpr int kWelcome = static_cast<int>(Page::Welcome);
constexpr int kAgreement = static_cast<int>(Page::Agreement);
constexpr int kDestination = static_cast<int>(Page::Destination);
constexpr int kInstalling = static_cast<int>(Page::Installing);
constexpr int kFinish = static_cast<int>(Page::Finish);

using K = ControlKind;
using F = FontRole;
using S = Surface;

// Three entries, each a face name, a point size and a bold flag: Tahoma 8 regular, Tahoma 8 bold
// and Verdana 12 bold, listed in the order Normal, Bold, Heading that the accessor's declaration
// describes. Changing a size here changes every control using that role.
const FontSpecs kFonts = {{
    {L"Tahoma", 8, false},
    {L"Tahoma", 8, true},
    {L"Verdana", 12, true},
}};

// Bounds are in 96-DPI client units. The button row comes first so that the
// line above it lies over the tall pictures of the Welcome and Finish pages.
const ControlSpec kControls[] = {
    // The button row below the pages.
    {ids::Bevel1, K::Bevel, kNoPage, 0, 314, 494, 2},
    {ids::BtnBack, K::Button, kNoPage, 224, 325, 80, 24, L"< Назад", F::Normal, S::Face, nullptr, false},
    {ids::btnNext, K::Button, kNoPage, 312, 325, 80, 24, L"Далее >"},
    {ids::btnDone, K::Button, kNoPage, 312, 325, 80, 25, L"Завершить", F::Normal, S::Face, nullptr, false},
    {ids::BtnCancel, K::Button, kNoPage, 400, 325, 80, 24, L"Отмена"},

    // MTabPage0: Welcome.
    {ids::Image2, K::Picture, kWelcome, 0, 0, 164, 315, L"", F::Normal, S::Face, PaintWelcomeBanner},
    {ids::GroupBox3, K::Panel, kWelcome, 164, 0, 330, 314, L"", F::Normal, S::White},
    {ids::Label25, K::Label, kWelcome, 176, 16, 306, 44, L"Вас приветствует Мастер \r\nустановки", F::Heading, S::White},
    {ids::Label26, K::Label, kWelcome, 176, 76, 306, 42, L"Программа установит <ArchiveName>\r\nна Ваш компьютер.",
     F::Normal, S::White},
    {ids::Label27, K::Label, kWelcome, 176, 128, 306, 30,
     L"Рекомендуется закрыть все прочие приложения перед \r\nтем, как продолжить.", F::Normal, S::White},
    {ids::Label28, K::Label, kWelcome, 176, 168, 306, 30,
     L"Нажмите \"Далее\", чтобы продолжить, или \"Отмена\", \r\nчтобы выйти из программы установки.", F::Normal,
     S::White},

    // MTabPage1: Agreement.
    {ids::GroupBox1, K::Panel, kAgreement, 0, 0, 494, 60, L"", F::Normal, S::White, PaintHeaderPanel},
    {ids::Label29, K::Label, kAgreement, 24, 10, 390, 14, L"Лицензионное соглашение", F::Bold, S::White},
    {ids::Label30, K::Label, kAgreement, 40, 26, 380, 28,
     L"Пожалуйста, прочтите следующую важную информацию \r\nперед тем, как продолжить.", F::Normal, S::White},
    {ids::Image3, K::Picture, kAgreement, 430, 2, 55, 55, L"", F::Normal, S::White, PaintHeaderEmblem},
    {ids::Label2, K::Label, kAgreement, 24, 72, 446, 30,
     L"Пожалуйста прочтите следующее Пользовательское Соглашение. Вы должны принять условия этого соглашения перед "
     L"тем, как продолжить."},
    {ids::Memo1, K::Memo, kAgreement, 24, 112, 446, 145, L"", F::Normal, S::White},
    {ids::RadioButton1, K::RadioButton, kAgreement, 24, 266, 446, 17, L"Я принимаю условия соглашения"},
    {ids::RadioButton2, K::RadioButton, kAgreement, 24, 286, 446, 17, L"Я не принимаю условия соглашения"},

    // MTabPage2: Destination.
    {ids::GroupBox2, K::Panel, kDestination, 0, 0, 494, 60, L"", F::Normal, S::White, PaintHeaderPanel},
    {ids::Label31, K::Label, kDestination, 24, 10, 390, 14, L"Выбор папки установки", F::Bold, S::White},
    {ids::Label32, K::Label, kDestination, 40, 26, 380, 28, L"В какую папку вы хотите установить", F::Normal, S::White},
    {ids::Image4, K::Picture, kDestination, 430, 2, 55, 55, L"", F::Normal, S::White, PaintHeaderEmblem},
    {ids::Image5, K::Picture, kDestination, 24, 72, 22, 31, L"", F::Normal, S::Face, PaintFolder},
    {ids::Label33, K::Label, kDestination, 56, 76, 414, 30,
     L"Программа установит <ArchiveName>\r\nв следующую папку."},
    {ids::Label34, K::Label, kDestination, 24, 116, 446, 30,
     L"Нажмите \"Далее\", чтобы продолжить. Если Вы хотите выбрать другую папку, нажмите \"Обзор\"."},
    {ids::EndDirEdit, K::Edit, kDestination, 42, 157, 313, 21},
    {ids::BtnBrows, K::Button, kDestination, 368, 155, 89, 23, L"Обзор"},

    // MTabPage4: Installing.
    {ids::GroupBox5, K::Panel, kInstalling, 0, 0, 494, 60, L"", F::Normal, S::White, PaintHeaderPanel},
    {ids::Label37, K::Label, kInstalling, 24, 10, 390, 14, L"Установка", F::Bold, S::White},
    {ids::Label38, K::Label, kInstalling, 40, 26, 380, 28,
     L"Пожалуйста, подождите, пока <ProductName>, установится на Ваш \r\nкомпьютер.", F::Normal, S::White},
    {ids::Image6, K::Picture, kInstalling, 430, 2, 55, 55, L"", F::Normal, S::White, PaintHeaderEmblem},
    {ids::Gauge2, K::ProgressBar, kInstalling, 24, 96, 441, 18},

    // MTabPage5: Finish.
    {ids::Image8, K::Picture, kFinish, 0, 0, 164, 315, L"", F::Normal, S::Face, PaintFinishBanner},
    {ids::GroupBox6, K::Panel, kFinish, 164, 0, 330, 314, L"", F::Normal, S::White},
    {ids::Label40, K::Label, kFinish, 176, 16, 306, 44, L"Завершение мастера установки ", F::Heading, S::White},
    {ids::Label43, K::Label, kFinish, 176, 62, 306, 24, L"<Arhive Name>", F::Heading, S::White},
    {ids::Label41, K::Label, kFinish, 176, 100, 306, 30, L"Программа <ArchiveName> \r\nустановлена на Ваш компьютер.",
     F::Normal, S::White},
    {ids::CheckBox1, K::CheckBox, kFinish, 176, 144, 306, 17, L"Открыть папку, с установленной программой", F::Normal,
     S::White},
    {ids::Label42, K::Label, kFinish, 176, 180, 306, 30,
     L"Нажмите \"Завершить\", чтобы выйти из программы \r\nустановки", F::Normal, S::White},
};

}  // namespace

// Returns a reference to the static table, so it stays valid for the whole run and needs no copy.
const FontSpecs& MainWindowFonts() { return kFonts; }

// The span is built from the array itself, so its length always equals the number of entries above
// and grows with them; it views static storage and never dangles. Entries are seen in table order,
// which keeps the button row and its bevel ahead of the pages.
std::span<const ControlSpec> MainWindowControls() { return kControls; }

// Returns a pointer to a string literal with static storage: the caller must neither free nor
// write through it, and it stays valid for the whole program.
const wchar_t* AgreementText() {
  // The adjacent literals are joined by the compiler into one wide string ending in a single
  // terminator. Each paragraph is followed by "\r\n" and a blank line, that is two "\r\n" pairs,
  // so the text keeps its spacing only where the control showing it treats "\r\n" as a line break;
  // the last clause has no trailing break.
  return L"ЛИЦЕНЗИОННОЕ СОГЛАШЕНИЕ С КОНЕЧНЫМ ПОЛЬЗОВАТЕЛЕМ\r\n"
         L"\r\n"
         L"Устанавливая, копируя или иным образом используя программу, Вы соглашаетесь с условиями "
         L"настоящего соглашения. Если Вы не согласны с ними, не устанавливайте программу.\r\n"
         L"\r\n"
         L"1. Предмет соглашения. Правообладатель предоставляет Вам неисключительное право "
         L"устанавливать и использовать программу на компьютерах, которыми Вы владеете или "
         L"распоряжаетесь.\r\n"
         L"\r\n"
         L"2. Ограничения. Вы не вправе продавать программу, сдавать её в аренду, выдавать за свою, "
         L"а также удалять из неё сведения об авторских правах.\r\n"
         L"\r\n"
         L"3. Права на программу. Программа и все её копии остаются собственностью правообладателя "
         L"и охраняются законодательством об авторском праве.\r\n"
         L"\r\n"
         L"4. Отказ от гарантий. Программа предоставляется «как есть». Правообладатель не гарантирует, "
         L"что она будет работать без ошибок и отвечать Вашим целям.\r\n"
         L"\r\n"
         L"5. Ограничение ответственности. Правообладатель не отвечает за прямые или косвенные убытки, "
         L"в том числе за потерю данных, возникшие в результате использования программы или "
         L"невозможности её использовать.\r\n"
         L"\r\n"
         L"6. Срок действия. Соглашение действует до его прекращения. Оно прекращается, если Вы "
         L"нарушите любое из его условий; в этом случае Вы обязаны удалить все копии программы.\r\n"
         L"\r\n"
         L"7. Прочие условия. Соглашение регулируется законодательством страны, в которой Вы "
         L"приобрели программу. Если какое-либо условие окажется недействительным, остальные "
         L"условия сохраняют силу.";
}

}  // namespace tolmera::wizard::win32
