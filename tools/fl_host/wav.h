#pragma once

#include <string>
#include <vector>

namespace flhost {

/// Interleaved stereo.
struct StereoAudio {
    double sampleRate = 48000;
    std::vector<float> samples;

    int frames() const { return static_cast<int>(samples.size() / 2); }
};

/// 32-bit float WAV files, the kind that the development host on Linux reads and writes. False
/// for anything else.
bool readWav(const std::string& path, StereoAudio& audio);
bool writeWav(const std::string& path, const StereoAudio& audio);

/// Four seconds of drum-like hits, tones and quiet passages, the same on every machine.
StereoAudio testSignal();

} // namespace flhost
