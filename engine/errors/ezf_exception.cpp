/*
 * Builds EZFException messages from a native error number. The number selects an error code, and
 * the code selects the table text. Placeholders are then filled from the arguments, and finally
 * the optional component prefix and the five-digit native suffix are added. Each constructor
 * composes its message first and records ErrorCode and NativeError. RaiseZFError throws the
 * finished exception.
 */
#include "engine/errors/ezf_exception.h"

#include "engine/errors/error_table.h"

namespace tolmera::engine {

namespace {

std::u16string FillPlaceholders(std::u16string_view text, std::span<const TZFErrorArg> args) {
  std::u16string out;
  size_t next = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // A '%' as the last character, or one followed by anything other than 's' or 'd', is copied
    // through literally.
    const bool placeholder =
        text[i] == u'%' && i + 1 < text.size() && (text[i + 1] == u's' || text[i + 1] == u'd');
    // Once the arguments run out, the '%' is copied, and on the next pass the letter after it is
    // copied too, so the placeholder stays visible. For example, "%d of %s" with the argument 3
    // gives "3 of %s".
    if (placeholder && next < args.size()) {
      out += args[next++].Text();
      // This skips the 's' or 'd' that the argument replaced.
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

// The native number right-aligned in five positions, blanks made zeros
// (35 -> "00035"); wider numbers keep all their digits.
std::u16string FiveDigits(int32_t number) {
  std::u16string digits = TZFErrorArg(number).Text();
  if (digits.size() < 5) digits.insert(0, 5 - digits.size(), u'0');
  return digits;
}

std::u16string Compose(int32_t nativeError, std::u16string text,
                       const std::u16string* componentName) {
  if (componentName != nullptr && !componentName->empty()) text = *componentName + u": " + text;
  // An unknown native number still gets its own number in the suffix, even though its text is that
  // of code 0.
  return text + u" - Native error: " + FiveDigits(nativeError);
}

std::u16string_view TableText(int32_t nativeError) {
  return ErrorMessageForCode(ErrorCodeForNative(nativeError));
}

}  // namespace

std::u16string TZFErrorArg::Decimal(int64_t number) {
  // std::to_string yields only ASCII digits and '-', so widening each char to char16_t is exact.
  const std::string ascii = std::to_string(number);
  return std::u16string(ascii.begin(), ascii.end());
}

std::u16string ComposeErrorMessage(int32_t nativeError, const std::u16string* componentName) {
  // Without arguments the table text is used unchanged, so any placeholders appear literally.
  return Compose(nativeError, std::u16string(TableText(nativeError)), componentName);
}

std::u16string ComposeErrorMessage(int32_t nativeError, std::span<const TZFErrorArg> args,
                                   const std::u16string* componentName) {
  return Compose(nativeError, FillPlaceholders(TableText(nativeError), args), componentName);
}

EZFException::EZFException(int32_t nativeError, const std::u16string* componentName)
    : Exception(ComposeErrorMessage(nativeError, componentName)),
      ErrorCode(ErrorCodeForNative(nativeError)),
      NativeError(nativeError) {}

EZFException::EZFException(int32_t nativeError, std::initializer_list<TZFErrorArg> args,
                           const std::u16string* componentName)
    : Exception(ComposeErrorMessage(nativeError, std::span(args.begin(), args.size()),
                                    componentName)),
      ErrorCode(ErrorCodeForNative(nativeError)),
      NativeError(nativeError) {}

void RaiseZFError(int32_t nativeError, const std::u16string* componentName) {
  // Both error numbers and the message are fixed at construction, before the throw.
  throw EZFException(nativeError, componentName);
}

void RaiseZFError(int32_t nativeError, std::initializer_list<TZFErrorArg> args,
                  const std::u16string* componentName) {
  throw EZFException(nativeError, args, componentName);
}

}  // namespace tolmera::engine
