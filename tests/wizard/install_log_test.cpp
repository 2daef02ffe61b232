// The installation log: one line per entry, whatever the names hold.
#include <gtest/gtest.h>

#include <string>

#include "platform/stream.h"
#include "wizard/install_log.h"

namespace tolmera::wizard {
namespace {

// Copies the stream's bytes unchanged into a std::string, so the expected text below is compared
// byte for byte with the UTF-8 literals, Cyrillic included.
std::string Text(const platform::MemoryStream& stream) {
  return std::string(stream.Bytes().begin(), stream.Bytes().end());
}

// Each entry stays on one tab-separated CR/LF line: the CR/LF inside the failure reason comes out
// as two spaces, and the tab inside "odd\tname" as one space. The closing line counts entries per
// outcome (one of each here) and repeats the exit code given to Finish (2).
TEST(InstallLog, HeaderEntriesAndCountsInUtf8Lines) {
  platform::MemoryStream out;
  TInstallLog log(out);
  log.Start(u"C:\\Загрузки\\Setup.exe", u"C:\\Program Files\\Моя программа", u"2026-12-13 06:10:00");
  log.Entry(u"docs\\Описание.txt", TLogOutcome::loInstalled);
  log.Entry(u"bin\\app.exe", TLogOutcome::loFailed, u"Cannot create file\r\n\"C:\\x\"");
  log.Entry(u"odd\tname", TLogOutcome::loSkipped, u"existing file kept");
  log.Finish(u"2026-12-13 06:10:02", 2);
  EXPECT_EQ(Text(out),
            "Installer: C:\\Загрузки\\Setup.exe\r\n"
            "Destination: C:\\Program Files\\Моя программа\r\n"
            "Started: 2026-12-13 06:10:00\r\n"
            "installed\tdocs\\Описание.txt\r\n"
            "failed\tbin\\app.exe\tCannot create file  \"C:\\x\"\r\n"
            "skipped\todd name\texisting file kept\r\n"
            "Finished: 2026-12-13 06:10:02; 1 installed, 1 failed, 1 skipped; exit code 2\r\n");
}

}  // namespace
}  // namespace tolmera::wizard
