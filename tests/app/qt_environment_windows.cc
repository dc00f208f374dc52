// Wine hands no QT_* variable on to a Windows program, so the window's tests are given theirs as
// PELMORA_QT_*: put back under their own names before main() makes the application, which reads
// them.
#include <windows.h>

#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

namespace {

bool RestoreQtVariables() {
  const std::wstring prefix = L"PELMORA_";
  std::vector<std::wstring> settings;
  if (wchar_t* block = ::GetEnvironmentStringsW()) {
    for (const wchar_t* entry = block; *entry != L'\0'; entry += std::wcslen(entry) + 1) {
      const std::wstring setting = entry;
      if (setting.rfind(prefix + L"QT_", 0) == 0) settings.push_back(setting.substr(prefix.size()));
    }
    ::FreeEnvironmentStringsW(block);
  }
  for (const std::wstring& setting : settings) ::_wputenv(setting.c_str());
  return true;
}

[[maybe_unused]] const bool restored = RestoreQtVariables();

}  // namespace
