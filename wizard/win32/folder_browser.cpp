#include "wizard/win32/folder_browser.h"

#include <objbase.h>
#include <ole2.h>
#include <shlobj.h>

#include "ui/win32/disabled_windows.h"

namespace tolmera::wizard::win32 {

using namespace ui::win32;

namespace {

// A COM interface pointer, released at the end of its scope.
template <typename Interface>
class ComRef {
 public:
  ComRef() = default;
  ComRef(const ComRef&) = delete;
  ComRef& operator=(const ComRef&) = delete;
  ~ComRef() {
    if (pointer_) pointer_->Release();
  }
  Interface** Out() { return &pointer_; }
  Interface* operator->() const { return pointer_; }
  Interface* Get() const { return pointer_; }

 private:
  Interface* pointer_ = nullptr;
};

// A block of the shell's allocator, freed through it at the end of its scope.
template <typename Block>
class ShellBlock {
 public:
  ShellBlock(IMalloc* allocator, Block* block) : allocator_(allocator), block_(block) {}
  ShellBlock(const ShellBlock&) = delete;
  ShellBlock& operator=(const ShellBlock&) = delete;
  ~ShellBlock() {
    if (block_) allocator_->Free(block_);
  }
  Block* Get() const { return block_; }

 private:
  IMalloc* allocator_;
  Block* block_;
};

// OleInitialize for the thread, undone when it succeeded.
class OleScope {
 public:
  OleScope() : initialized_(SUCCEEDED(OleInitialize(nullptr))) {}
  OleScope(const OleScope&) = delete;
  OleScope& operator=(const OleScope&) = delete;
  ~OleScope() {
    if (initialized_) OleUninitialize();
  }

 private:
  bool initialized_;
};

constexpr UINT kReturnOnlyFileSystemFolders = 0x0001;  // BIF_RETURNONLYFSDIRS
constexpr UINT kEditBox = 0x0010;                      // BIF_EDITBOX
constexpr UINT kNewDialogStyle = 0x0040;               // BIF_NEWDIALOGSTYLE
constexpr UINT kNoNewFolderButton = 0x0200;            // BIF_NONEWFOLDERBUTTON
constexpr UINT kIncludeFiles = 0x4000;                 // BIF_BROWSEINCLUDEFILES

bool IsExistingFolder(const std::u16string& path) {
  if (path.empty()) return false;
  const DWORD attributes = GetFileAttributesW(reinterpret_cast<const wchar_t*>(path.c_str()));
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Opens the dialog on the folder passed as callback data, when there is one.
int CALLBACK SelectOnInitialize(HWND dialog, UINT message, LPARAM, LPARAM data) {
  if (message == BFFM_INITIALIZED && data != 0) SendMessageW(dialog, BFFM_SETSELECTIONW, TRUE, data);
  return 0;
}

// The item of the display name `root` relative to the desktop; nullptr when
// it is empty or names nothing there.
LPITEMIDLIST ParseRoot(HWND owner, const std::u16string& root) {
  if (root.empty()) return nullptr;
  ComRef<IShellFolder> desktop;
  if (FAILED(SHGetDesktopFolder(desktop.Out())) || !desktop.Get()) return nullptr;
  std::wstring name(root.begin(), root.end());  // ParseDisplayName takes a writable string
  LPITEMIDLIST item = nullptr;
  if (FAILED(desktop->ParseDisplayName(owner, nullptr, name.data(), nullptr, &item, nullptr))) return nullptr;
  return item;
}

}  // namespace

bool BrowseForFolder(HWND owner, const std::u16string& title, const std::u16string& root, std::u16string& folder,
                     bool showEditBox, bool includeFiles, bool allowNewFolder) {
  if (!IsExistingFolder(folder)) folder.clear();

  ComRef<IMalloc> allocator;
  if (FAILED(SHGetMalloc(allocator.Out())) || !allocator.Get()) return false;
  // The display name of the chosen item, then its path.
  const ShellBlock<wchar_t> displayName(allocator.Get(),
                                        static_cast<wchar_t*>(allocator->Alloc(MAX_PATH * sizeof(wchar_t))));
  if (!displayName.Get()) return false;
  const ShellBlock<ITEMIDLIST> rootItem(allocator.Get(), ParseRoot(owner, root));
  const OleScope ole;

  const std::wstring titleText(title.begin(), title.end());
  const std::wstring preselected(folder.begin(), folder.end());
  BROWSEINFOW info{};
  info.hwndOwner = owner;
  info.pidlRoot = rootItem.Get();
  info.pszDisplayName = displayName.Get();
  info.lpszTitle = titleText.c_str();
  info.ulFlags = kReturnOnlyFileSystemFolders | kNewDialogStyle | (showEditBox ? kEditBox : 0) |
                 (includeFiles ? kIncludeFiles : 0) | (allowNewFolder ? 0 : kNoNewFolderButton);
  info.lpfn = SelectOnInitialize;
  info.lParam = preselected.empty() ? 0 : reinterpret_cast<LPARAM>(preselected.c_str());

  LPITEMIDLIST chosen = nullptr;
  {
    const ThreadWindowsDisabled others;
    chosen = SHBrowseForFolderW(&info);
  }
  if (!chosen) return false;
  const ShellBlock<ITEMIDLIST> chosenItem(allocator.Get(), chosen);
  // The buffer held the item's display name; it now receives its path (the
  // empty text for an item without one).
  displayName.Get()[0] = L'\0';
  SHGetPathFromIDListW(chosenItem.Get(), displayName.Get());
  const std::wstring chosenPath(displayName.Get());
  folder.assign(chosenPath.begin(), chosenPath.end());
  return true;
}

}  // namespace tolmera::wizard::win32
