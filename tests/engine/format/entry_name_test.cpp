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

// The host byte of version-made-by does not choose the code page.
TEST_F(EntryNameTest, HostSystemPlaysNoPart) {
  UseCodePages(866, 1251);
  for (const uint16_t madeBy : {0x0014, 0x0314, 0x0B14}) {
    const auto entry = DescribeEntry(TZFCentralDirHeader{.VersionMadeBy = madeBy}, Bytes("\x80"), {}, true);
    EXPECT_EQ(entry.Name(), u"А") << madeBy;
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
