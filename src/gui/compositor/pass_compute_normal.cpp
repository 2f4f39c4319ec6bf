#include "gui/compositor/depth_window.h"
#include "gui/compositor/light_lanes.h"
#include "gui/compositor/pbr_passes.h"

#include <algorithm>

namespace varno {

using namespace compositor;

namespace {

// Depth units to the slope units of the normal's z.
constexpr float depthScale = 1.0f / 4655;
// Weights of a 3 x 3 gradient: the corners, then the middle of each side.
constexpr float cornerWeight = 0.0366069488f;
constexpr float edgeWeight = 0.118115529f;
// z of the unnormalised normal: a slope of 45 degrees is a rise of 4655 per pixel.
constexpr float normalZ = 0.382658839f;
constexpr float curvatureScale = 1.0f / 256;

/// The 3 x 3 depths around four neighbouring pixels.
struct Neighbourhood {
    Float4 topLeft, top, topRight;
    Float4 left, centre, right;
    Float4 bottomLeft, bottom, bottomRight;
};

Lanes3 normalOf(const Neighbourhood& raw) noexcept {
    const Float4 tl = raw.topLeft * depthScale;
    const Float4 t = raw.top * depthScale;
    const Float4 tr = raw.topRight * depthScale;
    const Float4 l = raw.left * depthScale;
    const Float4 r = raw.right * depthScale;
    const Float4 bl = raw.bottomLeft * depthScale;
    const Float4 b = raw.bottom * depthScale;
    const Float4 br = raw.bottomRight * depthScale;
    const Float4 gx = cornerWeight * (tr - tl) + edgeWeight * (r - l) + cornerWeight * (br - bl);
    const Float4 gy = cornerWeight * (bl - tl) + edgeWeight * (b - t) + cornerWeight * (br - tr);
    return normalised({Float4(0.0f) - gx, gy, Float4(normalZ)});
}

/// Of the raw depths: exact, as every sum is a small integer.
Float4 curvatureOf(const Neighbourhood& d) noexcept {
    const auto second = [](Float4 before, Float4 at, Float4 after) {
        return (before - 2.0f * at) + after;
    };
    const Float4 dxx = second(d.topLeft, d.top, d.topRight) + second(d.left, d.centre, d.right) +
                       second(d.bottomLeft, d.bottom, d.bottomRight);
    const Float4 dyy = second(d.topLeft, d.left, d.bottomLeft) + second(d.top, d.centre, d.bottom) +
                       second(d.topRight, d.right, d.bottomRight);
    const Float4 sx = dxx * curvatureScale;
    const Float4 sy = dyy * curvatureScale;
    return sx * sx + sy * sy;
}

} // namespace

PassComputeNormal::PassComputeNormal(int workers) : CompositorPass(workers) {
    windows.resize(static_cast<std::size_t>(workers));
}

void PassComputeNormal::resizeBuffers(int, int, int areaMaxWidth, int areaMaxHeight) {
    // One more pixel on every side, and the last group of four may reach past the tile.
    for (DepthWindow& window : windows)
        window.reserve(roundUpToGroup(areaMaxWidth) + 2, areaMaxHeight + 2);
}

void PassComputeNormal::render(int threadIndex, box2i tile, const CompositorPassBuffers& base) {
    if (tile.empty())
        return;
    const PBRPassBuffers& buffers = pbrBuffers(base);
    const PBRTileBuffers& own = buffers.perThread[static_cast<std::size_t>(threadIndex)];
    DepthWindow& depth = windows[static_cast<std::size_t>(threadIndex)];
    depth.load(buffers.depth.levels[0],
               {tile.x1 - 1, tile.y1 - 1, tile.x1 + roundUpToGroup(tile.width()) + 1, tile.y2 + 1});

    for (int y = tile.y1; y < tile.y2; ++y) {
        const float* above = depth.at(tile.x1 - 1, y - 1);
        const float* row = depth.at(tile.x1 - 1, y);
        const float* below = depth.at(tile.x1 - 1, y + 1);
        RGBf* normals = own.normal.scanline(y - tile.y1);
        Lf* curvatures = own.curvature.scanline(y - tile.y1);
        for (int i = 0; i < tile.width(); i += groupSize) {
            const int count = std::min(groupSize, tile.width() - i);
            const Neighbourhood d{
                Float4::load(above + i), Float4::load(above + i + 1), Float4::load(above + i + 2),
                Float4::load(row + i),   Float4::load(row + i + 1),   Float4::load(row + i + 2),
                Float4::load(below + i), Float4::load(below + i + 1), Float4::load(below + i + 2),
            };
            storeNormals(normals + i, normalOf(d), count);
            storeFloats(&curvatures[i].l, curvatureOf(d), count);
        }
    }
}

} // namespace varno
