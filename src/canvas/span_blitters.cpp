/*
 * Blends rows of winding deltas into RGBA pixels, for two fill rules and four kinds of paint. A
 * doBlit function wraps its data in a paint and starts `blitScanline`, which carries one running
 * sum from left to right. Chunks with deltas go through `drawChunk`, which gives each pixel its
 * own coverage; the stretches between them go through `drawRun` with a single coverage. The rule
 * turns sums into coverage, while the paint supplies colours and the thresholds for skipping or
 * copying a run. Deltas are set to zero as they are added to the sum, so a row can be drawn only
 * once.
 */
#include "canvas/span_blitters.h"

#include "canvas/pixel_lanes.h"
#include "core/simd.h"

#include <algorithm>
#include <bit>

namespace varno {
namespace {

using namespace pixel_lanes;

/// Coverage by the non-zero rule: the magnitude of the winding-weighted area.
struct NonZero {
    static constexpr bool evenOdd = false;

    /// min(2 |v|, 65535): a run may saturate where chunks stop at 65534.
    static std::uint32_t runCoverage(std::int32_t v) noexcept {
        // Negates in unsigned arithmetic because the lowest 32-bit value has no positive
        // counterpart. A sum of -20000 gives coverage 40000, 32767 gives 65534, and 32768 or more
        // gives 65535.
        const std::uint32_t magnitude = v < 0 ? 0u - std::uint32_t(v) : std::uint32_t(v);
        return magnitude >= 32768 ? 65535 : 2 * magnitude;
    }
    static __m128i chunkCoverage(__m128i values) noexcept { return nonZeroCoverage(values); }
};

/// Coverage by the even-odd rule: odd windings fill, even ones leave a hole.
struct EvenOdd {
    static constexpr bool evenOdd = true;

    static std::uint32_t runCoverage(std::int32_t v) noexcept {
        // Keeping the low 16 bits makes coverage repeat every 65536, which is two windings. The
        // xor turns a negative f into -f - 1 and so folds the second winding back down: 32768
        // gives 65534, 49152 gives 32766 and 65536 gives 0.
        const auto f = static_cast<std::int16_t>(static_cast<std::uint16_t>(v));
        return 2 * static_cast<std::uint32_t>(f ^ (f >> 15));
    }
    static __m128i chunkCoverage(__m128i values) noexcept { return evenOddCoverage(values); }
};

// Paints give the colours of four pixels and decide how runs of constant coverage are drawn:
// not at all below `drawFrom`, copied without blending from `copyFrom` when `copies`.

struct SolidPaint {
    explicit SolidPaint(const ColorBlit& blit) noexcept
        : color4(_mm_set1_epi32(static_cast<int>(blit.color))),
          color16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(blit.channels))),
          alpha256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(blit.alpha256))),
          alphaScaled(blit.alpha256[0]), copies(blit.color >> 24 == 255) {}

    // At coverage 254 and alpha 255, t is 253 and (255 x 253) >> 16 is 0: such a run would add no
    // colour, yet rounding would still lower a channel of 255 to 254.
    static constexpr std::uint32_t drawFrom(bool) noexcept { return 256; }
    // Run coverage is either even or exactly 65535, so both thresholds select alike: 65280 is
    // still blended and 65282 is copied under either rule.
    static constexpr std::uint32_t copyFrom(bool evenOdd) noexcept {
        return evenOdd ? 65282 : 65281;
    }

    __m128i blendChunk(__m128i destination, Lanes16 coverage, int, int) const noexcept {
        return chunkBlend(destination, {color16, color16}, coverage, {alpha256, alpha256});
    }

    void drawRun(RGBA* row, int begin, int end, int, std::uint32_t coverage,
                 bool copy) const noexcept {
        // `copy` is set only for alpha 255, so the old pixels need not be read.
        if (copy) {
            int x = begin;
            for (; x + 4 <= end; x += 4)
                store(row + x, color4);
            std::fill(row + x, row + end,
                      unpackRGBA(static_cast<std::uint32_t>(_mm_cvtsi128_si32(color4))));
            return;
        }
        // The product fits in 32 bits, being at most 65535 x 65280 = 4278124800. Coverage 32768
        // with alpha 128 gives t = 16384 and keep = 49151, so a channel of 200 over 100 becomes 74
        // + 50 = 124.
        const auto t = static_cast<std::uint16_t>((coverage * alphaScaled) >> 16);
        const __m128i tLanes = _mm_set1_epi16(static_cast<short>(t));
        const __m128i keep = _mm_set1_epi16(static_cast<short>(65535 - t));
        const __m128i ct = mulHigh(color16, tLanes);
        const auto blend = [&](__m128i d) { return runBlend(d, keep, ct); };
        int x = begin;
        for (; x + 4 <= end; x += 4)
            store(row + x, blend(load(row + x)));
        // One to three pixels are left here, and the bounds x and end keep the update from
        // reaching past the run.
        if (x < end)
            updateFour(row, x, x, end, blend);
    }

    __m128i color4;
    __m128i color16;
    __m128i alpha256;
    std::uint32_t alphaScaled; // alpha x 256
    bool copies;
};

/// The shared part of the gradient paints: a table lookup per pixel, chunk blending everywhere.
struct TablePaint {
    // Borrows the gradient's table without copying it, so the table must stay in place while the
    // paint is in use.
    explicit TablePaint(Gradient& gradient) noexcept
        : table(gradient.getLookup().data()),
          lastIndex(static_cast<float>(gradient.getLookup().size() - 1)) {}

    /// Four table entries; indices are clamped to the table before they become integers, so NaN
    /// gives the first entry and huge values the last.
    __m128i lookUp(Float4 index) const noexcept {
        // The operand order matters: `_mm_max_ps` returns its second operand when either one is
        // NaN, so zero has to come second. Index 3.9 then truncates to entry 3, and -2 reads entry
        // 0.
        const __m128 clamped =
            _mm_min_ps(_mm_max_ps(index.v, _mm_setzero_ps()), _mm_set1_ps(lastIndex));
        alignas(16) std::int32_t i[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(i), _mm_cvttps_epi32(clamped));
        return _mm_setr_epi32(static_cast<int>(table[i[0]]), static_cast<int>(table[i[1]]),
                              static_cast<int>(table[i[2]]), static_cast<int>(table[i[3]]));
    }

    static __m128i blendWith(__m128i destination, __m128i colors, Lanes16 coverage) noexcept {
        const Lanes16 c = widen(colors);
        return chunkBlend(destination, c, coverage, alphaTimes256(c));
    }

    static Float4 columns(int x) noexcept {
        return Float4(static_cast<float>(x)) + Float4(0, 1, 2, 3);
    }

    const std::uint32_t* table;
    float lastIndex; // the table is never empty
};

/// Draws the pixels [begin, end) of a run with a gradient's colours, a chunk at a time.
template <class Paint>
void drawTableRun(const Paint& paint, RGBA* row, int begin, int end, int y, std::uint32_t coverage,
                  bool copy) noexcept {
    const Lanes16 lanes = perChannel(_mm_set1_epi16(static_cast<short>(coverage)));
    // Starts at the chunk boundary at or before `begin` and leaves the ends to the bounds given to
    // `updateFour`. With begin 5 and end 10 the loop visits x = 4 and 8 and changes pixels 5 to 9.
    for (int x = begin & ~3; x < end; x += 4) {
        const __m128i colors = paint.colors(x, y);
        updateFour(row, x, begin, end, [&](__m128i d) {
            return copy ? colors : TablePaint::blendWith(d, colors, lanes);
        });
    }
}

struct LinearPaint : TablePaint {
    explicit LinearPaint(const LinearBlit& data) noexcept
        : TablePaint(*data.gradient), blit(data) {}

    static constexpr std::uint32_t drawFrom(bool) noexcept { return 1; }
    // Above the largest coverage, 65535, so no run reaches it; full runs are blended like the
    // others.
    static constexpr std::uint32_t copyFrom(bool) noexcept { return 65536; }
    static constexpr bool copies = false;

    __m128i colors(int x, int y) const noexcept {
        // The row's share of the index is the same for all four columns. With a row term of 0, gx
        // = 2 and x0 = 10, columns 12 to 15 get the indices 4, 6, 8 and 10.
        const float rowTerm = blit.gy * (static_cast<float>(y) - blit.y0);
        return lookUp(Float4(blit.gx) * (columns(x) - blit.x0) + rowTerm);
    }
    __m128i blendChunk(__m128i d, Lanes16 coverage, int x, int y) const noexcept {
        return blendWith(d, colors(x, y), coverage);
    }
    void drawRun(RGBA* row, int begin, int end, int y, std::uint32_t coverage,
                 bool copy) const noexcept {
        drawTableRun(*this, row, begin, end, y, coverage, copy);
    }

    const LinearBlit& blit;
};

struct EllipticalPaint : TablePaint {
    explicit EllipticalPaint(const EllipticalBlit& data) noexcept
        : TablePaint(*data.gradient), blit(data) {}

    static constexpr std::uint32_t drawFrom(bool) noexcept { return 1; }
    static constexpr std::uint32_t copyFrom(bool) noexcept { return 65536; }
    static constexpr bool copies = false;

    __m128i colors(int x, int y) const noexcept {
        const float dy = static_cast<float>(y) - blit.cy;
        const Float4 dx = columns(x) - blit.cx;
        // The offset from the centre is mapped straight to table units, so its length is the
        // index: u = 3 and v = 4 read entry 5. Pixels farther out than the table reaches get its
        // last entry from the clamp in `lookUp`.
        const Float4 u = Float4(blit.ax) * dx + blit.ay * dy;
        const Float4 v = Float4(blit.bx) * dx + blit.by * dy;
        return lookUp(_mm_sqrt_ps((u * u + v * v).v));
    }
    __m128i blendChunk(__m128i d, Lanes16 coverage, int x, int y) const noexcept {
        return blendWith(d, colors(x, y), coverage);
    }
    void drawRun(RGBA* row, int begin, int end, int y, std::uint32_t coverage,
                 bool copy) const noexcept {
        drawTableRun(*this, row, begin, end, y, coverage, copy);
    }

    const EllipticalBlit& blit;
};

// The base is built first, so `lastIndex` is ready when `length`, the number of table entries, is
// derived from it. Only an opaque gradient sets `copies`, because copying discards the pixels
// underneath.
struct AngularPaint : TablePaint {
    explicit AngularPaint(const AngularBlit& data) noexcept
        : TablePaint(*data.gradient), blit(data), length(lastIndex + 1),
          copies(data.gradient->isOpaque()) {}

    // With run coverage even below 65535, both values skip runs up to 254 and draw from 256.
    static constexpr std::uint32_t drawFrom(bool evenOdd) noexcept { return evenOdd ? 256 : 255; }
    static constexpr std::uint32_t copyFrom(bool) noexcept { return 65281; }

    /// A polynomial approximation of atan2(v, u) / 2 pi, in [0, 1).
    __m128i colors(int x, int y) const noexcept {
        const float dy = static_cast<float>(y) - blit.cy;
        const Float4 dx = columns(x) - blit.cx;
        const Float4 u = Float4(blit.m00) * dx + blit.m01 * dy;
        const Float4 v = Float4(blit.m10) * dx + blit.m11 * dy;
        const __m128 signBit = _mm_set1_ps(-0.0f);
        const Float4 absU = _mm_andnot_ps(signBit, u.v);
        const Float4 absV = _mm_andnot_ps(signBit, v.v);
        // r runs from 1 on the u axis to -1 on the v axis. The floor of 0.001 avoids 0 / 0 at the
        // centre, where r becomes 0 and the result an eighth of a turn.
        const Float4 r = (absU - absV) / Float4(_mm_max_ps((absU + absV).v, _mm_set1_ps(0.001f)));
        // The angle as if u and v were both positive, in turns: about 0.0008 at r = 1, 0.125 at r
        // = 0 and about 0.2492 at r = -1.
        const Float4 q =
            Float4(0.125f) - Float4(0.15476136f) * r + Float4(0.03054949f) * (r * r * r);
        const __m128 uNegative = _mm_cmplt_ps(u.v, _mm_setzero_ps());
        const __m128 vNegative = _mm_cmplt_ps(v.v, _mm_setzero_ps());
        // Moves the angle to its real quadrant: differing signs negate it, a negative u adds half
        // a turn, and a result below zero gains a whole one. With q = 0.125, (u, v) = (-1, 1)
        // gives 0.375, (-1, -1) gives 0.625 and (1, -1) gives 0.875.
        Float4 turns = _mm_xor_ps(q.v, _mm_and_ps(_mm_xor_ps(uNegative, vNegative), signBit));
        turns += Float4(_mm_and_ps(uNegative, _mm_set1_ps(0.5f)));
        turns += Float4(_mm_and_ps(_mm_cmplt_ps(turns.v, _mm_setzero_ps()), _mm_set1_ps(1.0f)));
        return lookUp(turns * length);
    }
    __m128i blendChunk(__m128i d, Lanes16 coverage, int x, int y) const noexcept {
        return blendWith(d, colors(x, y), coverage);
    }
    void drawRun(RGBA* row, int begin, int end, int y, std::uint32_t coverage,
                 bool copy) const noexcept {
        drawTableRun(*this, row, begin, end, y, coverage, copy);
    }

    const AngularBlit& blit;
    float length;
    bool copies;
};

/// The first chunk in [from, end) whose mask bit is set, or `end`.
int nextMarkedChunk(const std::uint64_t* mask, int from, int end) noexcept {
    // Needs from < end, as the first word is read before any test. For from = 70 the shift clears
    // bits 0 to 5 of word 1, which drops chunks 64 to 69.
    int word = from >> 6;
    std::uint64_t bits = mask[word] & (~std::uint64_t(0) << (from & 63));
    while (bits == 0) {
        ++word;
        // Tested before the read, so no later word that starts at or beyond `end` is touched.
        if (word * 64 >= end)
            return end;
        bits = mask[word];
    }
    return std::min(end, word * 64 + std::countr_zero(bits));
}

// Draws chunks [chunkBegin, chunkEnd), across which the sum does not change. Coverage is tested
// before clipping, so empty stretches between shapes cost little.
template <class Rule, class Paint>
void drawRun(const Paint& paint, const BlitRow& row, int chunkBegin, int chunkEnd,
             std::uint32_t sum) noexcept {
    const std::uint32_t coverage = Rule::runCoverage(static_cast<std::int32_t>(sum));
    if (coverage < Paint::drawFrom(Rule::evenOdd))
        return;
    const int begin = std::max(4 * chunkBegin, row.clipLeft);
    const int end = std::min(4 * chunkEnd, row.clipRight);
    if (begin >= end)
        return;
    const bool copy = paint.copies && coverage >= Paint::copyFrom(Rule::evenOdd);
    paint.drawRun(row.pixels, begin, end, row.y, coverage, copy);
}

/// Consumes the chunk's four deltas and blends its pixels; returns the running sum after it.
template <class Rule, class Paint>
std::uint32_t drawChunk(const Paint& paint, const BlitRow& row, int chunk,
                        std::uint32_t sum) noexcept {
    auto* cells = reinterpret_cast<__m128i*>(row.deltas + 4 * chunk);
    // Each lane is the sum after its own delta: a sum of 100 with deltas 5, -5, 0, 10 gives 105,
    // 100, 100, 110. The last lane carries on to the next chunk.
    const __m128i values = prefixSum(_mm_loadu_si128(cells), _mm_set1_epi32(static_cast<int>(sum)));
    // Happens for clipped chunks too, whose deltas still count for the pixels to their right.
    _mm_storeu_si128(cells, _mm_setzero_si128());
    const Lanes16 coverage = perChannel(Rule::chunkCoverage(values));
    const int x = 4 * chunk;
    updateFour(row.pixels, x, row.clipLeft, row.clipRight,
               [&](__m128i d) { return paint.blendChunk(d, coverage, x, row.y); });
    return static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_shuffle_epi32(values, 0xFF)));
}

// Alternates between runs found through the mask and chunks drawn one by one. With chunks 0 to 11,
// marks on 2 and 9 and deltas only there, it draws run 0-1, chunk 2, run 3-8, chunk 9 and run
// 10-11.
template <class Rule, class Paint>
void blitScanline(const Paint& paint, const BlitRow& row) noexcept {
    const int endChunk = row.x1 >> 2;
    int chunk = row.x0 >> 2;
    std::uint32_t sum = 0; // wraps like the rasterizer's sums
    while (chunk < endChunk) {
        const int marked = nextMarkedChunk(row.mask, chunk, endChunk);
        if (marked > chunk) {
            // Can be non-zero only at the start of the row: later passes arrive here after the
            // inner loop has found this chunk without deltas.
            sum += static_cast<std::uint32_t>(std::exchange(row.deltas[4 * chunk], 0));
            drawRun<Rule>(paint, row, chunk, marked, sum);
            chunk = marked;
        }
        while (chunk < endChunk) {
            sum = drawChunk<Rule>(paint, row, chunk, sum);
            ++chunk;
            // Deltas, not the mask, decide whether to go on, so a carry into an unmarked chunk is
            // drawn per pixel. At `endChunk` the test stops before reading further cells.
            if (chunk == endChunk || anyNonZero(row.deltas + 4 * chunk))
                continue;
            // An edge ending in the last cell of a chunk that it did not mark leaves the rest of
            // its area in the next cell, so a chunk without deltas may be followed by one with.
            if (chunk + 1 < endChunk && anyNonZero(row.deltas + 4 * chunk + 4)) {
                drawRun<Rule>(paint, row, chunk, chunk + 1, sum);
                ++chunk;
                continue;
            }
            break;
        }
    }
}

} // namespace

ColorBlit::ColorBlit(RGBA c) noexcept
    : color(packRGBA(c)), channels{c.r, c.g, c.b, c.a, c.r, c.g, c.b, c.a} {
    // Alpha 255 gives 65280, which still fits in 16 bits.
    std::fill(std::begin(alpha256), std::end(alpha256), static_cast<std::uint16_t>(c.a * 256));
}

// The cast is unchecked, so `userData` must point to the type in the function's name. The paint is
// a temporary built anew for each row.
void doBlit_ColorBlit_NonZero(void* userData, const BlitRow& row) noexcept {
    blitScanline<NonZero>(SolidPaint(*static_cast<const ColorBlit*>(userData)), row);
}

void doBlit_ColorBlit_EvenOdd(void* userData, const BlitRow& row) noexcept {
    blitScanline<EvenOdd>(SolidPaint(*static_cast<const ColorBlit*>(userData)), row);
}

// The paint keeps a reference to the blit data, which therefore has to stay alive and unchanged
// during the call.
void doBlit_LinearBlit_NonZero(void* userData, const BlitRow& row) noexcept {
    blitScanline<NonZero>(LinearPaint(*static_cast<const LinearBlit*>(userData)), row);
}

void doBlit_LinearBlit_EvenOdd(void* userData, const BlitRow& row) noexcept {
    blitScanline<EvenOdd>(LinearPaint(*static_cast<const LinearBlit*>(userData)), row);
}

void doBlit_EllipticalBlit_NonZero(void* userData, const BlitRow& row) noexcept {
    blitScanline<NonZero>(EllipticalPaint(*static_cast<const EllipticalBlit*>(userData)), row);
}

void doBlit_EllipticalBlit_EvenOdd(void* userData, const BlitRow& row) noexcept {
    blitScanline<EvenOdd>(EllipticalPaint(*static_cast<const EllipticalBlit*>(userData)), row);
}

void doBlit_AngularBlit_NonZero(void* userData, const BlitRow& row) noexcept {
    blitScanline<NonZero>(AngularPaint(*static_cast<const AngularBlit*>(userData)), row);
}

void doBlit_AngularBlit_EvenOdd(void* userData, const BlitRow& row) noexcept {
    blitScanline<EvenOdd>(AngularPaint(*static_cast<const AngularBlit*>(userData)), row);
}

} // namespace varno
