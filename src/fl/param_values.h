#pragma once

#include "client/parameter.h"

#include <cstdint>

namespace varno {

// How FL Studio sees a parameter. In the parameter's own terms a switch is 0 or 1 (any non-zero
// value sets it), a whole number is itself, and a float parameter is the bit pattern of a 32-bit
// float holding its plain value in its unit. A scaled value is a normalized one times 2^30 (2^16
// for hosts before version 0x14000000).

/// The parameter's current value in its own terms, as a read answers it.
int hostValueOf(Parameter& parameter) noexcept;

/// Sets or reads `parameter` as `flags` say, and answers what the host expects back. A NaN is
/// ignored, and a scaled value is clamped to the range.
int exchangeParamValue(Parameter& parameter, int value, int flags,
                       std::uint32_t hostVersion) noexcept;

} // namespace varno
