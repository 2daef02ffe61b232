// The folder scan: what Windows cannot hold is refused before anything is
// written, exclusions leave out files and whole folders, and the order is
// the names' byte order.
#include <gtest/gtest.h>

#include "engine/write/source_scan.h"
#include "platform/text.h"
#include "tests/engine/write/write_test_support.h"

namespace tolmera::engine::write_test {
namespace {

// Refused names are those with a reserved character, a tab, a trailing dot or space, or a device
// name in any letter case. A device name also counts with an extension, as in "con.txt", or with a
// space before the extension, as in "com1 .log". Lookalikes such as COM0 and CONSOLE are accepted,
// as are non-Latin names and emoji.
TEST(WindowsNameProblem, NamesWindowsRefuses) {
  const struct {
    std::u16string name;
    bool refused;
  } cases[] = {
      {u"a:b", true},      {u"star*", true},  {u"what?", true},     {u"pipe|", true},   {u"quote\"", true},
      {u"back\\slash", true}, {u"tab\t", true},  {u"CON", true},    {u"con.txt", true}, {u"Lpt9", true},
      {u"com1 .log", true}, {u"NUL", true},   {u"trailing.", true}, {u"blank ", true},  {u"COM0", false},
      {u"CONSOLE", false},  {u"a.b.c", false}, {u".hidden", false}, {u"Отчёт", false}, {u"🎉", false},
  };
  for (const auto& c : cases) {
    // An empty result means the name is acceptable; any other result is the problem text.
    EXPECT_EQ(!WindowsNameProblem(c.name).empty(), c.refused) << platform::Utf16ToUtf8(c.name);
  }
}

// A pattern without "/" tests each single name, folders included, so "build" hits "src/build", and
// "*.log" misses "a.log/c.txt" because its final name is c.txt. A pattern with "/" must match the
// whole path, and its "*" spans further folders. "?" stands for exactly one character.
TEST(ExcludedBy, NamePatternsMatchAnyFolderPathPatternsTheWholeName) {
  EXPECT_TRUE(ExcludedBy("*.log", "a/b/c.log"));
  EXPECT_FALSE(ExcludedBy("*.log", "a.log/c.txt"));
  EXPECT_TRUE(ExcludedBy("build", "src/build"));
  EXPECT_TRUE(ExcludedBy("src/*", "src/a/b.txt"));
  EXPECT_FALSE(ExcludedBy("src/*", "lib/src/a"));
  EXPECT_TRUE(ExcludedBy("?.txt", "x/a.txt"));
  EXPECT_FALSE(ExcludedBy("?.txt", "x/ab.txt"));
}

#ifndef _WIN32  // Windows itself cannot make these names
TEST(ScanSourceFolder, RefusesNamesWindowsCannotHold) {
  // Each bad name gets a fresh folder and sits one level down, beside an acceptable file, so the
  // check must reach nested items.
  for (const char* bad : {"a:b.txt", "what?", "CON", "aux.c", "dot.", "blank "}) {
    testing::TempDir dir;
    MakeTree(dir.native(), {{"fine.txt", {1}}, {std::string("sub/") + bad, {2}}});
    try {
      ScanSourceFolder(dir.Path(), {});
      ADD_FAILURE() << bad << ": accepted";
    } catch (const ESourceError& error) {
      // The message has to name the offending item and give the reason.
      EXPECT_NE(std::string(error.what()).find(bad), std::string::npos) << error.what();
      EXPECT_NE(std::string(error.what()).find("Windows cannot hold"), std::string::npos) << error.what();
    }
  }
}
#endif

TEST(ScanSourceFolder, SortsByNameAndLeavesOutExcludedItems) {
  testing::TempDir dir;
  MakeTree(dir.native(), {{"b.txt", {1}},
                          {"a/"},
                          {"a/x.log", {2}},
                          {"a/y.txt", {3}},
                          {"build/"},
                          {"build/out.o", {4}},
                          {"a-b.txt", {5}},
                          {"empty/"}});
  std::vector<std::string> names;
  // "*.log" drops a/x.log, and "build" drops the folder together with build/out.o.
  for (const auto& item : ScanSourceFolder(dir.Path(), {"*.log", "build"})) {
    names.push_back(item.name + (item.isFolder ? "" : ":" + std::to_string(item.size)));
  }
  // Byte order puts '-' (0x2D) before '/' (0x2F), so "a-b.txt" comes ahead of "a/". Each file
  // holds one byte, hence ":1".
  EXPECT_EQ(names, (std::vector<std::string>{"a-b.txt:1", "a/", "a/y.txt:1", "b.txt:1", "empty/"}));
}

TEST(ScanSourceFolder, RefusesAMissingFolder) {
  testing::TempDir dir;
  // A missing folder throws; the scan does not return an empty list for it.
  EXPECT_THROW(ScanSourceFolder(dir.Path("missing"), {}), ESourceError);
}

}  // namespace
}  // namespace tolmera::engine::write_test
