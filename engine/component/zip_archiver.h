// TZipArchiver: the archive component used. It reads and writes the ZIP
// format, publishes the ZIP64 mode, the Unicode-name setting and the
// encryption method of new entries, and keeps the compression method of new
// entries in step with CompressionMode.
#pragma once

#include "engine/component/base_archiver.h"

namespace tolmera::engine {

class TZipArchiver : public TZFBaseArchiver {
 public:
  // `name` is the component's Name, the prefix of its error messages.
  explicit TZipArchiver(std::u16string name = u"");

  bool UnicodeFilenames = true;                     // adding: write the Unicode name block
  TZFCryptoAlgorithm EncryptionMethod = caPkzipClassic;  // adding

  // Setting a password while none is set also makes EncryptionMethod
  // caPkzipClassic.
  void SetPassword(const std::string& password) override;

 protected:
  // 8 (deflated) when CompressionMode is not 0, else 0 (stored).
  void UpdateCompressionMethod() override;
};

}  // namespace tolmera::engine
