// The file services the installer leans on: exclusive creation, paths longer
// than the classic 260-character limit, and (on Windows) a second chance for
// a file that another program holds for a moment.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/file_metadata.h"
#include "platform/file_stream.h"
#include "platform/filesystem.h"
#include "tests/support/temp_dir.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace tolmera::platform {
namespace {

using testing::TempDir;

// CreateNew returns null for a name that is already taken and throws EFCreateError when the folder
// is missing.
TEST(PlatformFiles, CreateNewTakesOnlyAFreeName) {
  TempDir dir;
  auto first = FileStream::CreateNew(dir.Path("a.tmp"));
  ASSERT_NE(first, nullptr);
  // The first stream is still open while the second CreateNew tries the same name.
  EXPECT_EQ(FileStream::CreateNew(dir.Path("a.tmp")), nullptr) << "a name in use is not taken over";
  dir.Write("b.tmp", {1, 2, 3});
  // b.tmp was written before CreateNew was called, and it must keep its bytes.
  EXPECT_EQ(FileStream::CreateNew(dir.Path("b.tmp")), nullptr);
  EXPECT_EQ(dir.Read("b.tmp"), (std::vector<uint8_t>{1, 2, 3})) << "an existing file keeps its bytes";
  EXPECT_THROW(FileStream::CreateNew(dir.Path("missing-folder\\c.tmp")), EFCreateError);
}

// A file created held stays while its handle lives, can be read meanwhile,
// and is removed once the handle is closed.
TEST(PlatformFiles, AHeldFileIsRemovedOnlyOnceLetGo) {
  TempDir dir;
  // The file is created in the held mode, which the rest of this test exercises.
  auto held = FileStream::CreateNew(dir.Path("held.tmp"), FileMode::CreateNewHeld);
  ASSERT_NE(held, nullptr);
  held->WriteBuffer("held", 4);
  {
    // A second handle opened with ShareDenyNone can read the file while the held handle is still
    // open.
    FileStream reader(dir.Path("held.tmp"), FileMode::OpenRead | FileMode::ShareDenyNone);
    char bytes[4];
    reader.ReadBuffer(bytes, 4);
    EXPECT_EQ(std::string(bytes, 4), "held");
  }
  // While the handle lives, RemoveUnheldFile returns false and the file stays.
  EXPECT_FALSE(RemoveUnheldFile(dir.Path("held.tmp")));
  EXPECT_TRUE(FileExists(dir.Path("held.tmp")));
  // Destroying the stream releases the handle, after which removal succeeds.
  held.reset();
  EXPECT_TRUE(RemoveUnheldFile(dir.Path("held.tmp")));
  EXPECT_FALSE(FileExists(dir.Path("held.tmp")));
  EXPECT_FALSE(RemoveUnheldFile(dir.Path("held.tmp"))) << "nothing left to remove";
}

// Folders and a file 300 and more characters deep: made, written, read,
// renamed, listed and removed through the same calls as short ones.
TEST(PlatformFiles, PathsPastTwoHundredSixtyCharactersWork) {
  TempDir dir;
  std::vector<std::u16string> folders;
  std::u16string path = dir.Path();
  // Each pass adds 41 UTF-16 units: a separator plus 40 Cyrillic letters. Starting from a 60-unit
  // path, the folders end at 101, 142, …, 306, so six are made.
  while (path.size() < 300) {
    path += u"\\" + std::u16string(40, u'д');
    ASSERT_TRUE(MakeDirectory(path)) << "folder at length " << path.size();
    folders.push_back(path);
  }
  ASSERT_TRUE(DirectoryExists(path));
  const std::u16string file = path + u"\\file.bin";
  {
    FileStream out(file, FileMode::Create);
    out.WriteBuffer("long", 4);
  }
  ASSERT_TRUE(FileExists(file));
  uint32_t attributes = 0;
  EXPECT_TRUE(GetFileAttributesOf(file, attributes));
  LocalDateTime time;
  EXPECT_TRUE(GetLastWriteTime(file, time));
  const std::u16string renamed = path + u"\\renamed.bin";
  ASSERT_TRUE(RenameFile(file, renamed));
  {
    FileStream in(renamed, FileMode::OpenRead | FileMode::ShareDenyNone);
    char bytes[4];
    in.ReadBuffer(bytes, 4);
    EXPECT_EQ(std::string(bytes, 4), "long");
  }
  EXPECT_TRUE(RemoveFile(renamed));
  // Removed deepest first, because each folder must be empty before it can go.
  for (auto it = folders.rbegin(); it != folders.rend(); ++it) EXPECT_TRUE(RemoveEmptyDirectory(*it));
}

#ifdef _WIN32
// Holds `path` open, shared with nobody, for `milliseconds` from another thread.
class HeldFile {
 public:
  // Opens the file with share mode 0 so no other open succeeds. A thread closes the handle after
  // `milliseconds`, and the destructor waits for that thread, so the handle is closed before the
  // test goes on. Held() reports whether the open worked.
  HeldFile(const std::u16string& path, DWORD milliseconds) : milliseconds_(milliseconds) {
    handle_ = CreateFileW(reinterpret_cast<const wchar_t*>(path.c_str()), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL, nullptr);
    thread_ = CreateThread(nullptr, 0, &Release, this, 0, nullptr);
  }
  ~HeldFile() {
    WaitForSingleObject(thread_, INFINITE);
    CloseHandle(thread_);
  }
  bool Held() const { return handle_ != INVALID_HANDLE_VALUE; }

 private:
  static DWORD WINAPI Release(void* self) {
    auto* held = static_cast<HeldFile*>(self);
    Sleep(held->milliseconds_);
    CloseHandle(held->handle_);
    return 0;
  }
  DWORD milliseconds_;
  HANDLE handle_ = INVALID_HANDLE_VALUE;
  HANDLE thread_ = nullptr;
};

TEST(PlatformFiles, AFileHeldForAMomentIsReplacedOnceItIsLetGo) {
  TempDir dir;
  dir.Write("target.dll", {1});
  dir.Write("new.dll", {2});
  {
    // The rename is made during a 700 ms hold and must still succeed, so RenameFile has to wait
    // out the hold.
    const HeldFile held(dir.Path("target.dll"), 700);
    ASSERT_TRUE(held.Held());
    EXPECT_TRUE(RenameFile(dir.Path("new.dll"), dir.Path("target.dll")));
  }
  EXPECT_EQ(dir.Read("target.dll"), std::vector<uint8_t>{2});
  {
    const HeldFile held(dir.Path("target.dll"), 700);
    // Creating over the held file must likewise wait until the hold ends before writing.
    FileStream replaced(dir.Path("target.dll"), FileMode::Create);
    replaced.WriteBuffer("\x03", 1);
  }
  EXPECT_EQ(dir.Read("target.dll"), std::vector<uint8_t>{3});
}

TEST(PlatformFiles, AFileHeldLongerFailsAfterTwoSeconds) {
  TempDir dir;
  dir.Write("target.dll", {1});
  // The hold lasts 3500 ms, longer than the attempt is allowed to keep trying.
  const HeldFile held(dir.Path("target.dll"), 3500);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_THROW(FileStream(dir.Path("target.dll"), FileMode::Create), EFCreateError);
  const auto waited = std::chrono::steady_clock::now() - start;
  // The throw must come after at least 1900 ms of retries and before 3000 ms, well before the file
  // is released at 3500 ms.
  EXPECT_GE(waited, std::chrono::milliseconds(1900));
  EXPECT_LT(waited, std::chrono::milliseconds(3000));
}
#endif

}  // namespace
}  // namespace tolmera::platform
