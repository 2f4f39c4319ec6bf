#include "gui/compositor/light_lanes.h"
#include "gui/compositor/pbr_passes.h"

#include <algorithm>

namespace varno {

using namespace compositor;

namespace {

// How far the light wraps round the surface: t = wrapSmooth - wrapPerRoughness x roughness, and
// the lit side reaches to N . L = -1 + 2 t.
constexpr float wrapSmooth = 0.24f;
constexpr float wrapPerRoughness = 0.5f;

} // namespace

void PassDirectionalLight::render(int threadIndex, box2i tile, const CompositorPassBuffers& base) {
    const PBRPassBuffers& buffers = pbrBuffers(base);
    const PBRTileBuffers& own = buffers.perThread[static_cast<std::size_t>(threadIndex)];
    const Float4 colour = lanes(light2Color);

    for (int y = tile.y1; y < tile.y2; ++y) {
        const RGBA* diffuseRow = buffers.diffuse.levels[0].scanline(y);
        const RGBA* materialRow = buffers.material.scanline(y);
        const RGBf* normals = own.normal.scanline(y - tile.y1);
        RGBAf* accum = own.accum.scanline(y - tile.y1);
        for (int x = tile.x1; x < tile.x2; x += groupSize) {
            const int count = std::min(groupSize, tile.x2 - x);
            const int local = x - tile.x1;
            const Float4 rough = channel<0>(loadPixelWords(materialRow + x, count)) * byteScale;
            const Float4 t = Float4(wrapSmooth) - wrapPerRoughness * rough;
            // Not clamped: facing away from the light darkens a smooth surface below black.
            const Float4 lambert =
                ((dot(loadNormals(normals + local, count), light2Dir) * 0.5f + 0.5f) - t) /
                (Float4(1.0f) - t);
            addLight(accum + local, diffuseRow + x, lambert, colour, count);
        }
    }
}

} // namespace varno
