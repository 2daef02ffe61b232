/*
 * Builds the exception messages: Exception converts its UTF-16 message to UTF-8 once, so what()
 * returns a stable pointer, and open and create failures share one "Cannot <verb> file" text. Each
 * thread keeps its own last file-error text.
 */
#include "platform/errors.h"

#include "platform/text.h"

namespace tolmera {

Exception::Exception(std::u16string message)
    : message_(std::move(message)), utf8_(platform::Utf16ToUtf8(message_)) {}

EReadError::EReadError() : EStreamError(u"Stream read error") {}

EWriteError::EWriteError() : EStreamError(u"Stream write error") {}

namespace {
std::u16string FileMessage(std::u16string_view verb, std::u16string_view path,
                           std::u16string_view reason) {
  std::u16string text = u"Cannot ";
  text += verb;
  text += u" file \"";
  text += path;
  text += u"\".";
  // With an empty reason the text ends after the quoted path, e.g. Cannot open file "a.zip".
  if (!reason.empty()) {
    text += u" ";
    text += reason;
  }
  return text;
}
}  // namespace

EFOpenError::EFOpenError(std::u16string_view path, std::u16string_view reason)
    : EStreamError(FileMessage(u"open", path, reason)) {}

EFCreateError::EFCreateError(std::u16string_view path, std::u16string_view reason, bool nameTaken)
    : EStreamError(FileMessage(u"create", path, reason)), NameTaken(nameTaken) {}

namespace platform {

namespace {
thread_local std::u16string lastFileError;
}

const std::u16string& LastFileErrorText() { return lastFileError; }
void ClearLastFileError() { lastFileError.clear(); }
void NoteFileError(std::u16string reason) { lastFileError = std::move(reason); }

}  // namespace platform

}  // namespace tolmera
