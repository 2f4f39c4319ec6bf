#include "core/fatal.h"
#include "gui/compositor/level_rows.h"
#include "gui/compositor/light_lanes.h"
#include "gui/compositor/map_sampling.h"
#include "gui/compositor/pbr_passes.h"

#include <algorithm>
#include <array>

namespace varno {

using namespace compositor;

namespace {

// A pixel this far in depth units below its blurred surroundings gets no ambient light.
constexpr float occlusionDepth = 23040;
// The blurred surroundings are the mean of depth levels 1 to 4.
constexpr int firstBlurLevel = 1;

using BlurLevel = SampledLevel<L16>;

/// The horizontal halves of the lookups of level rows `rows.first` .. `last`.
void fillBlurRows(LevelRows<float>& rows, int last, const BlurLevel& level,
                  const Vec<LinearTaps>& columns, int width) noexcept {
    for (int m = rows.first; m <= last; ++m) {
        const L16* source = level.image.scanline(m);
        float* blended = rows.row(m);
        for (int i = 0; i < width; ++i) {
            const LinearTaps& c = columns[i];
            blended[i] = blend(static_cast<float>(source[c.first].l),
                               static_cast<float>(source[c.second].l), c.weight);
        }
    }
}

/// Adds the ambient light of `width` pixels of picture row `y`: all of it where the depth is at
/// least the mean of the blur levels' lookups around it, none where it lies `occlusionDepth` or
/// more below that.
template <std::size_t levelCount>
void addAmbientRow(RGBAf* accum, const RGBA* diffuse, const L16* depth,
                   std::array<LevelRows<float>, levelCount>& rows,
                   const std::array<BlurLevel, levelCount>& levels, int y, int width,
                   Float4 ambient) noexcept {
    // Each level's lookup blends two of its rows, the same two across the picture row.
    const float* upper[levelCount];
    const float* lower[levelCount];
    Float4 weight[levelCount];
    for (std::size_t j = 0; j < levelCount; ++j) {
        const LinearTaps r = levels[j].linearRowTaps(y);
        upper[j] = rows[j].row(r.first);
        lower[j] = rows[j].row(r.second);
        weight[j] = r.weight;
    }
    for (int i = 0; i < width; i += groupSize) {
        const int count = std::min(groupSize, width - i);
        Float4 surroundings = 0.0f;
        for (std::size_t j = 0; j < levelCount; ++j) {
            const Float4 blurred =
                blend(Float4::load(upper[j] + i), Float4::load(lower[j] + i), weight[j]);
            surroundings = j == 0 ? blurred : surroundings + blurred;
        }
        const Float4 mean = (1.0f / static_cast<float>(levelCount)) * surroundings;
        const Float4 ao =
            clamp(((loadDepth(depth + i, count) - mean) + occlusionDepth) * (1.0f / occlusionDepth),
                  0.0f, 1.0f);
        addLight(accum + i, diffuse + i, ao, ambient, count);
    }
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

    std::array<BlurLevel, blurLevels> levels;
    for (int j = 0; j < blurLevels; ++j) {
        levels[j] = sampledLevel(buffers.depth, firstBlurLevel + j);
        levels[j].fillLinearColumns(own.columns[j], tile.x1, width);
    }
    const auto fits = [&](int top, int end) {
        for (int j = 0; j < blurLevels; ++j) {
            if (!own.rows[j].fits(levels[j].linearRowTaps(top).first,
                                  levels[j].linearRowTaps(end - 1).second))
                return false;
        }
        return true;
    };

    for (int top = tile.y1; top < tile.y2;) {
        const int end = bandEnd(top, tile.y2, fits);
        for (int j = 0; j < blurLevels; ++j) {
            own.rows[j].first = levels[j].linearRowTaps(top).first;
            fillBlurRows(own.rows[j], levels[j].linearRowTaps(end - 1).second, levels[j],
                         own.columns[j], width);
        }
        for (int y = top; y < end; ++y) {
            addAmbientRow(tileBuffers.accum.scanline(y - tile.y1),
                          buffers.diffuse.levels[0].scanline(y) + tile.x1,
                          buffers.depth.levels[0].scanline(y) + tile.x1, own.rows, levels, y,
                          tile.width(), ambientLight);
        }
        top = end;
    }
}

} // namespace varno
