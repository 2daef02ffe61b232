// Entry names: header bytes through the OEM and ANSI code pages or as UTF-8,
// and the extra blocks that rename an entry. Code pages are set per case
// (the platform's overrides), except in the last test, which uses the
// system's own: under Wine with LANG=ru_RU.UTF-8 those are OEM 866 and
// ANSI 1251, read through the Win32 calls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/format/entry_description.h"
#include "engine/format/entry_name.h"
#include "engine/format/unicode_extended_info.h"
#include "engine/format/unicode_path_block.h"
#include "platform/text.h"
#include "tests/support/zip_writer.h"

namespace tolmera::engine {
namespace {

using test::Bytes;

class EntryNameTest : public testing::Test {
 protected:
  void UseCodePages(unsigned oem, unsigned ansi) {
    platform::SetOemCodePage(oem);
    platform::SetAnsiCodePage(ansi);
  }
  void TearDown() override { UseCodePages(0, 0); }
};

TEST_F(EntryNameTest, DecodesHeaderBytes) {
  struct Case {
    const char* what;
    std::string bytes;
    uint16_t flags;
    bool oemFileNames;
    unsigned oem, ansi;
    std::u16string name;
  };
  const std::string utf8A = "\xD0\x90";  // U+0410, Cyrillic capital A
  const Case cases[] = {
      {"OEM 866 to ANSI 1251", "\x80", 0, true, 866, 1251, u"А"},
      {"OEM 437 to ANSI 1252", "\x80", 0, true, 437, 1252, u"Ç"},
      {"ANSI 1251 without OEM names", "\x80", 0, false, 866, 1251, u"Ђ"},
      {"ANSI 1252 without OEM names", "\x80", 0, false, 437, 1252, u"€"},
      {"an OEM character the ANSI page lacks", "\xB3", 0, true, 437, 1252, u"?"},
      {"bit 11: UTF-8", utf8A + "/b.txt", kFlagUtf8Name, true, 437, 1252, u"А/b.txt"},
      {"bit 11 whatever OEMFileNames says", utf8A, kFlagUtf8Name, false, 866, 1251, u"А"},
      {"UTF-8 bytes without bit 11 go through the code pages", utf8A, 0, true, 866, 1251, u"?Р"},
      {"bit 11 with invalid UTF-8", "a\xFF", kFlagUtf8Name, true, 437, 1252, u"a\uFFFD"},
      {"a zero byte ends the name", std::string("ab\0\x80", 4), 0, true, 437, 1252, u"ab"},
      {"ASCII with separators", "dir/sub/file.txt", 0, true, 866, 1251, u"dir/sub/file.txt"},
  };
  for (const auto& c : cases) {
    UseCodePages(c.oem, c.ansi);
    EXPECT_EQ(DecodeHeaderName(Bytes(c.bytes), c.flags, c.oemFileNames), c.name) << c.what;
  }
}

std::vector<uint8_t> Area(std::initializer_list<std::pair<uint16_t, std::vector<uint8_t>>> blocks) {
  std::vector<uint8_t> area;
  for (const auto& [id, data] : blocks) AppendExtraBlock(area, id, data);
  return area;
}

// Precedence: the engine's own block (0x554E) over a matching common Unicode
// path block (0x7075) over the header bytes.
TEST_F(EntryNameTest, ExtraBlocksRenameTheEntry) {
  UseCodePages(437, 1252);
  const auto greek = TUnicodeExtendedInfo::BlockData(u"Αλφα");
  const auto header = Bytes("ab");
  const auto path = UnicodePathBlockData(u"Äb", header);
  const auto stalePath = UnicodePathBlockData(u"Äb", Bytes("old"));
  auto badNucx = greek;
  badNucx[3] = 'Y';
  struct Case {
    const char* what;
    uint16_t flags;
    std::vector<uint8_t> area;
    std::u16string headerName;
    std::u16string name;
  };
  const Case cases[] = {
      {"no blocks", 0, {}, u"ab", u"ab"},
      {"Greek 0x554E over Latin header", 0, Area({{kUnicodeNameExtraId, greek}}), u"ab", u"Αλφα"},
      {"0x554E with a wrong signature", 0, Area({{kUnicodeNameExtraId, badNucx}}), u"ab", u"ab"},
      {"0x7075 with a matching CRC", 0, Area({{kUnicodePathExtraId, path}}), u"Äb", u"Äb"},
      {"0x7075 over bit 11", kFlagUtf8Name, Area({{kUnicodePathExtraId, path}}), u"Äb", u"Äb"},
      {"0x7075 with a stale CRC", 0, Area({{kUnicodePathExtraId, stalePath}}), u"ab", u"ab"},
      {"0x554E over 0x7075", 0,
       Area({{kUnicodeNameExtraId, greek}, {kUnicodePathExtraId, path}}), u"Äb", u"Αλφα"},
      {"0x554E over 0x7075, other order", 0,
       Area({{kUnicodePathExtraId, path}, {kUnicodeNameExtraId, greek}}), u"Äb", u"Αλφα"},
  };
  for (const auto& c : cases) {
    const auto entry = DescribeEntry(TZFCentralDirHeader{.Flags = c.flags}, header, c.area, true);
    EXPECT_EQ(entry.HeaderName, c.headerName) << c.what;
    EXPECT_EQ(entry.Name(), c.name) << c.what;
  }
}

// The host byte of version-made-by does not choose the code page: names that
// are not valid UTF-8 take the OEM rule from every host.
TEST_F(EntryNameTest, HostSystemPlaysNoPartInTheCodePage) {
  UseCodePages(866, 1251);
  for (const uint16_t madeBy : {0x0014, 0x0314, 0x0B14, 0x1314}) {
    const auto entry = DescribeEntry(TZFCentralDirHeader{.VersionMadeBy = madeBy}, Bytes("\x80"), {}, true);
    EXPECT_EQ(entry.Name(), u"А") << madeBy;
  }
}

// Info-ZIP zip on Linux and the tools of macOS store UTF-8 names without
// flag bit 11; names from other hosts keep the OEM rule.
TEST_F(EntryNameTest, UnmarkedUtf8FromUnixAndMacOsIsUtf8) {
  UseCodePages(437, 1252);
  const std::vector<uint8_t> utf8 = Bytes("caf\xC3\xA9_na\xC3\xAFve.txt");
  const std::u16string oemReading = DecodeHeaderName(utf8, 0, true);
  ASSERT_NE(oemReading, u"café_naïve.txt");
  const struct {
    uint16_t madeBy;
    std::u16string name;
  } cases[] = {{0x0314, u"café_naïve.txt"}, {0x1314, u"café_naïve.txt"}, {0x0014, oemReading}, {0x0B14, oemReading},
               {0x0A14, oemReading}};
  for (const auto& c : cases) {
    const auto entry = DescribeEntry(TZFCentralDirHeader{.VersionMadeBy = c.madeBy}, utf8, {}, true);
    EXPECT_EQ(entry.Name(), c.name) << c.madeBy;
  }
  // Overlong forms and surrogates are not valid UTF-8: the OEM rule.
  for (const char* bytes : {"\xC0\xAF", "\xED\xA0\x80", "caf\xC3"}) {
    EXPECT_EQ(DecodeHeaderName(Bytes(bytes), 0, true, 0x0314), DecodeHeaderName(Bytes(bytes), 0, true)) << bytes;
  }
}

// Pages beyond the common single-byte ones come from the system (iconv on
// POSIX): Japanese and Chinese names from Windows.
TEST_F(EntryNameTest, MultiByteCodePages) {
  const struct {
    unsigned page;
    const char* bytes;
    std::u16string name;
  } cases[] = {{932, "\x93\xFA\x96\x7B.txt", u"日本.txt"}, {936, "\xD6\xD0\xCE\xC4.txt", u"中文.txt"},
               {850, "\x82t\xE9", u"étÚ"}};
  for (const auto& c : cases) {
    UseCodePages(c.page, c.page);
    EXPECT_EQ(DecodeHeaderName(Bytes(c.bytes), 0, true), c.name) << c.page;
  }
}

TEST_F(EntryNameTest, FollowsTheSystemCodePages) {
  UseCodePages(0, 0);
  const unsigned oem = platform::OemCodePage();
  const unsigned ansi = platform::AnsiCodePage();
  RecordProperty("code_pages", std::to_string(oem) + "/" + std::to_string(ansi));
  std::u16string expected;
  if (oem == 866 && ansi == 1251) {
    expected = u"А";
  } else if (oem == 437 && ansi == 1252) {
    expected = u"Ç";
  } else {
    GTEST_SKIP() << "system code pages " << oem << "/" << ansi;
  }
  EXPECT_EQ(DecodeHeaderName(Bytes("\x80"), 0, true), expected);
}

}  // namespace
}  // namespace tolmera::engine
