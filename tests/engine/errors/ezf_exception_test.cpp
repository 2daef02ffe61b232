// EZFException: the native -> code table, the message texts and how a
// message is composed from them.
#include "engine/errors/ezf_exception.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "engine/errors/error_table.h"
#include "platform/text.h"

namespace tolmera::engine {
namespace {

struct ComposeCase {
  int32_t native;
  std::optional<std::vector<TZFErrorArg>> args;  // empty: the raise without arguments
  std::optional<std::u16string> component;       // empty: no component
  int32_t code;
  std::u16string message;
};

EZFException Raise(const ComposeCase& c) {
  const std::u16string* name = c.component ? &*c.component : nullptr;
  try {
    if (!c.args) RaiseZFError(c.native, name);
    switch (c.args->size()) {
      case 0: RaiseZFError(c.native, {}, name);
      case 1: RaiseZFError(c.native, {(*c.args)[0]}, name);
      default: RaiseZFError(c.native, {(*c.args)[0], (*c.args)[1]}, name);
    }
  } catch (const EZFException& e) {
    return e;
  }
}

TEST(EZFExceptionTest, ComposesPrefixTextAndFiveDigitSuffix) {
  const std::vector<ComposeCase> cases = {
      {48, {}, u"ZipArchiver1", 27, u"ZipArchiver1: Archive is damaged. Open failed - Native error: 00048"},
      {35, {}, {}, 18, u"Invalid archive file. - Native error: 00035"},
      {12, {{u"C:\\a.zip"}}, u"Z", 6, u"Z: File \"C:\\a.zip\" not found - Native error: 00012"},
      // An empty component name adds no prefix.
      {48, {}, u"", 27, u"Archive is damaged. Open failed - Native error: 00048"},
      // Natives outside the table are code 0; the suffix keeps every digit.
      {63, {}, {}, 0, u"Unknown error - Native error: 00063"},
      {123456, {}, {}, 0, u"Unknown error - Native error: 123456"},
      {7, {}, {}, 1, u"Index out of bounds - Native error: 00007"},
      {62, {}, {}, 37, u"Multiple transactions are not supported for multi-volume archives - Native error: 00062"},
      // The raise without arguments leaves placeholders; so does a missing argument.
      {12, {}, {}, 6, u"File \"%s\" not found - Native error: 00012"},
      {19, std::vector<TZFErrorArg>{}, {}, 9, u"Cannot create file \"%s\" - Native error: 00019"},
      // Arguments and the name are not formatted a second time.
      {12, {{u"100%s%d.zip"}}, u"Z%s", 6, u"Z%s: File \"100%s%d.zip\" not found - Native error: 00012"},
      {34, {{10, -20}}, {}, 17, u"Invalid compressed size, rfs.size = 10, count = -20 - Native error: 00034"},
      {61, {{u"x.txt"}}, {}, 36, u"File name is too long: \r\n\"x.txt\" - Native error: 00061"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.native);
    const EZFException e = Raise(c);
    EXPECT_EQ(e.Message(), c.message);
    EXPECT_EQ(e.ErrorCode, c.code);
    EXPECT_EQ(e.NativeError, c.native);
  }
}

TEST(EZFExceptionTest, IsTheCommonBaseWithUtf8What) {
  const std::u16string name = u"Компонент";
  try {
    RaiseZFError(20, {u"C:\\Папка"}, &name);
  } catch (const tolmera::Exception& e) {
    EXPECT_STREQ(e.what(), "Компонент: Cannot create directory \"C:\\Папка\" - Native error: 00020");
    return;
  }
  FAIL() << "nothing raised";
}

// The table as the engine's documentation lists it: each code with the
// natives that select it. Every native 0..62 appears exactly once.
TEST(ErrorTableTest, MapsEveryNativeToItsCode) {
  const std::vector<std::pair<int32_t, std::vector<int32_t>>> codes = {
      {0, {0}},   {1, {1, 2, 3, 4, 7, 16, 21, 24}}, {2, {5}},   {3, {6}},   {4, {8}},
      {5, {9, 10, 29}}, {6, {11, 12, 15, 18, 30, 31, 38, 42, 53, 54}},  {7, {13, 14}},
      {8, {17}},  {9, {19, 23}},  {10, {20}}, {11, {22, 25}}, {12, {33}}, {13, {26}}, {14, {27}},
      {15, {28}}, {16, {32}}, {17, {34}}, {18, {35}}, {19, {36}}, {20, {37}}, {21, {39}},
      {22, {40}}, {23, {41, 43}}, {24, {44, 45}}, {25, {46}}, {26, {47}}, {27, {48, 57}},
      {28, {49}}, {29, {50}}, {30, {51}}, {31, {52}}, {32, {55}}, {33, {56}}, {34, {58, 59}},
      {35, {60}}, {36, {61}}, {37, {62}},
  };
  std::vector<int> seen(kNativeErrorCount, 0);
  for (const auto& [code, natives] : codes) {
    EXPECT_FALSE(ErrorMessageForCode(code).empty()) << code;
    for (const int32_t native : natives) {
      EXPECT_EQ(ErrorCodeForNative(native), code) << "native " << native;
      ++seen[static_cast<size_t>(native)];
    }
  }
  for (int32_t native = 0; native < kNativeErrorCount; ++native) EXPECT_EQ(seen[native], 1) << native;
  for (const int32_t code : {38, 39, 40}) EXPECT_TRUE(ErrorMessageForCode(code).empty()) << code;
}

}  // namespace
}  // namespace tolmera::engine
