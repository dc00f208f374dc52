// Opening text files that cannot be opened, the POSIX way: the system's reasons are strerror's
// texts for errno values, and permissions are a file's mode.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "conversion/input/text_file_line_source.h"
#include "conversion/messages/errors.h"
#include "conversion/messages/utf.h"
#include "conversion/text/text_file.h"
#include "tests/conversion/run_test_support.h"

namespace pelmora {
namespace {

class TextFilePosixTest : public ::testing::Test {
 protected:
  std::string Write(const std::string& name, std::string_view bytes) {
    const std::string path = dir_ + "/" + name;
    // Binary mode keeps the bytes as given, and the temporary stream closes at the end of the
    // statement, so the file is complete before its path is returned.
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<long>(bytes.size()));
    return path;
  }

  // Must stay declared before dir_, whose initializer reads it: members are initialized in
  // declaration order.
  testing::ScratchFolder folder_;
  const std::string dir_ = folder_.Path().string();
};

std::u16string ExpectedOpenError(const std::string& path, int error_number) {
  // Trailing blanks, control characters and full stops are cut from the reason; the message then
  // adds its own single space.
  std::u16string reason = FromUtf8(std::strerror(error_number));
  while (!reason.empty() && (reason.back() <= u' ' || reason.back() == u'.')) reason.pop_back();
  return u"ファイル " + FromUtf8(path) + u" は開けません。 " + reason + u" ";
}


TEST_F(TextFilePosixTest, OpenErrorsNameTheFileAndTheSystemsReason) {
  const std::string plain = Write("plain.ply", "x");
  struct Case {
    std::string path;
    int error_number;
  };
  // Each path fails for a different cause; the third treats a regular file as a folder, hence
  // ENOTDIR.
  std::vector<Case> cases = {
      {dir_ + "/missing.ply", ENOENT},
      {dir_, EISDIR},
      {plain + "/below_a_file.ply", ENOTDIR},
      {"", ENOENT},
  };
  if (geteuid() != 0) {  // root reads whatever the permissions say
    const std::string locked = Write("locked.ply", "x");
    chmod(locked.c_str(), 0);
    cases.push_back({locked, EACCES});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const std::u16string expected = ExpectedOpenError(c.path, c.error_number);
    ASSERT_EQ(expected.back(), u' ');
    // The failure line is reached only if loading returns; an exception of another type escapes
    // the handler and fails the test too.
    try {
      LoadTextFile(c.path, 1252);
      ADD_FAILURE() << "loaded";
    } catch (const EFOpenError& error) {
      EXPECT_EQ(error.Message(), expected);
    }
    try {
      // Constructing the source must already throw, before any line is asked for, and with the
      // same message as loading the whole file.
      TextFileLineSource source(c.path, 1252);
      ADD_FAILURE() << "opened";
    } catch (const EFOpenError& error) {
      EXPECT_EQ(error.Message(), expected);
    }
  }
}

}  // namespace
}  // namespace pelmora
