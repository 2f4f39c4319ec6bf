#pragma once

#include "client/client.h"
#include "fl/abi.h"

#include <cstdint>

namespace varno {

/// The way from the framework and the binding to FL Studio: every call ends in one call of the
/// host object, or in nothing. It holds no lock; see each group for the thread that calls it.
class FLHostCommand final : public IHostCommand {
public:
    /// `client` is asked how to report its parameters' values. Both outlive this object.
    FLHostCommand(TFruityPlugHost& host, std::intptr_t tag, const Client& client) noexcept
        : flHost(host), hostTag(tag), effect(client) {}

    // Whichever thread edits a parameter; then the editor's.

    void beginParamEdit(int) override {}
    /// Reports the value in the parameter's own terms, as `exchangeParamValue` reads it, so that
    /// the host sends recorded automation back in the form that it reads.
    void paramAutomate(int index, float normalized) override;
    void endParamEdit(int) override {}
    /// The host is never asked: the editor resizes its own window, then says so.
    bool requestResize(int, int) override { return false; }
    bool notifyResized() override;
    DAW getDAW() override { return DAW::fruity; }
    PluginFormat getPluginFormat() override { return PluginFormat::flp; }

    // The host's main thread.

    void setPresetCount(int count);
    void announceMIDIIn();
    void startupNotice();
    void announceMIDIOut();
    /// The host writes its time into two doubles; both are 0 when it does not answer.
    void getHostTime(double* first, double* second);

    // The audio thread.

    void setLatency(int samples);
    void sendMIDIOut(int packedMessage);

private:
    std::intptr_t send(FLPHostMessage id, std::intptr_t index, std::intptr_t value);

    TFruityPlugHost& flHost;
    std::intptr_t hostTag;
    const Client& effect;
    double hostTime[2] = {};
};

} // namespace varno
