/*
 * Writes a data descriptor field by field in one of four layouts, choosing whether a signature
 * leads and whether the sizes take 4 or 8 bytes.
 */
#include "engine/format/records.h"

namespace tolmera::engine {

void AppendDataDescriptor(std::vector<uint8_t>& out, TZFDescriptorForm form, uint32_t crc32,
                          uint64_t compressedSize, uint64_t uncompressedSize) {
  record_detail::FieldWriter write(out);
  if (form == TZFDescriptorForm::kSigned32 || form == TZFDescriptorForm::kSigned64) {
    write(kDataDescriptorSignature);
  }
  write(crc32);
  // For example, kUnsigned32 writes 4 + 4 + 4 = 12 bytes.
  if (form == TZFDescriptorForm::kSigned64 || form == TZFDescriptorForm::kUnsigned64) {
    write(compressedSize), write(uncompressedSize);
  } else {
    write(static_cast<uint32_t>(compressedSize)), write(static_cast<uint32_t>(uncompressedSize));
  }
}

}  // namespace tolmera::engine
