// The extractor's exit statuses, in the numbering the common unzip tools use
// where they have an equivalent. A run that meets several outcomes ends with
// the gravest (the highest number among 1, 2 and 3).
#pragma once

namespace tolmera::unzip {

enum ExitStatus : int {
  kExitOk = 0,
  kExitSkipped = 1,         // entries skipped: no or wrong password, existing files kept unasked
  kExitEntriesFailed = 2,   // entries failed; a reason per entry went to standard error
  kExitArchiveUnreadable = 3,
  kExitArchiveNotFound = 9,
  kExitUsage = 10,
  kExitNoMatch = 11,        // no entry matches the masks
  kExitAborted = 80,        // the user answered Abort or cancelled a disk request
};

}  // namespace tolmera::unzip
