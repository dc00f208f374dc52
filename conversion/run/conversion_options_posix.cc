/*
 * Takes the number format and code page from the user's locale, and the core count from the
 * process's affinity mask.
 */
#include "conversion/run/conversion_options.h"

#include <sched.h>

#include <algorithm>
#include <thread>

#include "conversion/text/locale_code_page.h"

namespace pelmora {

ProcessSettings ProcessSettingsFromEnvironment() {
  ProcessSettings process;
  process.Format = FormatSettingsFromLocale("");
  process.CodePage = LegacyCodePageForLocale(UserCtypeLocaleName());
  process.Cores = UsableCores();
  return process;
}

unsigned UsableCores() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) {
    return static_cast<unsigned>(CPU_COUNT(&set));
  }
  // hardware_concurrency may return 0 when the count is unknown, so 1 is the floor.
  return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace pelmora
