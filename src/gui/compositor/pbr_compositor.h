#pragma once

#include "core/allocation.h"
#include "core/vec.h"
#include "graphics/box.h"
#include "graphics/image_ref.h"
#include "graphics/mipmap.h"
#include "graphics/owned_image.h"
#include "gui/compositor/compositor.h"
#include "gui/compositor/pbr_passes.h"

#include <span>

namespace varno {

/// Lights the editor's background from its diffuse, material and depth maps: normals, six lights
/// summed per pixel in float, then tone mapping into the 8-bit output.
///
/// Made and owned by the GUI, and called from its drawing thread. The lighting setters store their
/// value for the next frames; they may be called only while no frame is being composited (the
/// editor calls them once, before the window opens). Directions are unit vectors from the surface
/// towards the light (x right, y up, z towards the viewer); colours multiply the diffuse colour.
class PBRCompositor final : public MultipassCompositor {
public:
    explicit PBRCompositor(const CompositorCreationContext& context);
    ~PBRCompositor() override;

    /// Also lays out each worker's tile buffers for tiles of areaMaxWidth x areaMaxHeight.
    void resizeBuffers(int width, int height, int areaMaxWidth, int areaMaxHeight) override;

    /// Every tile must lie inside the picture and within the size given to `resizeBuffers`, and
    /// the maps must be of the picture's size. Beyond the picture's edges the depth reads as its
    /// edge pixels; its border is not read. Allocates nothing.
    void compositeTile(ImageRef<RGBA> output, std::span<const box2i> tiles,
                       const Mipmap<RGBA>& diffuseMap, const Mipmap<RGBA>& materialMap,
                       const Mipmap<L16>& depthMap, IProfiler* profiler) override;

    void light1Color(RGBf colour);   // oblique light with shadows; default (0.325, 0.325, 0.325)
    void light2Dir(vec3f direction); // wrapped diffuse light; default (0, 1, 0.1) normalised
    void light2Color(RGBf colour);   // default (0.481, 0.481, 0.481)
    void light3Dir(vec3f direction); // specular highlight; default (0, 1, 0.1) normalised
    void light3Color(RGBf colour);   // default (0.26, 0.26, 0.26)
    void skyboxAmount(float amount); // reflections on metal; default 0.52
    void ambientLight(float amount); // default 0.08125
    void tonemapThreshold(float threshold); // light above it spills into all channels; default 1
    void tonemapRatio(float ratio);         // how much of it; default 0.3

    /// For handing over the skybox picture (`setSkybox`).
    PassSkyboxReflections& skyboxReflections();

private:
    template <class Pass>
    Pass& passAt(int position);

    // One entry per worker, each of the largest tile's size.
    Vec<Owned<OwnedImage<RGBf>>> normalBuffers;
    Vec<Owned<OwnedImage<RGBAf>>> accumBuffers; // rows aligned to 16 bytes
    Vec<Owned<OwnedImage<Lf>>> curvatureBuffers;
    Vec<PBRTileBuffers> tileBuffers; // views of the three above, by worker
    int tileWidth = 0;
    int tileHeight = 0;
};

/// The compositor that the GUI builds: a `PBRCompositor` on the context's pool.
Owned<PBRCompositor> buildCompositor(const CompositorCreationContext& context);

} // namespace varno
