#pragma once

#include "editor/gain_display.h"
#include "editor/waveform.h"

namespace velmora {

/// The road from the audio thread to the editor's three displays. The editor owns the displays
/// and this feed, and forwards the effect's per-block data to `fetchProcessedData`. The effect
/// calls it only while it holds the editor, so the displays outlive every call.
class DisplayFeed {
public:
    DisplayFeed(Waveform& inputStrip, Waveform& outputStrip, GainDisplay& gainDisplay) noexcept
        : input(inputStrip), output(outputStrip), gains(gainDisplay) {}

    /// Audio thread. Each array holds `frames` values of one processed block: the mean of the
    /// input channels, the mean of the output channels, the detector level in dB and the applied
    /// linear gain. Only reads the arrays; never allocates and never waits: a display that is
    /// busy reading loses the block.
    void fetchProcessedData(const float* inputMono, const float* outputMono, const float* levelDb,
                            const float* gain, int frames, float sampleRate) noexcept {
        input.fetchProcessedData(inputMono, frames, sampleRate);
        output.fetchProcessedData(outputMono, frames, sampleRate);
        gains.fetchProcessedData(levelDb, gain, frames, sampleRate);
    }

private:
    Waveform& input;
    Waveform& output;
    GainDisplay& gains;
};

} // namespace velmora
