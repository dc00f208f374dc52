/*
 * Keeps an error's text both as UTF-16 and as UTF-8, and converts between the two with ICU.
 */
#include "conversion/errors.h"

#include <unicode/unistr.h>

#include <utility>

namespace pelmora {

// utf8_ is made from message_, since the parameter has been moved from by then; message_ must be
// declared before utf8_.
Exception::Exception(std::u16string message)
    : message_(std::move(message)), utf8_(ToUtf8(message_)) {}

EZeroDivide::EZeroDivide() : EMathError(u"0 による浮動小数点数除算") {}
EInvalidOp::EInvalidOp() : EMathError(u"不正な浮動小数点数演算命令") {}
EOverflow::EOverflow() : EMathError(u"浮動小数点数のオーバーフロー") {}

std::u16string DisplayedMessage(std::u16string message) {
  // Only a last character above "." gets a stop: "a" does, "!" and "." do not.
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
