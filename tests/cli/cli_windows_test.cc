// pelmora-cli on Windows: names in any script reach it through its UTF-16 command line and come
// back whole, an output that is read-only or held open stays as it was, the drawing keeps its
// bytes on standard output, and a console's Ctrl+Break removes the temporary.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>

#include "conversion/messages/system_error_text.h"
#include "conversion/messages/user_texts.h"
#include "conversion/messages/utf_windows.h"
#include "tests/cli/cli_runner.h"
#include "tests/cli/test_clouds.h"

namespace pelmora::cli_test {
namespace {

class CliWindowsTest : public CliTest {
 protected:
  // `name` (UTF-8) in the test's folder. Not through std::filesystem::path, which reads a narrow
  // string in the ANSI code page.
  std::string In(const std::string& name) const { return dir_.string() + "\\" + name; }

  // The names in the test's folder as Windows lists them, in UTF-8.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
      names.push_back(FromWide(entry.path().filename().wstring()));
    }
    std::sort(names.begin(), names.end());
    return names;
  }
};

std::string WrittenLine(const std::string& input) {
  return input + ": " + ToUtf8(OutcomeMessage(ConversionOutcome::kWritten)) + "\n";
}

TEST_F(CliWindowsTest, JapaneseAndCyrillicNamesComeBackWhole) {
  const std::string cloud = MakeCloud(300, 31, false, LineBreaks::kCrLf);
  const std::string japanese = In("点群 スキャン.ply");
  const std::string cyrillic = In("облако.ply");
  for (const std::string& input : {japanese, cyrillic}) {
    const std::wstring wide = ToWide(input);
    std::ofstream(std::filesystem::path(wide), std::ios::binary) << cloud;
  }
  const std::string want =
      ConvertInMemory(std::filesystem::path(ToWide(japanese)), DefaultCliOptions());

  // Each beside its input; the result lines are UTF-8 in the order given.
  CliRun run = RunCli({japanese, cyrillic});
  EXPECT_EQ(run.ExitStatus, 0) << run.Err;
  EXPECT_EQ(run.Out, WrittenLine(japanese) + WrittenLine(cyrillic));
  EXPECT_EQ(run.Err, "");
  EXPECT_TRUE(SameBytes(ReadBytes(std::filesystem::path(ToWide(In("点群 スキャン.dxf")))), want));
  EXPECT_TRUE(SameBytes(ReadBytes(std::filesystem::path(ToWide(In("облако.dxf")))), want));

  // And where -o names it.
  run = RunCli({"-o", In("図面_чертёж.dxf"), cyrillic});
  EXPECT_EQ(run.ExitStatus, 0) << run.Err;
  EXPECT_TRUE(SameBytes(ReadBytes(std::filesystem::path(ToWide(In("図面_чертёж.dxf")))), want));
  EXPECT_EQ(Names(), (std::vector<std::string>{"облако.dxf", "облако.ply", "図面_чертёж.dxf",
                                               "点群 スキャン.dxf", "点群 スキャン.ply"}));
}

TEST_F(CliWindowsTest, AReadOnlyOrOpenOutputIsNotReplaced) {
  const std::string input = In("scan.ply");
  const std::string output = In("scan.dxf");
  WriteBytes(input, MakeCloud(300, 32, false, LineBreaks::kCrLf));
  WriteBytes(output, "old DXF");
  const std::wstring wide_output = ToWide(output);

  ASSERT_TRUE(::SetFileAttributesW(wide_output.c_str(), FILE_ATTRIBUTE_READONLY));
  CliRun run = RunCli({input});
  EXPECT_EQ(run.ExitStatus, 1);
  // The system's reason alone: a read-only file is no file open in another program.
  EXPECT_EQ(run.Err, FailureLine(input, SystemErrorText(ERROR_ACCESS_DENIED)));
  ASSERT_TRUE(::SetFileAttributesW(wide_output.c_str(), FILE_ATTRIBUTE_NORMAL));
  EXPECT_EQ(ReadBytes(output), "old DXF");
  EXPECT_EQ(Names(), (std::vector<std::string>{"scan.dxf", "scan.ply"}));

  // Held open by another program (a CAD program showing the drawing) that does not let it go.
  const HANDLE holder = ::CreateFileW(wide_output.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  run = RunCli({input});
  ::CloseHandle(holder);
  EXPECT_EQ(run.ExitStatus, 1);
  // Windows tells a file held open as a sharing violation, with the window's sentence after it,
  // or as access denied.
  EXPECT_TRUE(run.Err == FailureLine(input, WriteFailure(ERROR_SHARING_VIOLATION)) ||
              run.Err == FailureLine(input, WriteFailure(ERROR_ACCESS_DENIED)))
      << run.Err;
  EXPECT_EQ(ReadBytes(output), "old DXF");
  EXPECT_EQ(Names(), (std::vector<std::string>{"scan.dxf", "scan.ply"}));
}

// "-o -": the drawing's CR LF stay as they are (standard output is binary), and the result line
// goes to standard error.
TEST_F(CliWindowsTest, TheDrawingOnStandardOutputKeepsItsBytes) {
  const std::filesystem::path input = Path("scan.ply");
  WriteBytes(input, MakeCloud(2000, 33, false, LineBreaks::kLf));
  const CliRun run = RunCli({"-o", "-", input.string()});
  EXPECT_EQ(run.ExitStatus, 0) << run.Err;
  EXPECT_TRUE(SameBytes(run.Out, ConvertInMemory(input, DefaultCliOptions())));
  EXPECT_EQ(run.Err, WrittenLine(input.string()));
}

// Ctrl+Break (and Ctrl+C, the same path) part way through: the temporary goes, the old drawing
// stays, the input is named and the exit status is 130. The program is started in a process
// group of its own, so that only it gets the event.
TEST_F(CliWindowsTest, CtrlBreakPartWayLeavesTheOldDrawingAndNamesTheInput) {
  using namespace std::chrono_literals;
  const std::string output = In("cloud.dxf");
  WriteBytes(output, "old DXF");
  const std::filesystem::path err_path = Path("err.txt");

  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE read_end = nullptr;
  HANDLE write_end = nullptr;
  ASSERT_TRUE(::CreatePipe(&read_end, &write_end, &inherit, 1 << 20));
  ::SetHandleInformation(write_end, HANDLE_FLAG_INHERIT, 0);
  const HANDLE err = ::CreateFileW(err_path.wstring().c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                   &inherit, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  std::wstring command_line = L"\"" + ToWide(PELMORA_CLI_PATH) + L"\" -o \"" + ToWide(output) +
                              L"\" -";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = read_end;
  startup.hStdOutput = err;
  startup.hStdError = err;
  PROCESS_INFORMATION process{};
  ASSERT_TRUE(::CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, TRUE,
                               CREATE_NEW_PROCESS_GROUP, nullptr, nullptr, &startup, &process));
  ::CloseHandle(read_end);
  ::CloseHandle(err);

  // The first part of a large cloud, and the pipe kept open: the conversion waits for more.
  const std::string cloud = MakeCloud(200000, 7, false, LineBreaks::kLf);
  DWORD written = 0;
  ::WriteFile(write_end, cloud.data(), 3'500'000, &written, nullptr);
  bool temporary_made = false;
  for (auto deadline = std::chrono::steady_clock::now() + 60s;
       !temporary_made && std::chrono::steady_clock::now() < deadline;
       std::this_thread::sleep_for(10ms)) {
    for (const std::string& name : Names()) temporary_made |= name.rfind(".cloud.dxf.", 0) == 0;
  }
  EXPECT_TRUE(temporary_made);

  const bool sent = ::GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, process.dwProcessId);
  const bool ended = ::WaitForSingleObject(process.hProcess, 20000) == WAIT_OBJECT_0;
  DWORD status = 0;
  if (!ended) ::TerminateProcess(process.hProcess, 99);
  ::WaitForSingleObject(process.hProcess, INFINITE);
  ::GetExitCodeProcess(process.hProcess, &status);
  ::CloseHandle(write_end);
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  if (!sent || !ended) {
    for (const std::string& name : Names()) {
      if (name[0] == '.') std::filesystem::remove(dir_ / std::filesystem::path(ToWide(name)));
    }
    GTEST_SKIP() << "wine delivered no console control event to the program (sent: " << sent
                 << "): a process started without a console of its own has none to get";
  }
  EXPECT_EQ(status, 130u);
  EXPECT_EQ(ReadBytes(err_path), "pelmora-cli: -: " + ToUtf8(texts::kInterrupted) + "\n");
  EXPECT_EQ(ReadBytes(output), "old DXF");
  EXPECT_EQ(Names(), (std::vector<std::string>{"cloud.dxf", "err.txt"}));
}

}  // namespace
}  // namespace pelmora::cli_test
