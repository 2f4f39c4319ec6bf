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

float pixelCentre(int coordinate) noexcept {
    return static_cast<float>(coordinate) + 0.5f;
}

struct Level {
    ImageRef<RGBA> image;
    float factor = 1;
};

Level levelOf(const LevelViews<RGBA>& views, int wanted) noexcept {
    const int level = views.clampLevel(wanted);
    return {views.levels[static_cast<std::size_t>(level)], levelFactor(level)};
}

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
            if (c.taps[0] != taps[0] || c.taps[1] != taps[1] || c.taps[2] != taps[2] ||
                c.taps[3] != taps[3]) {
                taps = c.taps;
                polynomial = CubicCoefficients::through(
                    pixelChannels(source[taps[0]]), pixelChannels(source[taps[1]]),
                    pixelChannels(source[taps[2]]), pixelChannels(source[taps[3]]));
            }
            across[i] = polynomial.at(Float4(c.t));
        }
    }
}

} // namespace

PassEmissiveContribution::PassEmissiveContribution(int workers) : CompositorPass(workers) {
    scratch.resize(static_cast<std::size_t>(workers));
}

void PassEmissiveContribution::resizeBuffers(int, int, int areaMaxWidth, int areaMaxHeight) {
    for (Scratch& own : scratch) {
        for (int j = 0; j < linearLevels; ++j) {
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
    require(width <= own.linearRows[0].stride);

    Level linear[linearLevels];
    Level cubic[cubicLevels];
    for (int j = 0; j < linearLevels; ++j) {
        linear[j] = levelOf(buffers.diffuse, firstLinearLevel + j);
        for (int i = 0; i < width; ++i) {
            own.linearColumns[j][i] =
                linearTaps(pixelCentre(tile.x1 + i), linear[j].factor, linear[j].image.width);
        }
    }
    for (int j = 0; j < cubicLevels; ++j) {
        cubic[j] = levelOf(buffers.diffuse, firstCubicLevel + j);
        for (int i = 0; i < width; ++i) {
            own.cubicColumns[j][i] =
                cubicTaps(pixelCentre(tile.x1 + i), cubic[j].factor, cubic[j].image.width);
        }
    }
    const auto linearRowTaps = [&](int j, int y) {
        return linearTaps(pixelCentre(y), linear[j].factor, linear[j].image.height);
    };
    const auto cubicRowTaps = [&](int j, int y) {
        return cubicTaps(pixelCentre(y), cubic[j].factor, cubic[j].image.height);
    };
    const auto fits = [&](int top, int end) {
        for (int j = 0; j < linearLevels; ++j) {
            if (!own.linearRows[j].fits(linearRowTaps(j, top).first,
                                        linearRowTaps(j, end - 1).second))
                return false;
        }
        for (int j = 0; j < cubicLevels; ++j) {
            if (!own.cubicRows[j].fits(cubicRowTaps(j, top).taps[0],
                                       cubicRowTaps(j, end - 1).taps[3]))
                return false;
        }
        return true;
    };

    for (int top = tile.y1; top < tile.y2;) {
        const int end = bandEnd(top, tile.y2, fits);
        for (int j = 0; j < linearLevels; ++j) {
            own.linearRows[j].first = linearRowTaps(j, top).first;
            fillLinearRows(own.linearRows[j], linearRowTaps(j, end - 1).second, linear[j],
                           own.linearColumns[j], width);
        }
        for (int j = 0; j < cubicLevels; ++j) {
            own.cubicRows[j].first = cubicRowTaps(j, top).taps[0];
            fillCubicRows(own.cubicRows[j], cubicRowTaps(j, end - 1).taps[3], cubic[j],
                          own.cubicColumns[j], width);
        }

        for (int y = top; y < end; ++y) {
            const Float4* upper[linearLevels];
            const Float4* lower[linearLevels];
            Float4 down[linearLevels];
            for (int j = 0; j < linearLevels; ++j) {
                const LinearTaps r = linearRowTaps(j, y);
                upper[j] = own.linearRows[j].row(r.first);
                lower[j] = own.linearRows[j].row(r.second);
                down[j] = r.weight;
            }
            const Float4* rows[cubicLevels][4];
            Float4 t[cubicLevels];
            for (int j = 0; j < cubicLevels; ++j) {
                const CubicTaps r = cubicRowTaps(j, y);
                for (int k = 0; k < 4; ++k)
                    rows[j][k] = own.cubicRows[j].row(r.taps[k]);
                t[j] = r.t;
            }
            const auto cubicAt = [&](int j, int i) {
                return clamp(CubicCoefficients::through(rows[j][0][i], rows[j][1][i], rows[j][2][i],
                                                        rows[j][3][i])
                                 .at(t[j]),
                             0.0f, 65535.0f);
            };

            RGBAf* accum = tileBuffers.accum.scanline(y - tile.y1);
            for (int i = 0; i < width; ++i) {
                const Float4 near = ((blend(upper[0][i], lower[0][i], down[0]) +
                                      blend(upper[1][i], lower[1][i], down[1])) +
                                     blend(upper[2][i], lower[2][i], down[2])) +
                                    cubicAt(0, i);
                const int x = tile.x1 + i;
                const int noiseIndex = (x % noiseSize) * noiseSize + y % noiseSize;
                const float noise =
                    (static_cast<float>(blueNoise16x16[static_cast<std::size_t>(noiseIndex)]) -
                     noiseMiddle) *
                        noiseDepth +
                    1.0f;
                float* sum = &accum[i].r;
                (Float4::load(sum) + (glowGain * near + (noise * glowGain) * cubicAt(1, i)))
                    .store(sum);
            }
        }
        top = end;
    }
}

} // namespace varno
