#include "engine/component/zip_archiver.h"

namespace tolmera::engine {

TZipArchiver::TZipArchiver(std::u16string name) {
  Name = std::move(name);
  Zip64Mode = zmDisabled;
  // The base constructor ran the base class's method choice; make it ours.
  UpdateCompressionMethod();
}

void TZipArchiver::SetPassword(const std::string& password) {
  if (Password().empty()) EncryptionMethod = caPkzipClassic;
  TZFBaseArchiver::SetPassword(password);
}

void TZipArchiver::UpdateCompressionMethod() { SetCompressionMethodCode(CompressionMethodForMode(CompressionMode())); }

}  // namespace tolmera::engine
