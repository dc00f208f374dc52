#include <windows.h>

#include <cwchar>
#include <string>
#include <string_view>

#include "conversion/messages/language.h"
#include "conversion/messages/utf_windows.h"
#include "tests/cli/cli_runner.h"

namespace pelmora::cli_test {
namespace {

// pelmora-cli speaks the language of the user interface: the lines it is expected to write are
// made in that language too.
const bool kUserLanguage = [] {
  texts::SetLanguage(texts::LanguageFromEnvironment());
  return true;
}();

// An argument quoted so that the command line's reading gives it back as it is: quotes are
// escaped, and so are the backslashes before a quote or the closing one.
std::wstring Quoted(const std::wstring& argument) {
  std::wstring out = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    out.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    out.push_back(c);
  }
  out.append(2 * backslashes, L'\\');
  return out + L"\"";
}

// This process's environment with `extra` ("NAME=value") in place of the variables of the same
// names, as CreateProcessW takes it.
std::wstring Environment(const std::vector<std::string>& extra) {
  std::wstring block;
  wchar_t* const strings = ::GetEnvironmentStringsW();
  for (const wchar_t* p = strings; *p != L'\0'; p += std::wcslen(p) + 1) {
    const std::wstring_view variable(p);
    // Past the first character: wine's and Windows' hidden "=C:=C:\..." variables start with "=".
    const std::wstring name(variable.substr(0, variable.find(L'=', 1) + 1));
    bool replaced = false;
    for (const std::string& e : extra) replaced = replaced || ToWide(e).rfind(name, 0) == 0;
    if (!replaced) block.append(variable).push_back(L'\0');
  }
  ::FreeEnvironmentStringsW(strings);
  for (const std::string& variable : extra) block.append(ToWide(variable)).push_back(L'\0');
  block.push_back(L'\0');
  return block;
}

HANDLE Inheritable(const std::wstring& path, DWORD access, DWORD disposition) {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  return ::CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       &inherit, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

CliRun RunCli(const std::vector<std::string>& args, const std::vector<std::string>& extra_env,
              const std::filesystem::path& standard_input) {
  const std::filesystem::path out_path = NewTemporaryPath("pelmora-cli-out-");
  const std::filesystem::path err_path = NewTemporaryPath("pelmora-cli-err-");
  const HANDLE in = Inheritable(standard_input.empty() ? L"NUL" : standard_input.wstring(),
                                GENERIC_READ, OPEN_EXISTING);
  const HANDLE out = Inheritable(out_path.wstring(), GENERIC_WRITE, CREATE_ALWAYS);
  const HANDLE err = Inheritable(err_path.wstring(), GENERIC_WRITE, CREATE_ALWAYS);

  std::wstring command_line = Quoted(ToWide(PELMORA_CLI_PATH));
  for (const std::string& arg : args) command_line += L" " + Quoted(ToWide(arg));
  std::wstring environment = Environment(extra_env);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in;
  startup.hStdOutput = out;
  startup.hStdError = err;
  PROCESS_INFORMATION process{};
  const bool started = ::CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, TRUE,
                                        CREATE_UNICODE_ENVIRONMENT, environment.data(), nullptr,
                                        &startup, &process);
  CliRun run;
  EXPECT_TRUE(started) << "cannot start " << PELMORA_CLI_PATH << ": " << ::GetLastError();
  if (started) {
    ::WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 0;
    if (::GetExitCodeProcess(process.hProcess, &status)) run.ExitStatus = static_cast<int>(status);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
  }
  for (const HANDLE handle : {in, out, err}) ::CloseHandle(handle);
  run.Out = ReadBytes(out_path);
  run.Err = ReadBytes(err_path);
  std::filesystem::remove(out_path);
  std::filesystem::remove(err_path);
  return run;
}

}  // namespace pelmora::cli_test
