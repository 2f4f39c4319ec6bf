#pragma once

#include "clap/clap_client.h"
#include "client/small_client.h"
#include "host/block.h"
#include "host/library.h"
#include "host/plugin.h"
#include "support/signals.h"

#include <gmock/gmock.h>

#include <string>
#include <utility>
#include <vector>

namespace test {

using Params = clap_plugin_params_t;
using Lines = std::vector<std::string>;

/// A host that writes down every call it gets. For use from one thread.
struct LoggingHost : devhost::Host {
    explicit LoggingHost(const char* name = "Tests") : Host(name) {
        onCall = [this](const std::string& call) { calls.push_back(call); };
    }

    /// Those since the last time.
    Lines takeCalls() { return std::exchange(calls, {}); }

private:
    Lines calls;
};

inline const devhost::Library& builtFile() {
    static const devhost::Library library(VELMORA_CLAP_FILE);
    return library;
}

/// A started instance, with a host whose log begins after the start.
class Hosted : public LoggingHost, public devhost::Plugin {
public:
    using Plugin::record;

    /// Velmora, out of the built file.
    Hosted() : Plugin(builtFile().createPlugin(*this)) { takeCalls(); }

    /// The binding around another client, for what Velmora does not use or does not show.
    explicit Hosted(varno::Owned<varno::Client> client, const char* hostName = "Tests")
        : LoggingHost(hostName), Plugin(varno::mallocNew<varno::CLAPClient>(
                                            std::move(client), noDescriptor, Host::record())
                                            .release()
                                            ->get_clap_plugin()) {
        takeCalls();
    }

    /// The way in for a test that plays the editor's part.
    varno::Client& client() const {
        return static_cast<varno::CLAPClient*>(record().plugin_data)->client();
    }

    double value(clap_id id) const {
        double result = -1;
        EXPECT_TRUE(call(&Params::get_value, id, &result)) << id;
        return result;
    }

private:
    static constexpr clap_plugin_descriptor_t noDescriptor{};
};

struct HostedSmall : Hosted {
    explicit HostedSmall(SmallClient::Options options, const char* hostName = "Tests")
        : Hosted(varno::mallocNew<SmallClient>(std::move(options)), hostName) {}

    SmallClient& small = static_cast<SmallClient&>(client());
};

/// The drum pattern. Each further channel has half the level of the one before.
inline devhost::Audio drums(double sampleRate, int frames, int channels = 2) {
    devhost::Audio audio{sampleRate, {drumPattern(sampleRate, frames)}};
    while (std::ssize(audio.channels) < channels)
        audio.channels.push_back(scaled(audio.channels.back(), 0.5f));
    return audio;
}

} // namespace test
