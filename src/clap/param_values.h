#pragma once

#include "clap/abi/events.h"
#include "client/client.h"

// Parameters as a CLAP host sees them. The id is the index. An integer or a choice shows its own
// whole numbers; a switch and a continuous value show their normalized value.

namespace varno {

/// Null when the id names none.
Parameter* findParam(const Client& client, clap_id id) noexcept;

/// The present value, in the host's units.
double paramValueForHost(Parameter& param) noexcept;

/// From the host's units. An integer's fraction is cut off, and NaN stays NaN.
double normalizeParamValue(Parameter& param, double hostValue) noexcept;

/// To the host's units.
double denormalizeParamValue(Parameter& param, double normalized) noexcept;

} // namespace varno
