// The bytes the builder lays down, read back through the container's accessors.
#include <gtest/gtest.h>

#include "container/container_builder.h"
#include "container/russian_language.h"
#include "platform/text.h"

namespace tolmera::container {
namespace {

// Encodes UTF-16 text into Windows code page 1251, which is what the language slots are compared
// against.
std::string Cp1251(std::u16string_view text) { return platform::Utf16ToCodePage(text, platform::kCodePage1251); }

TEST(ContainerLead, HeaderBodyAndStretchesSitWhereTheReaderLooks) {
  const TLanguageBlock russian = RussianLanguageBlock();
  const auto lead = ContainerLead("Setup.zip", russian, OneFileRecord{"readme.txt", 0x01020304});
  // The lead is everything before the archive: header, body and the one-file stretch. Its size is
  // fixed, whatever the name or record.
  ASSERT_EQ(lead.size(), 351760u);

  const TContainerHeader header(lead.data());
  EXPECT_TRUE(header.IsValid());
  // Fixed bytes: the signature "q.q", then length byte 3 at offset 3, then the marker at offsets 8
  // to 19.
  EXPECT_EQ(std::string(lead.begin(), lead.begin() + 3), "q.q");
  EXPECT_EQ(lead[3], 3);
  EXPECT_EQ(std::string(lead.begin() + 8, lead.begin() + 20), "T.O.L.M.E.R.");
  EXPECT_EQ(header.ExtraParts(), 0);
  EXPECT_EQ(header.ArchiveName(), "Setup.zip");
  EXPECT_EQ(header.FirstLanguage().bytes(), russian.bytes());

  // Body: the first block equals the header's, the ten others and the 4 bytes are zero.
  EXPECT_EQ(TLanguageBlock(lead.data() + kBodyOffset).bytes(), russian.bytes());
  // ASSERT stops at the first non-zero byte and reports its offset i.
  for (size_t i = kBodyOffset + kLanguageBlockSize; i < kBuilderStretchOffset; ++i) ASSERT_EQ(lead[i], 0) << i;

  // The one-file stretch: ShortString[255] name, then the 32-bit size.
  EXPECT_EQ(lead[kBuilderStretchOffset], 10);
  EXPECT_EQ(std::string(lead.begin() + kBuilderStretchOffset + 1, lead.begin() + kBuilderStretchOffset + 11), "readme.txt");
  EXPECT_EQ(lead[kBuilderStretchOffset + 256], 0x04);
  EXPECT_EQ(lead[kBuilderStretchOffset + 259], 0x01);
}

TEST(ContainerLead, StretchIsZeroWithoutOneFile) {
  // Without a one-file record, every byte from the stretch to the end of the lead is zero.
  const auto lead = ContainerLead("a.zip", RussianLanguageBlock(), std::nullopt);
  for (size_t i = kBuilderStretchOffset; i < lead.size(); ++i) ASSERT_EQ(lead[i], 0);
}

TEST(RussianLanguageBlock, CarriesTheWizardsSlotsInWindows1251) {
  const TLanguageBlock block = RussianLanguageBlock();
  EXPECT_EQ(block.Slot(0), Cp1251(u"Русский"));
  EXPECT_EQ(block.Slot(8), Cp1251(u"Нет всех частей архива"));
  EXPECT_EQ(block.Slot(44), Cp1251(u"Установка - "));
  EXPECT_EQ(block.Slot(65), Cp1251(u"Программа утановит "));
  EXPECT_EQ(block.Slot(1), "");
  EXPECT_EQ(static_cast<uint8_t>(block.Slot(0)[0]), 0xD0);  // "Р" in Windows-1251
}

// The extension starts at the last dot only when no backslash or colon comes after that dot. A
// name that is only an extension, such as ".zip", becomes empty.
TEST(StripExtension, RemovesTheTextFromTheLastDotUnlessAPathFollows) {
  const std::pair<std::string, std::string> cases[] = {
      {"Setup.zip", "Setup"}, {"a.b.exe", "a.b"}, {"noext", "noext"},
      {"dir.d\\file", "dir.d\\file"}, {"c.d:stream", "c.d:stream"}, {".zip", ""},
  };
  for (const auto& [name, expected] : cases) EXPECT_EQ(StripExtension(name), expected) << name;
}

}  // namespace
}  // namespace tolmera::container
