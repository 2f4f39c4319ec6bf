#include "skybox.h"

#include <algorithm>
#include <cmath>

namespace artwork {
namespace {

struct Light {
    float u1, v1, u2, v2; // extent, in fractions of the picture
    float softness;       // of the edge, in the same units
    float r, g, b;        // added brightness
};

// clang-format off
constexpr Light lights[] = {
    {0.26f, 0.08f, 0.74f, 0.27f, 0.035f, 175, 178, 182}, // overhead softbox
    {0.06f, 0.16f, 0.13f, 0.74f, 0.025f, 150, 152, 158}, // strip, left
    {0.87f, 0.16f, 0.94f, 0.74f, 0.025f, 140, 142, 148}, // strip, right
    {0.30f, 0.34f, 0.70f, 0.62f, 0.22f, 62, 60, 56},     // the lit backdrop that flat faces see
    {0.38f, 0.70f, 0.62f, 0.82f, 0.08f, 30, 24, 16},     // warm bounce card on the floor
};
// clang-format on

float smoothstep(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

/// 1 inside the rectangle, falling to 0 over `softness` outside it.
float softRect(const Light& l, float u, float v) {
    const float du = std::max({l.u1 - u, u - l.u2, 0.0f});
    const float dv = std::max({l.v1 - v, v - l.v2, 0.0f});
    return 1 - smoothstep(0, l.softness, std::hypot(du, dv));
}

/// The walls: darker overhead, lightest at the horizon, then a dim floor.
void walls(float v, float& r, float& g, float& b) {
    const float horizon = 0.56f;
    if (v < horizon) {
        const float t = smoothstep(0, horizon, v);
        r = 56 + 70 * t;
        g = 58 + 70 * t;
        b = 64 + 68 * t;
    } else {
        // From the walls' colour at the horizon down to a warm, dim floor, with no step between.
        const float t = smoothstep(horizon, 1, v);
        r = 126 - 74 * t;
        g = 128 - 78 * t;
        b = 132 - 84 * t;
    }
}

} // namespace

std::vector<std::uint8_t> drawSkybox() {
    std::vector<std::uint8_t> rgb;
    rgb.reserve(std::size_t(skyboxWidth) * skyboxHeight * 3);
    for (int y = 0; y < skyboxHeight; ++y)
        for (int x = 0; x < skyboxWidth; ++x) {
            const float u = (float(x) + 0.5f) / skyboxWidth;
            const float v = (float(y) + 0.5f) / skyboxHeight;
            float r;
            float g;
            float b;
            walls(v, r, g, b);
            for (const Light& l : lights) {
                const float k = softRect(l, u, v);
                r += l.r * k;
                g += l.g * k;
                b += l.b * k;
            }
            // Ordered dither against banding in the smooth gradients.
            const float dither = float((x * 7 + y * 13) % 16) / 16 - 0.5f;
            for (const float c : {r, g, b})
                rgb.push_back(static_cast<std::uint8_t>(std::clamp(c + dither, 0.0f, 255.0f)));
        }
    return rgb;
}

} // namespace artwork
