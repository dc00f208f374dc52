/*
 * Each constructor builds its error's whole UTF-16 text at once, in the language current at the
 * throw, and the base class derives the UTF-8 copy from it, so what() only hands out a pointer.
 */
#include "conversion/messages/errors.h"

#include <utility>

#include "conversion/messages/system_error_text.h"
#include "conversion/messages/user_texts.h"
#include "conversion/messages/utf.h"

namespace pelmora {

// message_ is declared first and so is initialized first; utf8_ must read the member, as the
// parameter has been moved from.
Exception::Exception(std::u16string message)
    : message_(std::move(message)), utf8_(ToUtf8(message_)) {}

EZeroDivide::EZeroDivide() : EMathError(std::u16string(texts::kZeroDivide)) {}
EInvalidOp::EInvalidOp() : EMathError(std::u16string(texts::kInvalidOp)) {}
EOverflow::EOverflow() : EMathError(std::u16string(texts::kOverflow)) {}

EFOpenError::EFOpenError(const std::string& path, int error_number)
    : Exception(texts::CannotOpenFile(FromUtf8(path), SystemErrorText(error_number))) {}

EFileChanged::EFileChanged(const std::string& path)
    : Exception(texts::FileChangedWhileRead(FromUtf8(path))) {}

EEncodingError::EEncodingError() : Exception(std::u16string(texts::kEncodingError)) {}

std::u16string DisplayedMessage(std::u16string message) {
  if (!message.empty() && message.back() > u'.') message.push_back(u'.');
  return message;
}

}  // namespace pelmora
