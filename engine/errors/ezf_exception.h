// EZFException: every failure the engine detects itself. A raise names a
// native error number (0..62) that identifies the place and reason; the
// error code (0..37) and the message follow from the tables in
// error_table.h. Stream and file failures are not translated into it; they
// stay the platform's own exceptions.
//
// Message composition:
//   [<component name>": "]<table text, placeholders filled>" - Native error: "<5 digits>
// The name prefix appears only when a component is given and its name is not
// empty. Placeholders are filled before the prefix and the suffix are added,
// so a '%' in an argument or in the name is never formatted again.
#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "platform/errors.h"

namespace tolmera::engine {

// One argument for a message placeholder: a text, or a number shown in decimal.
class TZFErrorArg {
 public:
  TZFErrorArg(std::u16string text) : text_(std::move(text)) {}
  TZFErrorArg(std::u16string_view text) : text_(text) {}
  TZFErrorArg(const char16_t* text) : text_(text) {}
  template <std::integral Number>
  TZFErrorArg(Number number) : text_(Decimal(static_cast<int64_t>(number))) {}

  const std::u16string& Text() const { return text_; }

 private:
  static std::u16string Decimal(int64_t number);
  std::u16string text_;
};

// The message of a raise without arguments: placeholders stay as they are.
// `componentName` null: no component.
std::u16string ComposeErrorMessage(int32_t nativeError, const std::u16string* componentName);
// The message of a raise with arguments: each "%s" or "%d" takes the next
// argument in order; a placeholder left without an argument stays as it is.
std::u16string ComposeErrorMessage(int32_t nativeError, std::span<const TZFErrorArg> args,
                                   const std::u16string* componentName);

class EZFException : public tolmera::Exception {
 public:
  // Raise without arguments.
  explicit EZFException(int32_t nativeError, const std::u16string* componentName = nullptr);
  // Raise with arguments for the message's placeholders.
  EZFException(int32_t nativeError, std::initializer_list<TZFErrorArg> args,
               const std::u16string* componentName = nullptr);

  const int32_t ErrorCode;    // 0..37, from the table
  const int32_t NativeError;  // the number given at the raise
};

// Throw helpers for the two raise variants. `componentName` is the raising
// component's name, or null where the raiser is not the component (the
// catalogue and its item list).
[[noreturn]] void RaiseZFError(int32_t nativeError, const std::u16string* componentName = nullptr);
[[noreturn]] void RaiseZFError(int32_t nativeError, std::initializer_list<TZFErrorArg> args,
                               const std::u16string* componentName = nullptr);

}  // namespace tolmera::engine
