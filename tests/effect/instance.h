/*
 * Lets a test drive a client in a few lines. Constructing an Instance loads a preset and then
 * resets the client at the wanted rate; after that, process runs one block in place and render
 * cuts a whole stereo signal into blocks. The client keeps its state from one call to the next, so
 * a test that needs a fresh start makes a new Instance or resets.
 */
#pragma once

#include "client/float_parameter.h"
#include "core/fp_control.h"
#include "effect/parameters.h"
#include "effect/velmora_client.h"
#include "support/signals.h"

#include <algorithm>
#include <array>

namespace test {

struct StereoSignal {
    Signal left;
    Signal right;

    bool operator==(const StereoSignal&) const = default;
};

/// The drum pattern, at half its level on the right.
inline StereoSignal stereoDrums(double sampleRate, double seconds) {
    const Signal left = drumPattern(sampleRate, static_cast<int>(sampleRate * seconds));
    return {left, scaled(left, 0.5f)};
}

/// The effect, driven as a host binding drives it.
class Instance {
public:
    explicit Instance(double sampleRate, int preset = 0) {
        client->presetBank().loadPreset(preset);
        client->resetFromHost(sampleRate, 4096, 2, 2);
    }

    // Hands out a mutable client even from a const Instance, so tests can change parameters on a
    // const one.
    velmora::VelmoraClient* operator->() const { return client.get(); }

    void setPlain(velmora::ParamIndex index, double value) const {
        // The cast is unchecked, so the index has to belong to a FloatParameter.
        auto& parameter = static_cast<varno::FloatParameter&>(client->param(index));
        parameter.setFromHost(parameter.toNormalized(value));
    }

    /// In place. A mono instance has no `right`.
    void process(std::span<float> left, std::span<float> right, bool doNotSplit = false) const {
        const varno::ScopedFPControl floatingPoint;
        std::array<const float*, 2> inputs = {left.data(), right.data()};
        std::array<float*, 2> outputs = {left.data(), right.data()};
        // An empty right span means mono; its pointer stays in the arrays but is outside the
        // channel count passed on.
        const std::size_t channels = right.empty() ? 1 : 2;
        client->processAudioFromHost({inputs.data(), channels}, {outputs.data(), channels},
                                     static_cast<int>(left.size()), {}, doNotSplit);
    }

    // Works on its own copy, so the caller's signal stays as it was. Both channels need the same
    // length, since the left one sets the count: 1000 samples go through as 512 and 488.
    StereoSignal render(StereoSignal signal, std::size_t block = 512) const {
        for (std::size_t start = 0; start < signal.left.size(); start += block) {
            const std::size_t count = std::min(block, signal.left.size() - start);
            process({&signal.left[start], count}, {&signal.right[start], count});
        }
        return signal;
    }

private:
    varno::Owned<velmora::VelmoraClient> client = varno::mallocNew<velmora::VelmoraClient>();
};

} // namespace test
