#pragma once

#include <limits>
#include <memory>
#include <span>
#include <vector>

/// The signal chain as a plain calculation, one sample at a time: the yardstick for the real
/// engine. It shares no code with that engine, so that a fault cannot hide in both. It allocates
/// freely, knows only stereo and expects finite input.
namespace velmora::reference {

/// Plain values of the controls that shape the sound.
struct Controls {
    double gainDb = 0;
    int gainMul = 1; // x1, x2, x3
    double speedMs = 2;
    double relRatio = 2;
    int gainClip = 0;  // OFF, 20 dB
    int weighting = 1; // Flat, Loudness, Sybil
    double detectorBassDb = -6;
    bool saturation = false;
    double outputDb = 0;
    double amountPercent = 100;
    double dryMixDb = -std::numeric_limits<double>::infinity();
};

/// The outputs of one piece, and the four signals handed to the editor.
struct Piece {
    std::vector<float> left, right, monoIn, monoOut, levelDb, gain;
};

class Engine {
public:
    /// Starts in the state right after a reset.
    explicit Engine(double sampleRate);
    ~Engine();

    /// Processes one piece of up to 512 frames; both channels have the same length. The silence
    /// gate decides per piece, so cut the signal where the engine under test has it cut.
    Piece process(const Controls& controls, std::span<const float> left,
                  std::span<const float> right);

private:
    struct Chain;
    std::unique_ptr<Chain> chain;
};

/// The detector's two outputs, in dB.
struct Levels {
    std::vector<float> weighted, auxiliary;
};

/// The detector alone, for a whole signal and from a fresh state. `distribution` is 0 (inverse
/// loudness), 1 (flat), 2 (loudness) or 3 (sybil); `bassGain` is a linear amplitude.
Levels detect(float sampleRate, int distribution, float bassGain, std::span<const float> input);

} // namespace velmora::reference
