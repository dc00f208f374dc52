#include "conversion/run/conversion_options.h"

#include <windows.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <thread>

namespace pelmora {

ProcessSettings ProcessSettingsFromEnvironment() {
  ProcessSettings process;
  process.Format = FormatSettingsFromLocale("");
  // The ANSI code page, as Windows programs read and write legacy text; where the system's is
  // UTF-8 (a setting still marked beta), the legacy files of Western Europe.
  const UINT code_page = ::GetACP();
  process.CodePage = code_page == CP_UTF8 ? 1252 : static_cast<int>(code_page);
  process.Cores = UsableCores();
  return process;
}

unsigned UsableCores() {
  DWORD_PTR process_mask = 0;
  DWORD_PTR system_mask = 0;
  if (::GetProcessAffinityMask(::GetCurrentProcess(), &process_mask, &system_mask) &&
      process_mask != 0) {
    return static_cast<unsigned>(std::popcount(static_cast<std::uint64_t>(process_mask)));
  }
  return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace pelmora
