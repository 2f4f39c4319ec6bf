#pragma once

#include "clap/abi/events.h"

#include <cstddef>
#include <limits>
#include <vector>

namespace devhost {

/// Events in the order of their time, which a plug-in can read or add to.
struct EventList {
    std::vector<clap_event_any_t> events;
    std::size_t capacity = std::numeric_limits<std::size_t>::max(); ///< any more are refused

    // The views hold for as long as the list stays where it is.

    clap_input_events_t input();
    clap_output_events_t output();
};

} // namespace devhost
