/*
 * Answers a plug-in's calls to its host. Each callback finds its `Host` through `host_data`, turns
 * the call into a line of text and hands that to `onCall`; only a resize request is put to a
 * second function, `onResize`, for its answer. The plug-in reaches the extension tables through
 * `getExtension`, which gives out just those listed in `offered`.
 */
#include "host/host.h"

#include <algorithm>
#include <map>
#include <sstream>

namespace devhost {
namespace {

using std::uint32_t;

const Host& ownerOf(const clap_host_t* host) {
    return *static_cast<const Host*>(host->host_data);
}

// A null `char*` must not be streamed, so it becomes a word in the report.
const char* orNull(const char* text) {
    return text ? text : "null";
}

/// Passes a call on to `onCall`. True, for the calls that want an answer.
bool hear(const clap_host_t* host, const char* name, const auto&... arguments) {
    // The name and arguments are joined by spaces: 800 and 600 give "request_resize 800 600".
    std::ostringstream call;
    call << name;
    ((call << ' ' << arguments), ...);
    ownerOf(host).onCall(call.str());
    return true;
}

constexpr clap_host_gui_t gui = {
    .resize_hints_changed = [](auto host) { hear(host, "resize_hints_changed"); },
    .request_resize =
        [](auto host, uint32_t width, uint32_t height) {
            hear(host, "request_resize", width, height);
            return ownerOf(host).onResize(width, height);
        },
    .request_show = [](auto host) { return hear(host, "request_show"); },
    .request_hide = [](auto host) { return hear(host, "request_hide"); },
    .closed = [](auto host, bool wasDestroyed) { hear(host, "closed", wasDestroyed); },
};

constexpr clap_host_latency_t latency = {
    .changed = [](auto host) { hear(host, "latency_changed"); },
};

constexpr clap_host_params_t params = {
    .rescan = [](auto host, uint32_t flags) { hear(host, "rescan", flags); },
    .clear = [](auto host, clap_id id, uint32_t flags) { hear(host, "clear", id, flags); },
    .request_flush = [](auto host) { hear(host, "request_flush"); },
};

// The location is an unnamed parameter in both callbacks and stays out of the report.
constexpr clap_host_preset_load_t presetLoad = {
    .on_error = [](auto host, uint32_t kind, const char*, const char* key, int osError,
                   const char* text) { hear(host, "on_error", kind, orNull(key), osError, text); },
    .loaded = [](auto host, uint32_t kind, const char*,
                 const char* key) { hear(host, "loaded", kind, orNull(key)); },
};

const void* getExtension(const clap_host_t* host, const char* id) {
    hear(host, "get_extension", id);
    // Keys are `string_view`s, so an identifier is compared by its text, not its address.
    const std::map<std::string_view, const void*> tables = {
        {CLAP_EXT_GUI, &gui},
        {CLAP_EXT_LATENCY, &latency},
        {CLAP_EXT_PARAMS, &params},
        {CLAP_EXT_PRESET_LOAD, &presetLoad},
        {CLAP_EXT_PRESET_LOAD_COMPAT, &presetLoad},
    };
    // `offered` decides before the map is asked, and `at` throws for an identifier without a row,
    // so whatever is added to `offered` needs a table above.
    return std::ranges::count(ownerOf(host).offered, id) > 0 ? tables.at(id) : nullptr;
}

} // namespace

// The record points back to this object through `host_data`, which is why a `Host` cannot be
// copied.
Host::Host(const char* name)
    : host{.clap_version = CLAP_VERSION,
           .host_data = this,
           .name = name,
           .vendor = "Halvex",
           .url = "https://example.com",
           .version = "1",
           .get_extension = getExtension,
           .request_restart = [](auto self) { hear(self, "request_restart"); },
           .request_process = [](auto self) { hear(self, "request_process"); },
           .request_callback = [](auto self) { hear(self, "request_callback"); }} {}

} // namespace devhost
