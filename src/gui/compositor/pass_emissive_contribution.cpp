/*
 * Adds a glow to a tile's accumulated light by summing enlarged lookups of levels 1 to 5 of the
 * diffuse mipmap. A tile is worked through in bands of rows: for each band the horizontal halves
 * of the lookups go into the thread's scratch rows, and each pixel then only combines those rows
 * vertically. The scratch is sized in resizeBuffers, which must have seen the widest tile before
 * any is rendered. A band is cut so that its level rows fit that scratch.
 */
#include "core/fatal.h"
#include "gui/compositor/blue_noise.h"
#include "gui/compositor/level_rows.h"
#include "gui/compositor/light_lanes.h"
#include "gui/compositor/map_sampling.h"
#include "gui/compositor/pbr_passes.h"

#include <array>

namespace varno {

using namespace compositor;

namespace {

// Each level of the glow adds this much of the emissive-weighted colour it holds.
constexpr float glowGain = 0.00134f;
// How much the noise varies the widest level, around 1.
constexpr float noiseDepth = 0.003f;
constexpr float noiseMiddle = 127.5f;
constexpr int noiseSize = 16;
// Levels 1 to 3 are read bilinearly, 4 and 5 bicubically.
constexpr int firstLinearLevel = 1;
constexpr int firstCubicLevel = 4;

using Level = SampledLevel<RGBA>;

/// The horizontal halves of the bilinear lookups of level rows `rows.first` .. `last`.
void fillLinearRows(LevelRows<Float4>& rows, int last, const Level& level,
                    const Vec<LinearTaps>& columns, int width) noexcept {
    for (int m = rows.first; m <= last; ++m) {
        const RGBA* source = level.image.scanline(m);
        Float4* blended = rows.row(m);
        int first = -1;
        int second = -1;
        Float4 left;
        Float4 right;
        for (int i = 0; i < width; ++i) {
            const LinearTaps& c = columns[i];
            // Neighbouring columns often share their taps, so pixels are unpacked only when these
            // change: at level 3, columns 4 to 11 all blend pixels 0 and 1, with weights from
            // 0.0625 to 0.9375. The initial -1 matches no tap, so the first column loads its
            // pixels.
            if (c.first != first || c.second != second) {
                first = c.first;
                second = c.second;
                left = pixelChannels(source[first]);
                right = pixelChannels(source[second]);
            }
            blended[i] = blend(left, right, Float4(c.weight));
        }
    }
}

/// The polynomials along each of level rows `rows.first` .. `last`, at each column.
void fillCubicRows(LevelRows<Float4>& rows, int last, const Level& level,
                   const Vec<CubicTaps>& columns, int width) noexcept {
    for (int m = rows.first; m <= last; ++m) {
        const RGBA* source = level.image.scanline(m);
        Float4* across = rows.row(m);
        std::array<int, 4> taps{-1, -1, -1, -1};
        CubicCoefficients polynomial{};
        for (int i = 0; i < width; ++i) {
            const CubicTaps& c = columns[i];
            // The first tap alone does not identify the set, because taps are clamped at the
            // edges: at level 4, column 0 reads 0, 0, 0, 1 and column 8 reads 0, 0, 1, 2.
            if (c.taps[0] != taps[0] || c.taps[1] != taps[1] || c.taps[2] != taps[2] ||
                c.taps[3] != taps[3]) {
                taps = c.taps;
                polynomial = CubicCoefficients::through(
                    pixelChannels(source[taps[0]]), pixelChannels(source[taps[1]]),
                    pixelChannels(source[taps[2]]), pixelChannels(source[taps[3]]));
            }
            // Overshoot below 0 is kept here; the clamp comes after the vertical polynomial.
            across[i] = polynomial.at(Float4(c.t));
        }
    }
}

/// The factor, around 1, by which the blue noise varies the widest level at picture pixel (x, y).
float noiseAt(int x, int y) noexcept {
    // Picture coordinates, which must not be negative, make the pattern continue across tiles and
    // repeat every 16 pixels: (17, 3) reads entry 1 x 16 + 3 = 19. An entry of 0 gives the factor
    // 0.6175, one of 255 gives 1.3825.
    const int noiseIndex = (x % noiseSize) * noiseSize + y % noiseSize;
    return (static_cast<float>(blueNoise16x16[static_cast<std::size_t>(noiseIndex)]) -
            noiseMiddle) *
               noiseDepth +
           1.0f;
}

/// Adds the glow of `width` pixels of picture row `y` from column `x1`: the three bilinear
/// levels and the nearer bicubic one as they are, the widest level varied by the noise.
template <std::size_t linearCount, std::size_t cubicCount>
void addGlowRow(RGBAf* accum, std::array<LevelRows<Float4>, linearCount>& linearRows,
                const std::array<Level, linearCount>& linear,
                std::array<LevelRows<Float4>, cubicCount>& cubicRows,
                const std::array<Level, cubicCount>& cubic, int x1, int y, int width) noexcept {
    // The sum below names each level by its index, so other counts would drop levels or read past
    // the arrays.
    static_assert(linearCount == 3 && cubicCount == 2);
    // A bilinear lookup blends two rows of its level and a bicubic one passes a polynomial through
    // four, the same rows across the picture row.
    const Float4* upper[linearCount];
    const Float4* lower[linearCount];
    Float4 down[linearCount];
    for (std::size_t j = 0; j < linearCount; ++j) {
        const LinearTaps r = linear[j].linearRowTaps(y);
        upper[j] = linearRows[j].row(r.first);
        lower[j] = linearRows[j].row(r.second);
        down[j] = r.weight;
    }
    const Float4* rows[cubicCount][4];
    Float4 t[cubicCount];
    for (std::size_t j = 0; j < cubicCount; ++j) {
        const CubicTaps r = cubic[j].cubicRowTaps(y);
        for (int k = 0; k < 4; ++k)
            rows[j][k] = cubicRows[j].row(r.taps[k]);
        t[j] = r.t;
    }
    const auto linearAt = [&](int j, int i) { return blend(upper[j][i], lower[j][i], down[j]); };
    const auto cubicAt = [&](int j, int i) {
        // The polynomial can undershoot next to bright pixels, and a negative glow would take
        // light away: values 0, 0, 0, 255 at t = 0.5 give about -15.9, which becomes 0.
        return clamp(
            CubicCoefficients::through(rows[j][0][i], rows[j][1][i], rows[j][2][i], rows[j][3][i])
                .at(t[j]),
            0.0f, 65535.0f);
    };

    for (int i = 0; i < width; ++i) {
        // The colours are still on the byte scale, so a level holding 255 in a channel adds about
        // 0.34 to it.
        const Float4 near = ((linearAt(0, i) + linearAt(1, i)) + linearAt(2, i)) + cubicAt(0, i);
        const float noise = noiseAt(x1 + i, y);
        float* sum = &accum[i].r;
        (Float4::load(sum) + (glowGain * near + (noise * glowGain) * cubicAt(1, i))).store(sum);
    }
}

} // namespace

PassEmissiveContribution::PassEmissiveContribution(int workers) : CompositorPass(workers) {
    // One scratch per worker, so tiles rendered at the same time share no rows.
    scratch.resize(static_cast<std::size_t>(workers));
}

void PassEmissiveContribution::resizeBuffers(int, int, int areaMaxWidth, int areaMaxHeight) {
    for (Scratch& own : scratch) {
        for (int j = 0; j < linearLevels; ++j) {
            // Each pixel fills a whole Float4 here, so the width needs no rounding up to a group
            // of four. For tiles 256 rows high, level 1 gets 131 rows and level 5 gets 13.
            own.linearRows[j].reserve(areaMaxWidth,
                                      linearBandRows(areaMaxHeight, firstLinearLevel + j));
            own.linearColumns[j].resize(static_cast<std::size_t>(areaMaxWidth));
        }
        for (int j = 0; j < cubicLevels; ++j) {
            own.cubicRows[j].reserve(areaMaxWidth,
                                     cubicBandRows(areaMaxHeight, firstCubicLevel + j));
            own.cubicColumns[j].resize(static_cast<std::size_t>(areaMaxWidth));
        }
    }
}

void PassEmissiveContribution::render(int threadIndex, box2i tile,
                                      const CompositorPassBuffers& base) {
    if (tile.empty())
        return;
    const PBRPassBuffers& buffers = pbrBuffers(base);
    const PBRTileBuffers& tileBuffers = buffers.perThread[static_cast<std::size_t>(threadIndex)];
    Scratch& own = scratch[static_cast<std::size_t>(threadIndex)];
    const int width = tile.width();
    // One check covers every level, as all rows and column tables were given the same width.
    // Height needs none, because bands adapt to the room there is.
    require(width <= own.linearRows[0].stride);

    std::array<Level, linearLevels> linear;
    std::array<Level, cubicLevels> cubic;
    for (int j = 0; j < linearLevels; ++j) {
        linear[j] = sampledLevel(buffers.diffuse, firstLinearLevel + j);
        linear[j].fillLinearColumns(own.linearColumns[j], tile.x1, width);
    }
    for (int j = 0; j < cubicLevels; ++j) {
        cubic[j] = sampledLevel(buffers.diffuse, firstCubicLevel + j);
        cubic[j].fillCubicColumns(own.cubicColumns[j], tile.x1, width);
    }
    // `end` is exclusive. Taps never move up as y grows, so the first tap of row `top` and the
    // last tap of row `end - 1` enclose all that the band reads.
    const auto fits = [&](int top, int end) {
        for (int j = 0; j < linearLevels; ++j) {
            if (!own.linearRows[j].fits(linear[j].linearRowTaps(top).first,
                                        linear[j].linearRowTaps(end - 1).second))
                return false;
        }
        for (int j = 0; j < cubicLevels; ++j) {
            if (!own.cubicRows[j].fits(cubic[j].cubicRowTaps(top).taps[0],
                                       cubic[j].cubicRowTaps(end - 1).taps[3]))
                return false;
        }
        return true;
    };

    for (int top = tile.y1; top < tile.y2;) {
        // Usually the whole tile. A mipmap with too few levels repeats its last one, which has
        // more rows than were reserved: if level 4 stands in for level 5, the first 256 picture
        // rows of a large map read 18 level rows where 13 fit, so the band is halved to 128.
        const int end = bandEnd(top, tile.y2, fits);
        for (int j = 0; j < linearLevels; ++j) {
            // Must be set before the fill, which starts at this row and finds its place in the
            // scratch relative to it.
            own.linearRows[j].first = linear[j].linearRowTaps(top).first;
            fillLinearRows(own.linearRows[j], linear[j].linearRowTaps(end - 1).second, linear[j],
                           own.linearColumns[j], width);
        }
        for (int j = 0; j < cubicLevels; ++j) {
            own.cubicRows[j].first = cubic[j].cubicRowTaps(top).taps[0];
            fillCubicRows(own.cubicRows[j], cubic[j].cubicRowTaps(end - 1).taps[3], cubic[j],
                          own.cubicColumns[j], width);
        }
        for (int y = top; y < end; ++y) {
            // The accumulation row counts from the tile's top, while the taps and the noise need
            // the picture's y.
            addGlowRow(tileBuffers.accum.scanline(y - tile.y1), own.linearRows, linear,
                       own.cubicRows, cubic, tile.x1, y, width);
        }
        top = end;
    }
}

} // namespace varno
