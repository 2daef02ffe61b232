// The hashed name list and the catalogue array that keeps it in step with
// its items: value-table upkeep, duplicates, renames, and the index errors.
#include <gtest/gtest.h>

#include <string>

#include "engine/catalogue/dir_array.h"
#include "engine/catalogue/hashed_string_list.h"
#include "engine/catalogue/string_hash.h"
#include "engine/errors/ezf_exception.h"

namespace tolmera::engine {
namespace {

// The text is plain ASCII, so copying each char into a char16_t is enough. The capitals let
// lookups such as "dir/file17.txt" show that case is ignored.
std::u16string Numbered(int i) {
  const std::string text = "Dir/File" + std::to_string(i) + ".TXT";
  return std::u16string(text.begin(), text.end());
}

TEST(StringHashTest, RotatesAndXorsEachUnit) {
  TZFStringHash hash(7);
  EXPECT_EQ(hash.HashOf(u""), 0u);
  EXPECT_EQ(hash.HashOf(u"a"), 0x61u);
  // Each further unit rotates the running value left by two bits before the xor: 0x61 becomes
  // 0x184, and xor 0x62 gives 0x1E6.
  EXPECT_EQ(hash.HashOf(u"ab"), (0x61u << 2) ^ 0x62u);
  // Rotation, not shift: the high bits come round.
  std::u16string wraps(10, u'\0');
  wraps[0] = u'\x8000';  // bit 15, moved 18 places: past bit 31 to bit 1
  EXPECT_EQ(hash.HashOf(wraps), 0x2u);
}

TEST(StringHashTest, LatestEqualKeyFirstAndExactRemoval) {
  TZFStringHash hash(3);
  hash.Add(u"k", 1);
  hash.Add(u"k", 2);
  hash.Add(u"K", 3);
  // Two pairs share the key "k", and lookup finds the one added last. "K" keeps its own value, so
  // this hash does not fold case.
  EXPECT_EQ(hash.ValueOf(u"k"), 2);
  EXPECT_EQ(hash.ValueOf(u"K"), 3);
  EXPECT_EQ(hash.ValueOf(u"missing"), -1);
  // Removing with a value drops only the pair ("k", 1), so the later pair with value 2 still
  // answers.
  hash.Remove(u"k", 1);
  EXPECT_EQ(hash.ValueOf(u"k"), 2);
  // Without a value the remaining "k" pair goes too, and lookup gives -1.
  hash.Remove(u"k");
  EXPECT_EQ(hash.ValueOf(u"k"), -1);
  hash.Clear();
  EXPECT_EQ(hash.ValueOf(u"K"), -1);
}

// 6000 names: the first lookup makes a 1000-bucket table, the 5001st add
// drops it, the next lookup builds one of 5001 buckets; every name is found.
TEST(HashedStringListTest, ValueTableGrowsWithTheList) {
  TZFHashedStringList list;
  // A new, empty list counts its table as valid before any lookup has built one.
  EXPECT_TRUE(list.ValueTableValid());
  EXPECT_EQ(list.IndexOf(u"nothing"), -1);
  EXPECT_EQ(list.ValueTableBuckets(), 1000u);
  for (int i = 0; i < 5000; ++i) list.Add(Numbered(i));
  EXPECT_TRUE(list.HasValueTable());
  list.Add(Numbered(5000));
  EXPECT_FALSE(list.HasValueTable());
  EXPECT_FALSE(list.ValueTableValid());
  for (int i = 5001; i < 6000; ++i) list.Add(Numbered(i));
  // Only this lookup builds the table again, so its size follows the 6000 names present now. The
  // lower-case query still finds "Dir/File17.TXT".
  EXPECT_EQ(list.IndexOf(u"dir/file17.txt"), 17);
  EXPECT_EQ(list.ValueTableBuckets(), 6000u);
  for (int i = 0; i < 6000; ++i) ASSERT_EQ(list.IndexOf(Numbered(i)), i);
}

TEST(HashedStringListTest, DuplicatesRenamesAndDeletes) {
  TZFHashedStringList list;
  // Indices after these adds: "a" 0, "B" 1, "a" 2, "c" 3.
  for (const auto* name : {u"a", u"B", u"a", u"c"}) list.Add(name);
  EXPECT_EQ(list.IndexOf(u"A"), 2) << "the later of equal strings";
  EXPECT_EQ(list.IndexOf(u"b"), 1) << "case ignored";
  // Renaming index 2 takes the later "a" out of the table, so the earlier one at 0 answers again.
  list.ReplaceAt(2, u"z");
  EXPECT_EQ(list.IndexOf(u"a"), 0);
  EXPECT_EQ(list.IndexOf(u"Z"), 2);
  // Deleting index 0 shifts the others down: "z" moves from 2 to 1, and no "a" is left.
  list.Delete(0);
  EXPECT_EQ(list.IndexOf(u"z"), 1);
  EXPECT_EQ(list.IndexOf(u"a"), -1);
  // Count() is 3 here, so this deletes "c" at index 2 and leaves "z" at 1.
  list.Delete(list.Count() - 1);
  EXPECT_EQ(list.IndexOf(u"c"), -1);
  EXPECT_EQ(list.IndexOf(u"z"), 1);
  // Two names remain, so 5 is out of range. This list throws std::out_of_range, not EZFException.
  EXPECT_THROW(list.Delete(5), std::out_of_range);

  // With true, lookups compare case exactly, as the next two checks show.
  TZFHashedStringList exact(true);
  exact.Add(u"Name");
  EXPECT_EQ(exact.IndexOf(u"name"), -1);
  EXPECT_EQ(exact.IndexOf(u"Name"), 0);
}

// Returns the EZFException's NativeError, or 0 when the action returns normally. Any other
// exception escapes and fails the test.
int NativeOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const EZFException& e) {
    return e.NativeError;
  }
  return 0;
}

TEST(DirArrayTest, IndexErrorsRaiseTheirNatives) {
  TZFDirArray catalogue;
  catalogue.SetCount(2);
  TDirItem item;
  // Each accessor has its own code for a bad index: SetItem 1, GetItem 2, ItemAt 3, Delete 4. With
  // two items, 2 and 7 are past the end and -1 is below it.
  EXPECT_EQ(NativeOf([&] { catalogue.SetItem(2, item); }), 1);
  EXPECT_EQ(NativeOf([&] { catalogue.GetItem(-1); }), 2);
  EXPECT_EQ(NativeOf([&] { catalogue.ItemAt(2); }), 3);
  EXPECT_EQ(NativeOf([&] { catalogue.Delete(7); }), 4);
  // The name list has no name 0 yet: storing item 1 would put it out of step.
  EXPECT_EQ(NativeOf([&] { catalogue.SetItem(1, item); }), 58);
}

TEST(DirArrayTest, NamesFollowTheItems) {
  TZFDirArray catalogue;
  catalogue.SetCount(3);
  catalogue.SetName(0, u"Dir/A.txt");
  catalogue.SetName(1, u"b.txt");
  catalogue.SetName(2, u"dir/a.TXT");
  EXPECT_EQ(catalogue.IndexOfName(u"DIR/A.TXT"), 2) << "the later of equal names";
  // Renaming index 2 drops its old name, so the equal name at 0 is found again.
  catalogue.SetName(2, u"c.txt");
  EXPECT_EQ(catalogue.IndexOfName(u"dir/a.txt"), 0);
  // SetName also stores the name in the item's EntryName.
  EXPECT_EQ(catalogue.ItemAt(2).EntryName, u"c.txt");

  TDirItem replacement;
  replacement.EntryName = u"New.bin";
  replacement.ExtraBlocks = {{.HeaderID = 0x1234, .Data = {1, 2, 3}}};
  // Storing a whole item also puts its EntryName into the name list in place of "b.txt".
  catalogue.SetItem(1, replacement);
  replacement.ExtraBlocks[0].Data[0] = 9;
  EXPECT_EQ(catalogue.ItemAt(1).ExtraBlocks[0].Data[0], 1) << "a copy, not a share";
  EXPECT_EQ(catalogue.IndexOfName(u"new.bin"), 1);
  EXPECT_EQ(catalogue.IndexOfName(u"b.txt"), -1);

  // Removing "Dir/A.txt" moves "c.txt" from index 2 to 1.
  catalogue.Delete(0);
  EXPECT_EQ(catalogue.Count(), 2);
  EXPECT_EQ(catalogue.IndexOfName(u"c.txt"), 1);

  TZFDirArray copy;
  // Assign brings the names along, so lookups work on the copy at once.
  copy.Assign(catalogue);
  EXPECT_EQ(copy.IndexOfName(u"NEW.BIN"), 0);
  catalogue.ItemAt(0).Selected = true;
  // ClearSelection resets the Selected flag that was just set.
  catalogue.ClearSelection();
  EXPECT_FALSE(catalogue.ItemAt(0).Selected);
}

// A second item whose name is still empty finds the first, nameless one.
TEST(DirArrayTest, SecondNamelessLookupRaises59) {
  TZFDirArray catalogue;
  catalogue.SetCount(2);
  catalogue.SetName(0, u"");
  EXPECT_EQ(NativeOf([&] { catalogue.SetName(1, u"b"); }), 59);
}

TEST(DirArrayTest, GrowthAllocatesInSteps) {
  TZFDirArray catalogue;
  catalogue.SetCount(1);
  // The first growth reserves at least 1000 slots, not just one.
  EXPECT_GE(catalogue.Allocated(), 1000);
  catalogue.SetCount(250000);
  EXPECT_EQ(catalogue.Count(), 250000);
  EXPECT_EQ(catalogue.ItemAt(249999).CentralHeader.CompressedSize, 0u) << "new items are zeroed";
  catalogue.SetCount(0);
  // Shrinking to zero frees the storage.
  EXPECT_EQ(catalogue.Allocated(), 0);
}

}  // namespace
}  // namespace tolmera::engine
