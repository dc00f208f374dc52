// What one word of an ASCII PLY body is as a value of its property's type. Integers are decimal
// digits with an optional sign, within the type's range; floats are decimal numbers with an
// optional fraction and exponent (as strtod reads them, without hexadecimal), or nan, inf and
// infinity in any case with an optional sign, which are numbers but not finite ones. So is a
// decimal number too large for its type, which strtod (strtof for a float) reads as infinity.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "conversion/readers/ply/ply_format.h"

namespace pelmora {

enum class PlyTokenKind { kNotANumber, kFinite, kNotFinite };

// Example: ClassifyPlyToken("1.5e-3", PlyScalar::kFloat32) == PlyTokenKind::kFinite;
// ClassifyPlyToken("256", PlyScalar::kUint8) == PlyTokenKind::kNotANumber;
// ClassifyPlyToken("1.8e+308", PlyScalar::kFloat64) == PlyTokenKind::kNotFinite.
PlyTokenKind ClassifyPlyToken(std::string_view token, PlyScalar type);

// The value of an integer token of integer `type`, or nullopt when it is not one.
std::optional<std::int64_t> PlyIntegerToken(std::string_view token, PlyScalar type);

}  // namespace pelmora
