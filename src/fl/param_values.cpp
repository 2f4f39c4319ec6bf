/*
 * Translates between the host's int and a typed parameter. exchangeParamValue finds the concrete
 * type and hands over to that type's helper, which sets or reads. Setting wins when both flags are
 * given, and reads answer through hostValueOf.
 */
#include "fl/param_values.h"

#include "client/discrete_parameter.h"
#include "client/float_parameter.h"
#include "fl/abi.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace varno {
namespace {

/// From this host version on, scaled values carry 30 fractional bits instead of 16.
constexpr std::uint32_t fineScalingVersion = 0x14000000;

// Half of the range is 2^29 for a fine-scaling host and 32768 for an older one; both give exactly
// 0.5. Negative values clamp to 0.
double scaledToNormalized(int value, std::uint32_t hostVersion) noexcept {
    const double scale = hostVersion >= fineScalingVersion ? 0x1p-30 : 0x1p-16;
    return std::clamp(value * scale, 0.0, 1.0);
}

int roundHalfAwayFromZero(double y) noexcept {
    return static_cast<int>(y >= 0 ? std::trunc(y + 0.5) : std::trunc(y - 0.5));
}

int floatBits(double plain) noexcept {
    return std::bit_cast<int>(static_cast<float>(plain));
}

// When setting, a scaled value turns the switch on from 0.5 upwards and is answered as 0 or 1; an
// unscaled 5 also turns it on but is answered as 5.
int exchangeSwitch(BoolParameter& parameter, int value, int flags,
                   std::uint32_t hostVersion) noexcept {
    const int v =
        flags & FLPParamFlags::scaledValue ? scaledToNormalized(value, hostVersion) >= 0.5 : value;
    if (flags & FLPParamFlags::setValue)
        parameter.setFromHost(v != 0 ? 1.0 : 0.0);
    else if (flags & FLPParamFlags::getValue)
        return hostValueOf(parameter);
    return v;
}

int exchangeInteger(IntegerParameter& parameter, int value, int flags,
                    std::uint32_t hostVersion) noexcept {
    const double lowest = parameter.min();
    const double highest = parameter.max();
    int v = value;
    if (flags & FLPParamFlags::scaledValue) {
        // In a range of 0 to 10, a scaled quarter gives 2.5, which rounds to 3 and is then set as
        // 0.3.
        const double y = lowest + scaledToNormalized(value, hostVersion) * (highest - lowest);
        v = std::clamp(roundHalfAwayFromZero(y), parameter.min(), parameter.max());
    }
    if (flags & FLPParamFlags::setValue) {
        const double span = highest - lowest;
        // A range of a single value has no span to divide by and sets 0. An unscaled value outside
        // the range is clamped only on its way into the parameter: 12 in a range of 0 to 10 sets
        // 1.0 but is answered as 12.
        parameter.setFromHost(span > 0 ? std::clamp((v - lowest) / span, 0.0, 1.0) : 0.0);
    } else if (flags & FLPParamFlags::getValue) {
        return hostValueOf(parameter);
    }
    return v;
}

// The scaled path goes to the plain value, narrows it to float and normalizes it again, so it sets
// just what the bit pattern of that plain value would. A set is answered with the incoming int,
// scaled or not.
int exchangeFloat(FloatParameter& parameter, int value, int flags,
                  std::uint32_t hostVersion) noexcept {
    if (flags & FLPParamFlags::setValue) {
        // Both paths leave a NaN as it is, and setting a parameter ignores one.
        const double normalized =
            flags & FLPParamFlags::scaledValue
                ? parameter.toNormalized(static_cast<float>(
                      parameter.fromNormalized(scaledToNormalized(value, hostVersion))))
                : parameter.toNormalized(std::bit_cast<float>(value));
        parameter.setFromHost(normalized);
    } else if (flags & FLPParamFlags::getValue) {
        return hostValueOf(parameter);
    }
    return value;
}

} // namespace

int hostValueOf(Parameter& parameter) noexcept {
    if (auto* boolean = parameter.as<BoolParameter>())
        return boolean->value() ? 1 : 0;
    if (auto* integer = parameter.as<IntegerParameter>())
        return integer->value();
    if (auto* floating = parameter.as<FloatParameter>())
        return floatBits(floating->value());
    return 0;
}

int exchangeParamValue(Parameter& parameter, int value, int flags,
                       std::uint32_t hostVersion) noexcept {
    if (auto* boolean = parameter.as<BoolParameter>())
        return exchangeSwitch(*boolean, value, flags, hostVersion);
    if (auto* integer = parameter.as<IntegerParameter>())
        return exchangeInteger(*integer, value, flags, hostVersion);
    if (auto* floating = parameter.as<FloatParameter>())
        return exchangeFloat(*floating, value, flags, hostVersion);
    return value;
}

} // namespace varno
