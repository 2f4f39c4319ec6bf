#pragma once

#include "graphics/box.h"

#include <cstdint>
#include <vector>

// The background maps while they are being drawn: every channel in float, so that layers of
// bevels, prints and grain add up without rounding, at twice the editor's design size.

namespace artwork {

using varno::box2i;

/// Map pixels per design pixel.
inline constexpr int mapScale = 2;

/// Coverage of one shape, 0..1, over the device pixels of `box` (rows of `box.width()`).
struct Mask {
    box2i box;
    std::vector<float> coverage;

    float at(int x, int y) const noexcept {
        return coverage[static_cast<std::size_t>((y - box.y1) * box.width() + (x - box.x1))];
    }
    bool empty() const noexcept { return box.empty(); }
};

struct Rgb {
    float r = 0, g = 0, b = 0;
};

/// What the compositor reads from the material map, each 0..255.
struct Material {
    float roughness = 0, metalness = 0, specular = 0;
};

/// The look of a painted area: its colour, its glow (the diffuse alpha) and its material.
struct Finish {
    Rgb colour;
    float emissive = 0;
    Material material;
};

class PanelMaps {
public:
    PanelMaps(int width, int height);

    int width() const noexcept { return w; }
    int height() const noexcept { return h; }

    /// Blends colour, glow and material toward `finish` by coverage x `opacity`.
    void paint(const Mask& mask, const Finish& finish, float opacity = 1);
    /// Only the colour, keeping glow and material.
    void tint(const Mask& mask, Rgb colour, float opacity = 1);
    void glow(const Mask& mask, float emissive, float opacity = 1);
    /// Adds `amount` depth units where the mask covers, scaled by coverage.
    void raise(const Mask& mask, float amount);
    /// Blends the depth toward `level` by coverage.
    void level(const Mask& mask, float value);

    /// Per-pixel access for the grain and the checks.
    Rgb& colour(int x, int y) noexcept { return colours[index(x, y)]; }
    float& emissive(int x, int y) noexcept { return glows[index(x, y)]; }
    Material& material(int x, int y) noexcept { return materials[index(x, y)]; }
    float& depth(int x, int y) noexcept { return depths[index(x, y)]; }
    float depthAt(int x, int y) const noexcept { return depths[index(x, y)]; }

    /// 8-bit RGBA with the glow in alpha, rows packed.
    std::vector<std::uint8_t> diffuseBytes() const;
    /// 8-bit roughness, metalness, specular, and alpha 255.
    std::vector<std::uint8_t> materialBytes() const;
    /// 16-bit depth, clamped to 0..65535.
    std::vector<std::uint16_t> depthSamples() const;

private:
    std::size_t index(int x, int y) const noexcept {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
               static_cast<std::size_t>(x);
    }
    template <class Visit>
    void forCovered(const Mask& mask, Visit visit);

    int w, h;
    std::vector<Rgb> colours;
    std::vector<float> glows;
    std::vector<Material> materials;
    std::vector<float> depths;
};

} // namespace artwork
