#include "conversion/messages/errors.h"

#include <unicode/unistr.h>

#include <utility>

#include "conversion/messages/system_error_text.h"
#include "conversion/messages/user_texts.h"

namespace pelmora {

Exception::Exception(std::u16string message)
    : message_(std::move(message)), utf8_(ToUtf8(message_)) {}

EZeroDivide::EZeroDivide() : EMathError(std::u16string(texts::kZeroDivide)) {}
EInvalidOp::EInvalidOp() : EMathError(std::u16string(texts::kInvalidOp)) {}
EOverflow::EOverflow() : EMathError(std::u16string(texts::kOverflow)) {}

EFOpenError::EFOpenError(const std::string& path, int error_number)
    : Exception(texts::CannotOpenFile(FromUtf8(path), SystemErrorText(error_number))) {}

EEncodingError::EEncodingError() : Exception(std::u16string(texts::kEncodingError)) {}

std::u16string DisplayedMessage(std::u16string message) {
  if (!message.empty() && message.back() > u'.') message.push_back(u'.');
  return message;
}

std::string ToUtf8(std::u16string_view text) {
  std::string out;
  icu::UnicodeString(false, text.data(), static_cast<int32_t>(text.size())).toUTF8String(out);
  return out;
}

std::u16string FromUtf8(std::string_view text) {
  icu::UnicodeString u = icu::UnicodeString::fromUTF8(
      icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  return std::u16string(u.getBuffer(), static_cast<size_t>(u.length()));
}

}  // namespace pelmora
