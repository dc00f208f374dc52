// The failures that leave the engine as exceptions, each with its fixed message.
// Every error carries its message as UTF-16 (what the user sees) and as UTF-8 (what()).
#pragma once

#include <exception>
#include <string>

namespace pelmora {

// The root of every error this system raises; shown to the user by its Message().
class Exception : public std::exception {
 public:
  explicit Exception(std::u16string message);
  const std::u16string& Message() const noexcept { return message_; }
  const char* what() const noexcept override { return utf8_.c_str(); }

 private:
  std::u16string message_;
  std::string utf8_;
};

// Floating-point faults. They are found by explicit checks, never by traps.
class EMathError : public Exception {
 public:
  using Exception::Exception;
};
class EZeroDivide : public EMathError {
 public:
  EZeroDivide();
};
class EInvalidOp : public EMathError {
 public:
  EInvalidOp();
};
class EOverflow : public EMathError {
 public:
  EOverflow();
};

// A file that cannot be opened or read: "ファイル <path> は開けません。 <the system's reason> ".
class EFOpenError : public Exception {
 public:
  EFOpenError(const std::string& path, int error_number);
};

// A file that changed (was cut short, grew or was rewritten) while it was read: what was read
// is no longer the file.
class EFileChanged : public Exception {
 public:
  explicit EFileChanged(const std::string& path);
};

// A file that its format's reader refuses: a header or body that breaks the format, a line that
// is no line of a table, a format that is recognised but not read. The base of every reader's
// own error, so that a front end catches this one type and shows its Message() as the reason.
class EFormatError : public Exception {
 public:
  using Exception::Exception;
};

// Ill-formed UTF-8 after a UTF-8 mark, or exactly one byte after a UTF-16 mark.
class EEncodingError : public Exception {
 public:
  EEncodingError();
};

// An error's message as the user is shown it, in the error box or on the command line: "."
// appended when its last code unit is above U+002E ("." itself, a blank, ")" or "," stay as
// they are; so does an empty message).
std::u16string DisplayedMessage(std::u16string message);

}  // namespace pelmora
