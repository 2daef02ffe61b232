// Stored names that extraction refuses to write: names that would leave the
// destination folder or reach a device. A name that the extract-file event
// handler changed is not checked: that is the caller's decision.
#pragma once

#include <string_view>

namespace tolmera::engine {

// True when `name` ("\" and "/" both separate) holds
// - a ':' anywhere: a drive ("C:x"), an alternate data stream ("a:s");
// - two separators in a row anywhere: "\\server\share", also "a//b";
// - a ".." component, also as Windows reads one: a component of dots and
//   spaces only, with two dots or more (".. ", "...");
// - a component that names a device: CON, NUL, PRN, AUX, CONIN$, CONOUT$,
//   COM1-9 and LPT1-9 (with ¹²³ as digits too), in any case, also with an
//   extension or spaces before it ("nul.txt", "Com1 .log").
// A single leading separator is allowed: joined to the destination folder it
// stays inside it.
bool IsUnsafeEntryName(std::u16string_view name);

}  // namespace tolmera::engine
