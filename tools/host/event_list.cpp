/*
 * Lends a vector of events to a plug-in through CLAP's C function tables, whose `ctx` leads back
 * to the `EventList`.
 */
#include "host/event_list.h"

#include <cstring>

namespace devhost {
namespace {

std::uint32_t sizeOf(const clap_input_events_t* view) {
    return static_cast<std::uint32_t>(static_cast<EventList*>(view->ctx)->events.size());
}

const clap_event_header_t* eventAt(const clap_input_events_t* view, std::uint32_t index) {
    return &static_cast<EventList*>(view->ctx)->events[index].header;
}

bool tryPush(const clap_output_events_t* view, const clap_event_header_t* event) {
    EventList& list = *static_cast<EventList*>(view->ctx);
    // A list with capacity 2 refuses its third event; one larger than the union would overrun its
    // slot.
    if (list.events.size() >= list.capacity || event->size > sizeof(clap_event_any_t))
        return false;
    // Smaller event types fill only part of the union, so just their own size is read.
    std::memcpy(&list.events.emplace_back(), event, event->size);
    return true;
}

} // namespace

clap_input_events_t EventList::input() {
    return {this, sizeOf, eventAt};
}

clap_output_events_t EventList::output() {
    return {this, tryPush};
}

} // namespace devhost
