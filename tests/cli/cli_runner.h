// Running pelmora-cli as a separate process for the tests, and a scratch folder per test.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "conversion/run/conversion_run.h"

namespace pelmora::cli_test {

struct CliRun {
  int ExitStatus = -1;  // the exit status, or -1 when the program did not exit normally
  std::string Out;      // standard output
  std::string Err;      // standard error
};

// Runs pelmora-cli with `args` in the current environment plus `extra_env` ("NAME=value", in
// place of a variable of that name), standard input empty (the null device) or read from
// `standard_input`, standard output and error captured.
CliRun RunCli(const std::vector<std::string>& args, const std::vector<std::string>& extra_env = {},
              const std::filesystem::path& standard_input = {});

// A name in the system's temporary folder that nothing has yet: `prefix` and a random number.
std::filesystem::path NewTemporaryPath(const std::string& prefix);

std::string ReadBytes(const std::filesystem::path& path);
void WriteBytes(const std::filesystem::path& path, const std::string& bytes);

// Compares two files' bytes; on a difference tells the sizes and the first differing place,
// never the whole contents.
::testing::AssertionResult SameBytes(const std::string& actual, const std::string& expected);

// The DXF that the window would write for `ply_path`: the whole file loaded, then converted from
// memory. OutputPath is ignored.
std::string ConvertInMemory(const std::filesystem::path& ply_path, ConversionOptions options);

// The options pelmora-cli starts from in this process's environment.
ConversionOptions DefaultCliOptions();

// "<path>: <message>\n", as pelmora-cli prints one result.
std::string ResultLine(const std::filesystem::path& path, std::u16string_view message);

// "pelmora-cli: <path>: <message>\n", as pelmora-cli prints a failure or a note on standard
// error.
std::string FailureLine(const std::filesystem::path& path, std::u16string_view message);

// What pelmora-cli says of `path` that cannot be opened for `error`: the error's message with the
// error box's full stop, without a blank at its end.
std::u16string OpenFailure(const std::filesystem::path& path, int error);

// What pelmora-cli says of a drawing not written for `error`: the system's reason, and the
// window's "may be open in another program" only for a file in use.
std::u16string WriteFailure(int error);

// "pelmora-cli: <path>: line N: ..." for the lines longer than 4096 characters in `ply_path`, as
// pelmora-cli notes them on standard error; empty when there are none.
std::string LongLineNote(const std::filesystem::path& ply_path);

// A fresh empty folder for each test, removed afterwards.
class CliTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  std::filesystem::path Path(const std::string& name) const { return dir_ / name; }

  std::filesystem::path dir_;
};

}  // namespace pelmora::cli_test
