#pragma once

#include "core/mutex.h"
#include "core/text.h"
#include "core/vec.h"

#include <atomic>
#include <cstdint>
#include <span>

namespace varno {

class Client;

/// A named setting of all parameters.
struct Preset {
    OwnedText name;
    Vec<float> values; ///< normalized, by parameter index

    /// Sets every parameter as a host would. Those beyond `values` get their default.
    void applyToClient(const Client& client) const;
    void storeFromClient(const Client& client);
};

/// A client's presets, and the reader and writer of the state that a host keeps in its project.
///
/// The host's main thread and the editor's threads may use it at the same time: it has one lock,
/// which the audio thread never takes.
class PresetBank {
public:
    PresetBank(const Client& owner, Vec<Preset> factoryPresets);

    int numPresets() const noexcept { return static_cast<int>(presets.size()); }
    bool contains(int index) const noexcept { return index >= 0 && index < numPresets(); }
    const OwnedText& presetName(int index) const noexcept { return presets[index].name; }
    int currentPreset() const noexcept { return current; }

    /// Switches to another preset. The one that is left keeps the user's changes, so they are
    /// there again on return. False when there is no such preset.
    bool loadPreset(int index);

    /// Only sets the parameters: the bank stays as it is. False when there is no such preset.
    bool applyPreset(int index) const;

    /// Appends the current preset's index and the parameters' present values.
    void writeStateChunk(Vec<std::uint8_t>& bytes) const;

    /// Restores what `writeStateChunk` wrote. False, with nothing changed, when it is unreadable.
    bool readStateChunk(std::span<const std::uint8_t> bytes);

private:
    const Client& client;
    mutable UncheckedMutex mutex; // guards the presets' values, and changes of `current`
    Vec<Preset> presets;
    std::atomic<int> current = 0;
};

} // namespace varno
