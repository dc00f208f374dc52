#include <cstdlib>

#include "tests/conversion/number_test_support.h"

namespace pelmora::testing {

// mingw-w64's strtold reads the x87 format with correct rounding itself (not through the
// Microsoft run-time, whose long double is a double). The test programs never set a locale, so
// the decimal point is ".".
Extended ReferenceStrtold(const char* text) { return std::strtold(text, nullptr); }

}  // namespace pelmora::testing
