/*
 * Builds the input maps, a test scene, a skybox and tile lists for the compositor tests. A test
 * draws on the maps with fill(), drawTestScene() or pixel by pixel, then calls finish(), which
 * derives the depth borders and the coarser levels from what is there. Anything drawn later leaves
 * those out of date until finish() runs again.
 */
#include "gui/compositor/pbr_maps.h"

#include "support/picture.h"

#include <algorithm>
#include <cmath>

namespace test {

using namespace varno;

PBRMaps::PBRMaps(int pictureWidth, int pictureHeight) : width(pictureWidth), height(pictureHeight) {
    // The levels go as far as the tests sample them: diffuse to 5 for the glow, depth to 4 for
    // ambient occlusion.
    diffuse.size(5, width, height);
    material.size(0, width, height);
    depth.size(4, width, height);
    depth.level(0).setSize(width, height, 1, 2, 1);
    output.setSize(width, height, 0, 0, 16);
}

void PBRMaps::fill(RGBA surface, RGBA materials, std::uint16_t heightValue) {
    fillImage(diffuseImage(), surface);
    fillImage(materialImage(), materials);
    fillImage(depthImage(), L16{heightValue});
}

void PBRMaps::finish() {
    const box2i whole{0, 0, width, height};
    depth.level(0).replicateBordersTouching(whole);
    box2i area = whole;
    diffuse.generateMipmaps(MipmapQuality::boxAlphaCovIntoPremul, std::span(&area, 1));
    // generateMipmaps gets a writable span over `area`, so it is set back to the whole picture for
    // the second call.
    area = whole;
    depth.generateMipmaps(MipmapQuality::box, std::span(&area, 1));
}

namespace {

struct Disc {
    // `cy` counts in widths too, which keeps the layout in proportion. The lowest disc reaches
    // 0.62 + 0.06 = 0.68 widths down, and a flatter picture cuts it off.
    float cx, cy, radius; // in fractions of the picture's width
    // Added to the depth already there, and the sum has to fit 16 bits: on the panel the red dome
    // reaches 20000 + 40000, the well 20000 - 12000.
    float rise;           // depth units at the top, negative for a pressed disc
    float bevel;          // of the radius, over which the edge rises; 1 for a dome
    RGBA surface;
    RGBA materials;
};

constexpr RGBA panel{92, 100, 118, 0};
constexpr RGBA panelMaterial{190, 0, 60, 0};
constexpr float panelDepth = 20000;

// clang-format off
constexpr Disc discs[] = {
    {0.16f, 0.22f, 0.10f, 40000, 1.0f, {200, 40, 40, 0}, {50, 0, 255, 0}},     // glossy red dome
    {0.42f, 0.22f, 0.10f, 22000, 0.12f, {230, 180, 90, 0}, {40, 255, 255, 0}},  // polished gold
    {0.68f, 0.22f, 0.10f, 22000, 0.12f, {200, 200, 210, 0}, {150, 255, 200, 0}}, // brushed steel
    {0.88f, 0.30f, 0.07f, -12000, 0.2f, {60, 60, 70, 0}, {230, 0, 30, 0}},     // pressed well
    {0.22f, 0.62f, 0.06f, 15000, 0.4f, {255, 140, 30, 255}, {120, 0, 200, 0}}, // glowing button
};
// clang-format on

float smoothstep(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

void drawDisc(PBRMaps& maps, const Disc& disc) {
    const auto scale = static_cast<float>(maps.width);
    const float cx = disc.cx * scale;
    const float cy = disc.cy * scale;
    const float radius = disc.radius * scale;
    for (int y = 0; y < maps.height; ++y) {
        for (int x = 0; x < maps.width; ++x) {
            const float r =
                std::hypot(static_cast<float>(x) + 0.5f - cx, static_cast<float>(y) + 0.5f - cy);
            if (r >= radius)
                continue;
            // With a bevel of 0.12, a pixel at 0.94 of the radius gets t = 0.5 and half the rise.
            // Nearer the centre t passes 1, and smoothstep clamps it to a flat top.
            const float t = (radius - r) / (disc.bevel * radius);
            const float shape =
                disc.bevel >= 1 ? std::sqrt(1 - (r / radius) * (r / radius)) : smoothstep(t);
            L16& depth = maps.depthImage().at(x, y);
            depth.l = static_cast<std::uint16_t>(depth.l + disc.rise * shape);
            maps.diffuseImage().at(x, y) = disc.surface;
            maps.materialImage().at(x, y) = disc.materials;
        }
    }
}

} // namespace

void drawTestScene(PBRMaps& maps) {
    maps.fill(panel, panelMaterial, static_cast<std::uint16_t>(panelDepth));
    const auto w = static_cast<float>(maps.width);
    const auto h = static_cast<float>(maps.height);
    for (int y = 0; y < maps.height; ++y) {
        for (int x = 0; x < maps.width; ++x) {
            const float u = static_cast<float>(x) / w;
            const float v = static_cast<float>(y) / h;
            L16& depth = maps.depthImage().at(x, y);
            RGBA& surface = maps.diffuseImage().at(x, y);
            RGBA& materials = maps.materialImage().at(x, y);
            if (u > 0.4f && u < 0.95f && v > 0.5f && v < 0.62f) {
                // Teeth rising to the right, then teeth rising downwards.
                const float tooth = std::fmod((u - 0.4f) * 20, 1.0f);
                // Eleven teeth, each 0.05 of the width, climb from 20000 to just under 40000 and
                // then drop straight back.
                depth.l = static_cast<std::uint16_t>(panelDepth + 20000 * tooth);
                surface = {140, 150, 160, 0};
                materials = {90, 0, 160, 0};
            } else if (u > 0.4f && u < 0.95f && v > 0.68f && v < 0.9f) {
                const float tooth = std::fmod((v - 0.68f) * 18, 1.0f);
                depth.l = static_cast<std::uint16_t>(panelDepth + 16000 * tooth);
                surface = {160, 120, 150, 0};
                materials = {100, 128, 200, 0};
            } else if (u > 0.05f && u < 0.35f && v > 0.8f && v < 0.83f) {
                surface = {40, 220, 255, 255}; // a glowing bar, flush with the panel
            }
        }
    }
    // Discs go last, as they add to the depth and replace the surface: at 150 x 110 the glowing
    // button covers rows 84 to 101, and with them part of the bar in rows 89 to 91.
    for (const Disc& disc : discs)
        drawDisc(maps, disc);
}

Owned<OwnedImage<RGBA>> testSkybox() {
    constexpr int width = 128;
    constexpr int height = 64;
    Owned<OwnedImage<RGBA>> sky = mallocNew<OwnedImage<RGBA>>();
    sky->setSize(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Runs from 0 to exactly 1 on the last row. The break at 0.55 falls between rows 34
            // and 35, where red jumps from 246 to 89.
            const float v = static_cast<float>(y) / (height - 1);
            const auto mix = [&](float a, float b, float t) {
                return static_cast<std::uint8_t>(a + (b - a) * std::clamp(t, 0.0f, 1.0f));
            };
            sky->imageRef().at(x, y) =
                v < 0.55f ? RGBA{mix(70, 250, v / 0.55f), mix(130, 200, v / 0.55f),
                                 mix(230, 150, v / 0.55f), 255}
                          : RGBA{mix(90, 30, (v - 0.55f) / 0.45f), mix(70, 25, (v - 0.55f) / 0.45f),
                                 mix(50, 20, (v - 0.55f) / 0.45f), 255};
        }
    }
    return sky;
}

// Goes row by row over half-open boxes and clips the last column and row: 150 x 110 in steps of 64
// gives 3 x 2 tiles, ending with {128, 64, 150, 110}. An empty area gives none, and both steps
// have to be positive for the loops to end.
std::vector<box2i> tilesOf(box2i area, int width, int height) {
    std::vector<box2i> tiles;
    for (int y = area.y1; y < area.y2; y += height)
        for (int x = area.x1; x < area.x2; x += width)
            tiles.push_back({x, y, std::min(x + width, area.x2), std::min(y + height, area.y2)});
    return tiles;
}

} // namespace test
