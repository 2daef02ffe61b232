// Joining a container split over part files into one temporary file.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/file_stream.h"

namespace tolmera::container {

// The name of the part that `suffix` (Windows-1251 bytes) names: `exePath`
// without its last 3 characters, followed by the suffix.
std::u16string PartFileName(const std::u16string& exePath, const std::string& suffix);

enum class AssemblyResult {
  Joined,       // the joined file is complete
  PartMissing,  // a part named in the builder's form is not there
  Damaged,      // the executable or a part is not what the builder wrote (cut, altered)
};

struct JoinedContainer {
  AssemblyResult result = AssemblyResult::Damaged;
  // The temporary file this call created, also when the join then failed;
  // empty when none was created. The caller removes it when done.
  std::u16string path;
  // The handle that created the file, kept open so that no other copy's
  // start takes the file for a stale one (see RemoveStaleTemporaryFiles).
  // Others may open the file to read; the caller closes this handle before
  // removing the file.
  std::unique_ptr<platform::FileStream> hold;
};

// Removes the temporary files ("arh.tmp", "arh-N.tmp") in `tempFolder` that
// no living copy holds: those of copies that crashed or were ended.
void RemoveStaleTemporaryFiles(const std::u16string& tempFolder);

// AssembleParts: joins the executable `exePath` and its parts into a
// temporary file of its own in `tempFolder` (the executable less its trailer,
// each part less its trailer, the last part whole). Each piece counts up to
// where its data ends (engine::DataEnd), so a signed executable's
// certificate table is left out.
//
// The temporary file is "arh.tmp", or "arh-N.tmp" with the smallest N whose
// name is free: it is created only if no file of that name exists, so a
// second copy of the program never writes into, or later removes, the first
// copy's file. Stale temporary files of copies that ended without removing
// theirs are removed first.
//
// Damaged without a temporary file when `extraParts` is 0 and the
// executable's trailer is not "@000@". Damaged when the chain breaks in a way
// a missing download cannot explain: a trailer that names a missing part but
// is not of the builder's form "@ddd@", a length byte above 5, a part shorter
// than 6 bytes, a part named twice. PartMissing when a part named in the
// builder's form is not there (the caller says so). File errors (a part that
// cannot be opened or read, a temporary file that cannot be created) throw.
JoinedContainer AssembleParts(const std::u16string& exePath, int32_t extraParts, const std::u16string& tempFolder);

}  // namespace tolmera::container
