#pragma once

#include "clap/abi/extensions.h"

#include <functional>
#include <string>
#include <vector>

namespace devhost {

/// The host as a plug-in sees it. Set it up before the plug-in is created, and let it outlive that.
class Host {
public:
    explicit Host(const char* name = "Velmora development host");
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    const clap_host_t& record() const { return host; }

    /// The identifiers of the extensions that the plug-in will find.
    std::vector<std::string> offered = {CLAP_EXT_GUI, CLAP_EXT_LATENCY, CLAP_EXT_PARAMS,
                                        CLAP_EXT_PRESET_LOAD};

    /// Hears of every call from the plug-in, on the calling thread, as in "rescan 1".
    std::function<void(const std::string& call)> onCall = [](const std::string&) {};

    /// Decides on the editor's wish for a new size.
    std::function<bool(std::uint32_t width, std::uint32_t height)> onResize =
        [](std::uint32_t, std::uint32_t) { return false; };

private:
    clap_host_t host;
};

} // namespace devhost
