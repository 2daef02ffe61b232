// Archives made at test time by other tools (the shared peer recipes),
// loaded through both catalogue paths (the central directory as made, the
// local-header scan with the installer's trailer appended), must list what
// Python's zipfile lists: sizes, CRC-32s, times, absolute offsets, folders,
// and names where they are ASCII or flagged UTF-8 (other name bytes depend on
// the code pages). Skipped where the tools are missing (the Windows build
// under Wine).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/text.h"
#include "tests/engine/catalogue/catalogue_test_support.h"
#include "tests/support/peer_archives.h"
#include "tests/support/peer_listing.h"
#include "tests/support/temp_dir.h"

namespace tolmera::engine {
namespace {

using testing::ExpectedEntry;

// Python's listing; names that are neither ASCII nor flagged UTF-8 are
// replaced by "?" here and in ours.
std::vector<ExpectedEntry> PythonListing(const std::filesystem::path& zip) {
  std::vector<ExpectedEntry> entries;
  const auto listing = ::tolmera::testing::PeerListing(zip);
  if (!listing) return entries;
  for (const auto& e : *listing) {
    entries.push_back({e.nameIsText ? platform::Utf8ToUtf16(e.name) : u"?", e.size, e.packedSize, e.crc,
                       e.headerOffset, e.DosDate(), e.DosTime(), e.folder});
  }
  return entries;
}

std::vector<ExpectedEntry> OurListing(const TZFDirArray& catalogue) {
  auto entries = testing::Listing(catalogue);
  for (int32_t i = 0; i < catalogue.Count(); ++i) {
    const auto& item = catalogue.ItemAt(i);
    const bool ascii = std::all_of(item.EntryName.begin(), item.EntryName.end(), [](char16_t c) { return c < 0x80; });
    if (!ascii && (item.CentralHeader.Flags & kFlagUtf8Name) == 0) entries[static_cast<size_t>(i)].name.assign(1, u'?');
  }
  return entries;
}

// Folders keep their stored offsets (nothing is read there); Python corrects them.
std::vector<ExpectedEntry> WithoutFolderOffsets(std::vector<ExpectedEntry> entries) {
  for (auto& entry : entries) {
    if (entry.folder) entry.headerOffset = 0;
  }
  return entries;
}

TEST(RealToolCatalogueTest, BothPathsListWhatPythonLists) {
  if (!testing::HaveTool("python3")) GTEST_SKIP() << "python3 missing";
  for (const auto& recipe : ::tolmera::testing::PeerRecipes()) {
    SCOPED_TRACE(recipe.name);
    if (!testing::HaveTool(recipe.tool)) {
      ADD_FAILURE() << recipe.tool << " missing";
      continue;
    }
    ::tolmera::testing::TempDir folder;
    ASSERT_TRUE(::tolmera::testing::MakePeerArchive(folder.native(), recipe)) << recipe.recipe;
    const auto expected = PythonListing(folder.native() / "out.zip");
    ASSERT_FALSE(expected.empty());
    const auto bytes = folder.Read("out.zip");
    {
      SCOPED_TRACE("central directory");
      auto open = testing::LoadArchive(bytes, {.acceptDamaged = false});
      EXPECT_EQ(WithoutFolderOffsets(OurListing(open.catalogue())), WithoutFolderOffsets(expected));
    }
    {
      SCOPED_TRACE("local-header scan");
      auto open = testing::LoadArchive(testing::WithTrailer(bytes));
      EXPECT_EQ(WithoutFolderOffsets(OurListing(open.catalogue())), WithoutFolderOffsets(expected));
    }
  }
}

}  // namespace
}  // namespace tolmera::engine
