// The fixed tables behind EZFException: native error number -> error code,
// error code -> message text.
#pragma once

#include <cstdint>
#include <string_view>

namespace tolmera::engine {

constexpr int32_t kNativeErrorCount = 63;   // natives 0..62 are in the table
constexpr int32_t kErrorMessageCount = 41;  // codes 0..40; 38..40 are empty

// The error code of a native error: the code of the first table pair whose
// native value matches, or 0 ("Unknown error") for a value the table lacks.
int32_t ErrorCodeForNative(int32_t nativeError);

// The message text of an error code, placeholders ("%s", "%d") unfilled.
// Codes outside 0..40 give an empty text.
std::u16string_view ErrorMessageForCode(int32_t errorCode);

}  // namespace tolmera::engine
