// Files the Windows way: names in any script through UTF-16, an output that is read-only or held
// open by another program left as it was, the system's reasons from FormatMessage, devices.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "conversion/files/read_only_file.h"
#include "conversion/files/safe_output_file.h"
#include "conversion/messages/errors.h"
#include "conversion/messages/system_error_text.h"
#include "conversion/messages/utf.h"
#include "conversion/messages/utf_windows.h"
#include "conversion/numbers/format_settings.h"
#include "conversion/text/text_file.h"
#include "tests/conversion/run_test_support.h"

namespace pelmora {
namespace {

using testing::ReadFile;
using testing::ScratchFolder;
using testing::WriteFile;

// `name` (UTF-8) in `folder`. Not through std::filesystem::path, which reads a narrow string in
// the ANSI code page.
std::string In(const ScratchFolder& folder, const std::string& name) {
  return folder.Path().string() + "\\" + name;
}

// The names in `folder` as Windows lists them, in UTF-8.
std::vector<std::string> NamesIn(const ScratchFolder& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAW found;
  const HANDLE search = ::FindFirstFileW((folder.Path().wstring() + L"\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    const std::wstring name = found.cFileName;
    if (name != L"." && name != L"..") names.push_back(FromWide(name));
  } while (::FindNextFileW(search, &found));
  ::FindClose(search);
  return names;
}

std::string ReadAll(ReadOnlyFile& file) {
  std::string bytes;
  char buffer[7];  // small, so that a file takes many reads
  while (const std::size_t n = file.Read(buffer, sizeof buffer)) bytes.append(buffer, n);
  return bytes;
}

TEST(WindowsFilesTest, JapaneseAndCyrillicNamesAreWrittenAndReadWhole) {
  ScratchFolder folder;
  for (const std::string name : {"点群 スキャン.ply", "облако точек.ply", "x_部屋_комната.dxf"}) {
    SCOPED_TRACE(name);
    const std::string path = In(folder, name);
    for (const std::string_view bytes : {"first", "ply\r\nsecond, longer\r\n"}) {
      SafeOutputFile file(path);
      file.Write(bytes);
      ASSERT_TRUE(file.Commit()) << SystemErrorText(file.Error()).size();
      ReadOnlyFile in(path);
      EXPECT_TRUE(in.IsRegular());
      EXPECT_EQ(in.Size(), bytes.size());
      EXPECT_EQ(ReadAll(in), bytes);
    }
    EXPECT_EQ(LoadTextFile(path, 932), u"ply\r\nsecond, longer\r\n");
  }
  std::vector<std::string> names = NamesIn(folder);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names,
            (std::vector<std::string>{"x_部屋_комната.dxf", "облако точек.ply", "点群 スキャン.ply"}));
}

// A read-only output is refused before a byte is written; one that another program holds open
// without letting it be deleted cannot be renamed over. Either way the old file stays and no
// temporary is left.
TEST(WindowsFilesTest, AReadOnlyOrLockedOutputStaysAsItWas) {
  ScratchFolder folder;
  const std::string target = In(folder, "out.dxf");
  const std::wstring wide = ToWide(target);

  WriteFile(target, "old DXF");
  ASSERT_TRUE(::SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_READONLY));
  {
    SafeOutputFile file(target);
    file.Write("new DXF");
    EXPECT_FALSE(file.Commit());
    EXPECT_EQ(file.Error(), ERROR_ACCESS_DENIED);
  }
  EXPECT_EQ(ReadFile(target), "old DXF");
  EXPECT_EQ(NamesIn(folder), std::vector<std::string>{"out.dxf"});
  ASSERT_TRUE(::SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_NORMAL));

  const HANDLE holder = ::CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  {
    SafeOutputFile file(target);
    file.Write("new DXF");
    EXPECT_FALSE(file.Commit());
    EXPECT_NE(file.Error(), 0);
    EXPECT_FALSE(SystemErrorText(file.Error()).empty());
  }
  ::CloseHandle(holder);
  EXPECT_EQ(ReadFile(target), "old DXF");
  EXPECT_EQ(NamesIn(folder), std::vector<std::string>{"out.dxf"});

  // Let go, the file is replaced.
  SafeOutputFile file(target);
  file.Write("new DXF");
  EXPECT_TRUE(file.Commit());
  EXPECT_EQ(ReadFile(target), "new DXF");
}

TEST(WindowsFilesTest, FailuresSayTheSystemsReasonAndLeaveNothing) {
  ScratchFolder folder;
  std::filesystem::create_directory(folder.Path() / "a folder");
  const struct {
    std::string target;
    int error;
  } rows[] = {
      {In(folder, "missing\\out.dxf"), ERROR_PATH_NOT_FOUND},
      {In(folder, "a folder"), ERROR_ACCESS_DENIED},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.target);
    SafeOutputFile file(row.target);
    file.Write("DXF");
    EXPECT_FALSE(file.Commit());
    EXPECT_EQ(file.Error(), row.error);
    EXPECT_EQ(NamesIn(folder), std::vector<std::string>{"a folder"});
  }

  // FormatMessage's text without its full stop and line break, as the window's box shows it.
  const std::string missing = In(folder, "missing.ply");
  try {
    LoadTextFile(missing, 1252);
    ADD_FAILURE() << "loaded";
  } catch (const EFOpenError& error) {
    const std::u16string reason = SystemErrorText(ERROR_FILE_NOT_FOUND);
    ASSERT_FALSE(reason.empty());
    EXPECT_NE(reason.back(), u'.');
    EXPECT_GT(reason.back(), u' ');
    EXPECT_EQ(error.Message(), u"ファイル " + FromUtf8(missing) + u" は開けません。 " + reason + u" ");
  }
  EXPECT_EQ(SystemErrorText(0x3FFFFFF0), u"Unknown error 1073741808");
}

TEST(WindowsFilesTest, ADeviceIsWrittenIntoNeverReplaced) {
  SafeOutputFile file("NUL");
  EXPECT_TRUE(file.WritesDirectly());
  file.Write("DXF");
  EXPECT_TRUE(file.Commit());
}

// A file that grows while it is read is not read as if it had ended where it was.
TEST(WindowsFilesTest, AFileThatGrowsWhileReadIsAnError) {
  ScratchFolder folder;
  const std::string path = In(folder, "growing.ply");
  WriteFile(path, std::string(1000, 'a'));
  ReadOnlyFile in(path);
  char buffer[400];
  EXPECT_EQ(in.Read(buffer, sizeof buffer), sizeof buffer);
  std::ofstream(path, std::ios::binary | std::ios::app) << "more";
  EXPECT_THROW(
      {
        while (in.Read(buffer, sizeof buffer) > 0) {
        }
      },
      EFileChanged);
}

TEST(WindowsFilesTest, TheDecimalSeparatorIsTheLocalesOwn) {
  EXPECT_EQ(FormatSettingsFromLocale("de-DE").DecimalSeparator, u',');
  EXPECT_EQ(FormatSettingsFromLocale("ja-JP").DecimalSeparator, u'.');
  EXPECT_EQ(FormatSettingsFromLocale("no-such-locale").DecimalSeparator, u'.');
  const char16_t user = FormatSettingsFromLocale("").DecimalSeparator;
  EXPECT_TRUE(user == u'.' || user == u',') << static_cast<unsigned>(user);
}

}  // namespace
}  // namespace pelmora
