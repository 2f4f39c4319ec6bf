#pragma once

namespace velmora {

/// One entry of the gain display's history: the detector level and the linear gain applied then.
struct LevelAndGain {
    float levelDb = 0;
    float gain = 1;
};

/// What the effect reports while its silence gate is shut: the detector's floor and unity gain.
inline constexpr float silenceLevelDb = -110.00888f;
inline constexpr LevelAndGain silence{silenceLevelDb, 1.0f};

} // namespace velmora
