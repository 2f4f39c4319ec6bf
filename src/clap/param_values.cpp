/*
 * Maps between the host's parameter values and the client's normalized ones; only integer
 * parameters are converted, the rest pass through.
 */
#include "clap/param_values.h"

#include "client/discrete_parameter.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace varno {

Parameter* findParam(const Client& client, clap_id id) noexcept {
    return std::cmp_less(id, client.numParams()) ? &client.param(static_cast<int>(id)) : nullptr;
}

double paramValueForHost(Parameter& param) noexcept {
    return denormalizeParamValue(param, param.getNormalized());
}

double normalizeParamValue(Parameter& param, double hostValue) noexcept {
    const auto* integer = param.as<IntegerParameter>();
    // NaN leaves here because it cannot be cast to int.
    if (!integer || std::isnan(hostValue))
        return hostValue;
    // Clamped before the cast, which is undefined beyond int's range. With limits 0 and 10, 3.7
    // becomes 3 and 12.5 becomes 10.
    const double inRange = std::clamp<double>(hostValue, integer->min(), integer->max());
    return integer->toNormalized(static_cast<int>(inRange));
}

double denormalizeParamValue(Parameter& param, double normalized) noexcept {
    const auto* integer = param.as<IntegerParameter>();
    return integer ? integer->fromNormalized(normalized) : normalized;
}

} // namespace varno
