/*
 * Holds the picture as parallel arrays of colour, glow, material and depth, with one entry per
 * pixel in each. The drawing methods share one walk over a mask, which clips it to the map and
 * hands on each pixel's coverage. Values stay unrounded and unclamped while drawing, so small
 * steps add up exactly enough, and are brought into integer range only on export.
 */
#include "panel_maps.h"

#include <algorithm>
#include <cmath>

namespace artwork {
namespace {

// Clamps before narrowing, so that 300 becomes 255 instead of wrapping to 44.
std::uint8_t toByte(float v) {
    return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

float mix(float a, float b, float t) {
    return a + (b - a) * t;
}

} // namespace

// Depths start at 0, and raising adds to whatever is there, so a base level has to be laid first.
PanelMaps::PanelMaps(int width, int height)
    : w(width), h(height), colours(std::size_t(width) * height), glows(std::size_t(width) * height),
      materials(std::size_t(width) * height), depths(std::size_t(width) * height) {}

template <class Visit>
void PanelMaps::forCovered(const Mask& mask, Visit visit) {
    // Without this clipping, a mask reaching past the edge would index another row or leave the
    // arrays.
    const box2i area = mask.box.intersection({0, 0, w, h});
    if (area.empty())
        return;
    for (int y = area.y1; y < area.y2; ++y)
        for (int x = area.x1; x < area.x2; ++x)
            if (const float c = mask.at(x, y); c > 0)
                visit(index(x, y), c);
}

// Coverage times opacity is the blend weight: half of each moves a pixel a quarter of the way to
// the finish. Depth is left alone.
void PanelMaps::paint(const Mask& mask, const Finish& finish, float opacity) {
    forCovered(mask, [&](std::size_t i, float c) {
        const float t = c * opacity;
        Rgb& p = colours[i];
        p = {mix(p.r, finish.colour.r, t), mix(p.g, finish.colour.g, t),
             mix(p.b, finish.colour.b, t)};
        glows[i] = mix(glows[i], finish.emissive, t);
        Material& m = materials[i];
        m = {mix(m.roughness, finish.material.roughness, t),
             mix(m.metalness, finish.material.metalness, t),
             mix(m.specular, finish.material.specular, t)};
    });
}

void PanelMaps::tint(const Mask& mask, Rgb colour, float opacity) {
    forCovered(mask, [&](std::size_t i, float c) {
        const float t = c * opacity;
        Rgb& p = colours[i];
        p = {mix(p.r, colour.r, t), mix(p.g, colour.g, t), mix(p.b, colour.b, t)};
    });
}

void PanelMaps::glow(const Mask& mask, float emissive, float opacity) {
    forCovered(mask,
               [&](std::size_t i, float c) { glows[i] = mix(glows[i], emissive, c * opacity); });
}

// Adds in proportion to coverage, so overlapping masks accumulate; sculpting relies on this to
// build a slope from nested rings.
void PanelMaps::raise(const Mask& mask, float amount) {
    forCovered(mask, [&](std::size_t i, float c) { depths[i] += amount * c; });
}

// Blends towards a fixed depth instead of adding: full coverage replaces what was there.
void PanelMaps::level(const Mask& mask, float value) {
    forCovered(mask, [&](std::size_t i, float c) { depths[i] = mix(depths[i], value, c); });
}

std::vector<std::uint8_t> PanelMaps::diffuseBytes() const {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(colours.size() * 4);
    for (std::size_t i = 0; i < colours.size(); ++i) {
        bytes.push_back(toByte(colours[i].r));
        bytes.push_back(toByte(colours[i].g));
        bytes.push_back(toByte(colours[i].b));
        // The fourth byte is the glow, not an opacity.
        bytes.push_back(toByte(glows[i]));
    }
    return bytes;
}

std::vector<std::uint8_t> PanelMaps::materialBytes() const {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(materials.size() * 4);
    for (const Material& m : materials) {
        bytes.push_back(toByte(m.roughness));
        bytes.push_back(toByte(m.metalness));
        bytes.push_back(toByte(m.specular));
        bytes.push_back(255);
    }
    return bytes;
}

std::vector<std::uint16_t> PanelMaps::depthSamples() const {
    std::vector<std::uint16_t> samples;
    samples.reserve(depths.size());
    // Out-of-range depths stop at the ends: 65540 becomes 65535, where a bare cast would wrap it
    // to 4.
    for (const float d : depths)
        samples.push_back(static_cast<std::uint16_t>(std::clamp(std::lround(d), 0L, 65535L)));
    return samples;
}

} // namespace artwork
