/*
 * Builds the fixed English question and caption texts that the component passes to a TZFPrompts
 * object, with file names, byte counts and disk numbers put into them.
 */
#include "engine/component/prompts.h"
#include "engine/errors/native_error.h"

namespace tolmera::engine {

namespace {

// Widens the ASCII digits of std::to_string one char at a time, so -42 becomes u"-42".
std::u16string Decimal(int64_t number) {
  const std::string digits = std::to_string(number);
  return std::u16string(digits.begin(), digits.end());
}

}  // namespace

std::u16string OverwriteQuestionText(const std::u16string& destFileName, const std::u16string& sourceFileName) {
  return u"Overwrite file \"" + destFileName + u"\" with \"" + sourceFileName + u"\"";
}

std::u16string PasswordCaptionText(const std::u16string& fileName) { return u"Password for \"" + fileName + u"\""; }

std::u16string DiskFullQuestionText(int64_t requiredBytes, int64_t availableBytes) {
  return u"Disk is full. Required free space: " + Decimal(requiredBytes) + u" bytes, but available only: " +
         Decimal(availableBytes) + u" bytes. Clean the disk or find another blank disk";
}

std::u16string FailureQuestionText(int32_t nativeError, const std::u16string& errorMessage) {
  // kNameTooLong gives back the message unchanged. Any other code adds the hint, so "Access
  // denied" becomes "Access denied. File processing error, possibly disk is full".
  if (nativeError == native::kNameTooLong) return errorMessage;
  return errorMessage + u". File processing error, possibly disk is full";
}

std::u16string FirstVolumeQuestionText() { return u"Please insert the first disk"; }

std::u16string LastVolumeQuestionText() { return u"Please insert the last disk"; }

std::u16string LastVolumeMissingText(const std::u16string& fileName) {
  return u"File '" + fileName + u"' not found on inserted disk. Please insert last disk with required file";
}

// The disk number is printed as given, with no shift.
std::u16string MiddleVolumeQuestionText(int32_t diskNumber) { return u"Please insert disk #" + Decimal(diskNumber); }

}  // namespace tolmera::engine
