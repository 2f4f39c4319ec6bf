#pragma once

#include "core/allocation.h"
#include "core/vec.h"
#include "graphics/box.h"
#include "graphics/image_ref.h"
#include "graphics/mipmap.h"
#include "graphics/owned_image.h"
#include "gui/compositor/compositor.h"
#include "gui/compositor/depth_window.h"
#include "gui/compositor/level_rows.h"
#include "gui/compositor/map_sampling.h"

#include <array>
#include <span>
#include <string_view>

// The passes of the PBR compositor, in the order they run over a tile: normals and curvature from
// the depth map, six lights summed into a float accumulator, then tone mapping into the output.
//
// Maps, per pixel: diffuse (r, g, b) is the surface colour and its a the emissive amount; material
// r is roughness, g metalness, b the specular amount; depth is a height, larger nearer the viewer.
// Light directions point from the surface towards the light, with x to the right, y up and z out of
// the screen; light colours multiply the diffuse colour, 1 being full intensity. The constants are
// the editor's look.

namespace varno {

/// One worker's buffers for the tile it is lighting, addressed tile-locally: picture pixel (x, y)
/// of tile t is entry (x - t.x1, y - t.y1).
struct PBRTileBuffers {
    ImageRef<RGBf> normal;  // the unit surface normal
    ImageRef<RGBAf> accum;  // the light so far; only r, g and b are read
    ImageRef<Lf> curvature; // of the depth
};

/// What the PBR compositor hands its passes.
struct PBRPassBuffers : CompositorPassBuffers {
    compositor::LevelViews<RGBA> diffuse;
    compositor::LevelViews<L16> depth;
    ImageRef<RGBA> material; // level 0, the only one read
    std::span<const PBRTileBuffers> perThread;

    /// The record of one compositing call; `output` must outlive it. Every map needs a level.
    static PBRPassBuffers of(const ImageRef<RGBA>& output, const Mipmap<RGBA>& diffuseMap,
                             const Mipmap<RGBA>& materialMap, const Mipmap<L16>& depthMap,
                             std::span<const PBRTileBuffers> perThread) noexcept;
};

/// Normals and curvature of the depth map.
class PassComputeNormal final : public CompositorPass {
public:
    explicit PassComputeNormal(int workers);
    static constexpr std::string_view className = "varno::PassComputeNormal";
    std::string_view name() const noexcept override { return className; }
    void resizeBuffers(int width, int height, int areaMaxWidth, int areaMaxHeight) override;
    void render(int threadIndex, box2i tile, const CompositorPassBuffers& base) override;

private:
    Vec<compositor::DepthWindow> windows; // by worker
};

/// Ambient light, darkened where the surface lies below its blurred surroundings.
class PassAmbientOcclusion final : public CompositorPass {
public:
    explicit PassAmbientOcclusion(int workers);
    static constexpr std::string_view className = "varno::PassAmbientOcclusion";
    std::string_view name() const noexcept override { return className; }
    void resizeBuffers(int width, int height, int areaMaxWidth, int areaMaxHeight) override;
    void render(int threadIndex, box2i tile, const CompositorPassBuffers& base) override;

    float ambientLight = 0.08125f;

private:
    static constexpr int blurLevels = 4; // depth levels 1 to 4

    struct Scratch {
        std::array<compositor::LevelRows<float>, blurLevels> rows;
        std::array<Vec<compositor::LinearTaps>, blurLevels> columns;
    };

    Vec<Scratch> scratch; // by worker
};

/// A light from the top, with soft shadows cast along the two upward diagonals.
class PassObliqueShadowLight final : public CompositorPass {
public:
    explicit PassObliqueShadowLight(int workers);
    static constexpr std::string_view className = "varno::PassObliqueShadowLight";
    std::string_view name() const noexcept override { return className; }
    void resizeBuffers(int width, int height, int areaMaxWidth, int areaMaxHeight) override;
    void render(int threadIndex, box2i tile, const CompositorPassBuffers& base) override;

    RGBf light1Color{0.325f, 0.325f, 0.325f};

private:
    Vec<compositor::DepthWindow> windows; // by worker
};

/// Wrapped diffuse light, reaching further round rough surfaces.
class PassDirectionalLight final : public CompositorPass {
public:
    using CompositorPass::CompositorPass;
    static constexpr std::string_view className = "varno::PassDirectionalLight";
    std::string_view name() const noexcept override { return className; }
    void render(int threadIndex, box2i tile, const CompositorPassBuffers& base) override;

    vec3f light2Dir{0.0f, 0.995037f, 0.0995037f}; // (0, 1, 0.1) normalised
    RGBf light2Color{0.481f, 0.481f, 0.481f};
};

/// A Blinn-Phong highlight, broader on curved surfaces.
class PassSpecularLight final : public CompositorPass {
public:
    explicit PassSpecularLight(int workers) noexcept;
    static constexpr std::string_view className = "varno::PassSpecularLight";
    std::string_view name() const noexcept override { return className; }
    void render(int threadIndex, box2i tile, const CompositorPassBuffers& base) override;

    vec3f light3Dir{0.0f, 0.995037f, 0.0995037f};
    RGBf light3Color{0.26f, 0.26f, 0.26f};
    std::array<float, 256> specularExponents; // by roughness byte
};

/// Mirror reflections of the skybox on metal, blurrier where rough or curved.
class PassSkyboxReflections final : public CompositorPass {
public:
    using CompositorPass::CompositorPass;
    static constexpr std::string_view className = "varno::PassSkyboxReflections";
    std::string_view name() const noexcept override { return className; }
    void render(int threadIndex, box2i tile, const CompositorPassBuffers& base) override;

    /// Takes `picture` over as level 0 of the skybox and computes the other levels; replaces any
    /// earlier skybox. Until the first call the pass adds nothing. Not while compositing.
    void setSkybox(Owned<OwnedImage<RGBA>> picture);

    float skyboxAmount = 0.52f;

private:
    Owned<Mipmap<RGBA>> skybox;
    compositor::LevelViews<RGBA> skyboxLevels;
};

/// A glow around emissive areas, from the coarse levels of the diffuse map.
class PassEmissiveContribution final : public CompositorPass {
public:
    explicit PassEmissiveContribution(int workers);
    static constexpr std::string_view className = "varno::PassEmissiveContribution";
    std::string_view name() const noexcept override { return className; }
    void resizeBuffers(int width, int height, int areaMaxWidth, int areaMaxHeight) override;
    void render(int threadIndex, box2i tile, const CompositorPassBuffers& base) override;

private:
    static constexpr int linearLevels = 3; // diffuse levels 1 to 3
    static constexpr int cubicLevels = 2;  // and 4 and 5

    struct Scratch {
        std::array<compositor::LevelRows<Float4>, linearLevels> linearRows;
        std::array<Vec<compositor::LinearTaps>, linearLevels> linearColumns;
        std::array<compositor::LevelRows<Float4>, cubicLevels> cubicRows;
        std::array<Vec<compositor::CubicTaps>, cubicLevels> cubicColumns;
    };

    Vec<Scratch> scratch; // by worker
};

/// Spills light above the threshold into all channels, then writes 8-bit pixels.
class PassClampAndConvertTo8bit final : public CompositorPass {
public:
    using CompositorPass::CompositorPass;
    static constexpr std::string_view className = "varno::PassClampAndConvertTo8bit";
    std::string_view name() const noexcept override { return className; }
    void render(int threadIndex, box2i tile, const CompositorPassBuffers& base) override;

    float tonemapThreshold = 1.0f;
    float tonemapRatio = 0.3f;
};

} // namespace varno
