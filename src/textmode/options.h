#pragma once

#include "textmode/cell.h"

#include <cstdint>

namespace halvex {

/// How a `TM_Console` places, decorates and delivers its picture. Passed by value; the console
/// compares a new record with the one it holds to redraw no more than the change needs.
struct TM_Options {
    /// 0: the picture is alpha-blended over the output's pixels; 1: copied over them. Any other
    /// value stops the program at the next render.
    std::int32_t blendMode = 0;
    /// Placement of the scaled grid: 0 left (top), 1 centred, 2 right (bottom). Any other value
    /// stops the program at the next layout.
    std::int32_t halign = 1;
    std::int32_t valign = 1;
    /// false: every render writes the whole output.
    bool partialUpdates = false;

    std::uint8_t borderColor = 0; // palette index painted outside the grid
    bool borderShiny = false;     // the area outside the grid glows

    double blinkTimeMs = 1200; // blink period

    float blurAmount = 1.0f;     // gain of the glow added to the picture
    float blurScale = 1.0f;      // factor on the glow radius
    bool blurForeground = true;  // ink of shiny cells glows
    bool blurBackground = false; // paper of shiny cells glows
    bool glowNoise = true;       // the glow is modulated by a fixed noise texture
    float noiseAmount = 1.0f;    // strength of that modulation

    bool tonemapping = false; // overbright channels spill into the others
    float tonemappingRatio = 0.3f;

    bool crtEmulation = false; // chroma subsampling, chroma noise and RGB stripes

    bool vignetting = false;        // blend toward a colour away from a centre
    float vignettingCenterX = 0.5f; // fraction of the output width
    float vignettingCenterY = 0.5f; // fraction of the output height
    float vignettingRadius = 1.0f;  // fraction of half the output diagonal
    float vignettingOpacity = 0.3f; // strongest blend toward the colour
    rgba_t vignettingColor = {0, 0, 32, 255};

    constexpr bool operator==(const TM_Options&) const = default;
};

} // namespace halvex
