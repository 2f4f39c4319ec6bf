/*
 * Carries the client's requests to the host. The extension tables stay null until queryExtensions
 * has run, so the null checks cover a call that comes too early as well as a host without the
 * extension. Parameter edits go another way: report queues them in OutputEvents and asks for a
 * flush.
 */
#include "clap/clap_host.h"

#include "clap/param_values.h"
#include "core/text.h"

#include <algorithm>

namespace varno {

template <class Extension>
bool CLAPHost::query(const char* id, const Extension*& table) const {
    table = static_cast<const Extension*>(host.get_extension(&host, id));
    return table != nullptr;
}

void CLAPHost::queryExtensions() {
    query(CLAP_EXT_GUI, hostGui);
    query(CLAP_EXT_LATENCY, hostLatency);
    query(CLAP_EXT_PARAMS, hostParams);
    if (!query(CLAP_EXT_PRESET_LOAD, hostPresetLoad))
        query(CLAP_EXT_PRESET_LOAD_COMPAT, hostPresetLoad);
}

void CLAPHost::beginParamEdit(int index) {
    report(index, &OutputEvents::enqueueParamBeginEdit);
}

// The event's value is read back from the parameter, so the parameter must hold the new value
// before this call.
void CLAPHost::paramAutomate(int index, float /*normalized*/) {
    report(index, &OutputEvents::enqueueParamChange);
}

void CLAPHost::endParamEdit(int index) {
    report(index, &OutputEvents::enqueueParamEndEdit);
}

void CLAPHost::report(int index, void (OutputEvents::*enqueue)(Parameter&)) {
    if (Parameter* param = findParam(client, index)) {
        (outputEvents.*enqueue)(*param);
        // Comes after the enqueue because a processing thread that finds the queue locked skips it
        // and counts on this request.
        notifyRequestFlush();
    }
}

// The sign is checked first: the host takes unsigned sizes, and -1 would arrive as 4294967295.
bool CLAPHost::requestResize(int width, int height) {
    return hostGui && width >= 0 && height >= 0 && hostGui->request_resize(&host, width, height);
}

DAW CLAPHost::getDAW() {
    char name[128]{};
    copyText(textOf(host.name), name);
    std::ranges::transform(name, name, asciiLower);
    return identifyDAW(name);
}

void CLAPHost::notifyRequestFlush() const {
    if (hostParams)
        hostParams->request_flush(&host);
}

void CLAPHost::notifyRequestParamRescan(std::uint32_t flags) const {
    if (hostParams)
        hostParams->rescan(&host, flags);
}

void CLAPHost::notifyLatencyChanged() const {
    if (hostLatency)
        hostLatency->changed(&host);
}

void CLAPHost::notifyPresetLoaded(std::uint32_t locationKind, const char* location,
                                  const char* loadKey) const {
    if (hostPresetLoad)
        hostPresetLoad->loaded(&host, locationKind, location, loadKey);
}

void CLAPHost::notifyPresetError(std::uint32_t locationKind, const char* location,
                                 const char* loadKey, int osError, const char* message) const {
    if (hostPresetLoad)
        hostPresetLoad->on_error(&host, locationKind, location, loadKey, osError, message);
}

} // namespace varno
