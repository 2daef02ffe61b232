// Arbitrary bytes as an installer: PE headers, the header search, the trailer
// and the header's fields.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "container/header_search.h"
#include "container/trailer.h"
#include "platform/errors.h"
#include "platform/stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tolmera;
  platform::MemoryStream file(std::vector<uint8_t>(data, data + size));
  // The header search covers no more than the first 4096 bytes, even when the search start lies
  // further on.
  const int64_t start = container::ContainerSearchStart(file);
  if (const auto found = container::FindContainerHeader(file, std::min<int64_t>(start, 4096))) {
    (void)found->header.ExtraParts();
    (void)found->header.ArchiveName();
    const auto language = found->header.FirstLanguage();
    // Every language slot is read, so each slot's parsing gets arbitrary input.
    for (int slot = 0; slot < container::kLanguageSlots; ++slot) (void)language.Slot(slot);
  }
  // Arbitrary bytes often hold no valid trailer; only Exception-derived failures are swallowed, so
  // anything else reaches the fuzzer as a crash.
  try {
    const auto trailer = container::ReadTrailer(file);
    (void)trailer.IsEnd();
    (void)trailer.PartSuffix();
  } catch (const Exception&) {
  }
  return 0;
}
