#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace devhost {

/// A whole recording in memory: one or more channels of equal length.
struct Audio {
    double sampleRate = 0;
    std::vector<std::vector<float>> channels;

    std::size_t frames() const { return channels.front().size(); }
    bool operator==(const Audio&) const = default;
};

/// Over all channels, relative to full scale.
struct Levels {
    double peakDb;
    double rmsDb;
};

Levels measure(const Audio& audio);

// These two end the program when they fail.

Audio readAudioFile(const std::string& path);
/// As 32-bit floats, so that peaks beyond full scale survive.
void writeWavFile(const std::string& path, const Audio& audio);

} // namespace devhost
