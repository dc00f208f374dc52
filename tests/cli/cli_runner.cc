/*
 * Builds, inside the test process, the bytes and lines that tests compare with what a run of
 * pelmora-cli gave. Expected drawings and message texts come from the conversion library, while
 * the line layout around them is spelled out here. The line helpers build on each other, from
 * LongLineNote through FailureLine to ResultLine. CliTest gives each test its own folder, whose
 * name is settled in SetUp.
 */
#include "tests/cli/cli_runner.h"

#include <fstream>
#include <random>
#include <sstream>

#include "cli/file_in_use.h"
#include "conversion/messages/errors.h"
#include "conversion/messages/system_error_text.h"
#include "conversion/messages/user_texts.h"
#include "conversion/messages/utf.h"
#include "conversion/numbers/format_settings.h"
#include "conversion/text/locale_code_page.h"
#include "conversion/text/text_file.h"

namespace pelmora::cli_test {

// A file that cannot be opened gives an empty string, just as an empty file does, so a test that
// must tell them apart has to check existence itself.
std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// ASSERT_TRUE leaves only this function: the test is marked failed, but its caller goes on.
void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(out.good()) << path;
}

::testing::AssertionResult SameBytes(const std::string& actual, const std::string& expected) {
  if (actual == expected) return ::testing::AssertionSuccess();
  std::size_t at = 0;
  while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
  // Shows up to 40 equal bytes before the difference: at 100, the excerpt covers bytes 60 to 139.
  const std::size_t from = at < 40 ? 0 : at - 40;
  return ::testing::AssertionFailure()
         << "sizes " << actual.size() << " and " << expected.size() << ", first difference at byte "
         << at << ":\n  actual:   " << ::testing::PrintToString(actual.substr(from, 80))
         << "\n  expected: " << ::testing::PrintToString(expected.substr(from, 80));
}

std::filesystem::path NewTemporaryPath(const std::string& prefix) {
  std::random_device random;
  std::filesystem::path path;
  do {
    path = std::filesystem::temp_directory_path() / (prefix + std::to_string(random()));
  } while (std::filesystem::exists(path));
  return path;
}

// `options` is a copy, so setting OutputPath does not reach the caller.
std::string ConvertInMemory(const std::filesystem::path& ply_path, ConversionOptions options) {
  const std::filesystem::path name = NewTemporaryPath("pelmora-in-memory-");
  options.OutputPath = name.string();
  const std::u16string text = LoadTextFile(ply_path.string(), options.Process.CodePage);
  TextLineSource lines(text);
  EXPECT_EQ(RunConversion(lines, options), ConversionOutcome::kWritten) << ply_path;
  std::string bytes = ReadBytes(name);
  std::filesystem::remove(name);
  return bytes;
}

ConversionOptions DefaultCliOptions() {
  ConversionOptions options;
  options.Process.Format = FormatSettingsFromLocale("");
  options.Process.CodePage = LegacyCodePageForLocale(UserCtypeLocaleName());
  return options;
}

std::string ResultLine(const std::filesystem::path& path, std::u16string_view message) {
  return path.string() + ": " + ToUtf8(message) + "\n";
}

std::string FailureLine(const std::filesystem::path& path, std::u16string_view message) {
  return "pelmora-cli: " + ResultLine(path, message);
}

std::u16string OpenFailure(const std::filesystem::path& path, int error) {
  std::u16string message = DisplayedMessage(EFOpenError(path.string(), error).Message());
  while (!message.empty() && message.back() == u' ') message.pop_back();
  return message;
}

std::u16string WriteFailure(int error) {
  const std::u16string reason = SystemErrorText(error);
  return cli::FileMayBeInUse(error) ? texts::DxfNotWrittenInUse(reason) : reason;
}

void CliTest::SetUp() {
  do {
    // NewTemporaryPath only finds a free name; create_directory returns false if another process
    // has taken it since, and a new name is tried.
    dir_ = NewTemporaryPath("pelmora-cli-test-");
  } while (!std::filesystem::create_directory(dir_));
}

void CliTest::TearDown() {
  std::error_code ignored;
  // A test may have taken rights away; the folder must be readable before it can be walked.
  std::filesystem::permissions(dir_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_, ignored)) {
    // Runs before the iterator steps into this entry, so a locked subfolder is opened up in time.
    std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
  }
  std::filesystem::remove_all(dir_, ignored);
}

std::string LongLineNote(const std::filesystem::path& ply_path) {
  const std::u16string text = LoadTextFile(ply_path.string(), DefaultCliOptions().Process.CodePage);
  std::uint64_t number = 0, first = 0, count = 0;
  for (std::size_t begin = 0; begin < text.size();) {
    std::size_t end = text.find(u"\r\n", begin);
    // Without this, a last line with no break would leave `begin` at npos + 2, which wraps to 1,
    // and the loop would never end.
    if (end == std::u16string::npos) end = text.size();
    ++number;
    // Lines of 5, 5000, 4096 and 4097 UTF-16 units give first = 2 and count = 2.
    if (end - begin > 4096 && count++ == 0) first = number;
    begin = end + 2;
  }
  if (count == 0) return "";
  return FailureLine(ply_path, texts::NoteAtLine(first, texts::LongLinesCut(count)));
}

}  // namespace pelmora::cli_test
