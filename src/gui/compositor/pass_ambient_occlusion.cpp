#include "core/fatal.h"
#include "gui/compositor/level_rows.h"
#include "gui/compositor/light_lanes.h"
#include "gui/compositor/map_sampling.h"
#include "gui/compositor/pbr_passes.h"

#include <algorithm>

namespace varno {

using namespace compositor;

namespace {

// A pixel this far in depth units below its blurred surroundings gets no ambient light.
constexpr float occlusionDepth = 23040;
// The blurred surroundings are the mean of depth levels 1 to 4.
constexpr int firstBlurLevel = 1;

float pixelCentre(int coordinate) noexcept {
    return static_cast<float>(coordinate) + 0.5f;
}

} // namespace

PassAmbientOcclusion::PassAmbientOcclusion(int workers) : CompositorPass(workers) {
    scratch.resize(static_cast<std::size_t>(workers));
}

void PassAmbientOcclusion::resizeBuffers(int, int, int areaMaxWidth, int areaMaxHeight) {
    const int stride = roundUpToGroup(areaMaxWidth);
    for (Scratch& own : scratch) {
        for (int j = 0; j < blurLevels; ++j) {
            own.rows[j].reserve(stride, linearBandRows(areaMaxHeight, firstBlurLevel + j));
            own.columns[j].resize(static_cast<std::size_t>(stride));
        }
    }
}

void PassAmbientOcclusion::render(int threadIndex, box2i tile, const CompositorPassBuffers& base) {
    if (tile.empty())
        return;
    const PBRPassBuffers& buffers = pbrBuffers(base);
    const PBRTileBuffers& tileBuffers = buffers.perThread[static_cast<std::size_t>(threadIndex)];
    Scratch& own = scratch[static_cast<std::size_t>(threadIndex)];
    const int width = roundUpToGroup(tile.width()); // the columns that groups of four read
    require(width <= own.rows[0].stride);

    ImageRef<L16> levels[blurLevels];
    float factors[blurLevels];
    for (int j = 0; j < blurLevels; ++j) {
        const int level = buffers.depth.clampLevel(firstBlurLevel + j);
        levels[j] = buffers.depth.levels[static_cast<std::size_t>(level)];
        factors[j] = levelFactor(level);
        for (int i = 0; i < width; ++i)
            own.columns[j][i] = linearTaps(pixelCentre(tile.x1 + i), factors[j], levels[j].width);
    }
    const auto rowTaps = [&](int j, int y) {
        return linearTaps(pixelCentre(y), factors[j], levels[j].height);
    };
    const auto fits = [&](int top, int end) {
        for (int j = 0; j < blurLevels; ++j) {
            if (!own.rows[j].fits(rowTaps(j, top).first, rowTaps(j, end - 1).second))
                return false;
        }
        return true;
    };

    const ImageRef<L16>& depth = buffers.depth.levels[0];
    const Float4 ambient = ambientLight;
    for (int top = tile.y1; top < tile.y2;) {
        const int end = bandEnd(top, tile.y2, fits);
        // The horizontal half of every lookup of the band.
        for (int j = 0; j < blurLevels; ++j) {
            LevelRows<float>& rows = own.rows[j];
            rows.first = rowTaps(j, top).first;
            for (int m = rows.first; m <= rowTaps(j, end - 1).second; ++m) {
                const L16* source = levels[j].scanline(m);
                float* blended = rows.row(m);
                for (int i = 0; i < width; ++i) {
                    const LinearTaps& c = own.columns[j][i];
                    blended[i] = blend(static_cast<float>(source[c.first].l),
                                       static_cast<float>(source[c.second].l), c.weight);
                }
            }
        }

        for (int y = top; y < end; ++y) {
            const float* upper[blurLevels];
            const float* lower[blurLevels];
            Float4 weight[blurLevels];
            for (int j = 0; j < blurLevels; ++j) {
                const LinearTaps r = rowTaps(j, y);
                upper[j] = own.rows[j].row(r.first);
                lower[j] = own.rows[j].row(r.second);
                weight[j] = r.weight;
            }
            const L16* depthRow = depth.scanline(y);
            const RGBA* diffuseRow = buffers.diffuse.levels[0].scanline(y);
            RGBAf* accum = tileBuffers.accum.scanline(y - tile.y1);
            for (int i = 0; i < tile.width(); i += groupSize) {
                const int count = std::min(groupSize, tile.width() - i);
                Float4 surroundings = 0.0f;
                for (int j = 0; j < blurLevels; ++j) {
                    const Float4 blurred =
                        blend(Float4::load(upper[j] + i), Float4::load(lower[j] + i), weight[j]);
                    surroundings = j == 0 ? blurred : surroundings + blurred;
                }
                const int x = tile.x1 + i;
                const Float4 height = loadDepth(depthRow + x, count);
                const Float4 ao = clamp(((height - 0.25f * surroundings) + occlusionDepth) *
                                            (1.0f / occlusionDepth),
                                        0.0f, 1.0f);
                addLight(accum + i, diffuseRow + x, ao, ambient, count);
            }
        }
        top = end;
    }
}

} // namespace varno
