/*
 * Checks the span blitters against a slow reference that draws one pixel at a time, then against a
 * few rows worked out by hand. The random test fills a Scene and a Row, lets referenceBlit draw on
 * one copy of a background and the real blit on another, and demands equal pixels. Coverage
 * travels as deltas: their running sum from left to right is the signed coverage of a pixel, with
 * 32768 meaning one full layer. Chunks of four pixels marked in the mask are drawn pixel by pixel,
 * while the unmarked chunks between them carry a constant sum and are drawn as runs. A blit also
 * has to zero the deltas it consumes, so the tests check those too.
 */
#include "canvas/span_blitters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace varno {
namespace {

enum class PaintKind { solid, linear, elliptical, angular };

/// Everything one blit call needs, with a pixel-by-pixel reference of what it must draw.
struct Scene {
    // The three gradient paints are given the address of this scene's own gradient, so a copied
    // Scene would still draw with the gradient of the one it was copied from.
    PaintKind kind = PaintKind::solid;
    bool evenOdd = false;
    ColorBlit color{RGBA{0, 0, 0, 255}};
    Gradient gradient;
    LinearBlit linear{};
    EllipticalBlit elliptical{};
    AngularBlit angular{};

    BlitFunction function() const {
        switch (kind) {
        case PaintKind::solid:
            return evenOdd ? doBlit_ColorBlit_EvenOdd : doBlit_ColorBlit_NonZero;
        case PaintKind::linear:
            return evenOdd ? doBlit_LinearBlit_EvenOdd : doBlit_LinearBlit_NonZero;
        case PaintKind::elliptical:
            return evenOdd ? doBlit_EllipticalBlit_EvenOdd : doBlit_EllipticalBlit_NonZero;
        case PaintKind::angular:
            return evenOdd ? doBlit_AngularBlit_EvenOdd : doBlit_AngularBlit_NonZero;
        }
        return nullptr;
    }
    // The blit gets its paint as an untyped pointer, so this switch must select by the same `kind`
    // as function() does; a mismatch would make a blit read the wrong struct.
    void* data() {
        switch (kind) {
        case PaintKind::solid:
            return &color;
        case PaintKind::linear:
            return &linear;
        case PaintKind::elliptical:
            return &elliptical;
        case PaintKind::angular:
            return &angular;
        }
        return nullptr;
    }
};

// The reference, written from the rules one pixel at a time.

int clampIndex(float f, int length) {
    // NaN fails every ordered comparison, so it needs its own test here, before the cast, because
    // converting NaN to int is undefined.
    if (f != f || f <= 0)
        return 0;
    // Compared as float for the same reason: 1e30 does not fit an int. With 240 entries, 239.5
    // gives 239 and 17.9 is cut to 17.
    if (f >= float(length - 1))
        return length - 1;
    return int(f);
}

// Gradients are sampled at the integer coordinates of the pixel, not at its centre. Each kind
// produces a position in the lookup table, which clampIndex then brings into range, NaN included.
RGBA referenceColor(Scene& s, int px, int py) {
    if (s.kind == PaintKind::solid)
        return unpackRGBA(s.color.color);
    const std::span<const std::uint32_t> table = s.gradient.getLookup();
    const int length = int(table.size());
    const auto x = float(px);
    const auto y = float(py);
    float index = 0;
    if (s.kind == PaintKind::linear) {
        const LinearBlit& b = s.linear;
        index = b.gx * (x - b.x0) + b.gy * (y - b.y0);
    } else if (s.kind == PaintKind::elliptical) {
        const EllipticalBlit& b = s.elliptical;
        const float u = b.ax * (x - b.cx) + b.ay * (y - b.cy);
        const float v = b.bx * (x - b.cx) + b.by * (y - b.cy);
        index = std::sqrt(u * u + v * v);
    } else {
        const AngularBlit& b = s.angular;
        const float u = b.m00 * (x - b.cx) + b.m01 * (y - b.cy);
        const float v = b.m10 * (x - b.cx) + b.m11 * (y - b.cy);
        // This replaces atan2 by a cubic in r, which runs from 1 on the u axis to -1 on the v
        // axis. The lower bound on the divisor avoids 0 / 0 at the centre, where r becomes 0.
        const float r = (std::abs(u) - std::abs(v)) / std::max(std::abs(u) + std::abs(v), 0.001f);
        const float q = 0.125f - 0.15476136f * r + 0.03054949f * (r * r * r);
        // q is the angle within a quadrant as a fraction of a turn, and the signs of u and v
        // unfold it to the full circle. For u = -1, v = 1, r is 0 and q is 0.125; the signs
        // differ, so -0.125 + 0.5 gives 0.375, or 135 degrees.
        float turns = (u < 0) != (v < 0) ? -q : q;
        if (u < 0)
            turns += 0.5f;
        if (turns < 0)
            turns += 1;
        index = turns * float(length);
    }
    return unpackRGBA(table[std::size_t(clampIndex(index, length))]);
}

std::uint8_t channelOf(RGBA c, int i) {
    return i == 0 ? c.r : i == 1 ? c.g : i == 2 ? c.b : c.a;
}

RGBA perChannel(RGBA d, RGBA c, std::uint32_t cov, bool run) {
    // The product fits 32 bits at its largest: 65535 x 65280 is below 2^32, and t is then 65279.
    const std::uint32_t t = (cov * (256u * c.a)) >> 16;
    std::uint8_t out[4];
    for (int i = 0; i < 4; ++i) {
        const int dc = channelOf(d, i);
        const int cc = channelOf(c, i);
        // The two formulas round differently, so they can't be exchanged. With d = 200, c = 0 and
        // t = 255, a run gives (200 x 65280) >> 16 = 199, while the other form subtracts (255 x
        // 200) >> 16 = 0 and keeps 200.
        const int value =
            run ? std::min<int>(255, int((dc * (65535 - t)) >> 16) + int((cc * t) >> 16))
                : std::clamp(dc + int((cc * t) >> 16) - int((t * dc) >> 16), 0, 255);
        out[i] = std::uint8_t(value);
    }
    return {out[0], out[1], out[2], out[3]};
}

std::uint32_t magnitude(std::int32_t v) {
    // Negating in unsigned arithmetic keeps the lowest int32 value defined; its magnitude is 2^31.
    return v < 0 ? 0u - std::uint32_t(v) : std::uint32_t(v);
}

std::uint32_t folded(std::int32_t v) {
    // Keeping the low 16 bits as a signed number makes the sum repeat every 65536, that is every
    // two layers, and the xor mirrors the negative half. One layer, 32768, folds to 32767; one and
    // a half, 49152, to 16383; two, 65536, to 0.
    const auto f = std::int16_t(std::uint16_t(v));
    return std::uint32_t(f ^ (f >> 15));
}

struct Row {
    // There is one delta per pixel and one mask bit per chunk. x0 and x1 are multiples of four
    // that bound the chunks to walk, while the clip bounds the pixels that may change and need not
    // be aligned.
    std::vector<std::int32_t> deltas;
    std::vector<std::uint64_t> mask;
    int x0, x1, clipLeft, clipRight;

    bool marked(int chunk) const { return (mask[chunk >> 6] >> (chunk & 63)) & 1; }
};

bool inClip(const Row& row, int x) {
    return x >= row.clipLeft && x < row.clipRight;
}

/// How a run of unmarked chunks is drawn, for the coverage sum `v` that it carries.
struct RunRule {
    std::uint32_t cov = 0;
    bool drawn = false;
    bool copied = false;     // the paint is stored as it is
    bool runFormula = false; // the blend rounds as runs of solid paint do
};

RunRule runRule(const Scene& s, std::int32_t v) {
    const bool opaque =
        s.kind == PaintKind::solid ? s.color.color >> 24 == 255 : s.gradient.isOpaque();
    // The magnitude is capped before it is doubled, otherwise a large sum could wrap round to a
    // small coverage. A full layer doubles to 65536 and is cut to 65535.
    const std::uint32_t nz = std::min<std::uint32_t>(65535, 2 * std::min(magnitude(v), 65536u));
    const std::uint32_t f = folded(v);
    RunRule rule;
    rule.cov = s.evenOdd ? 2 * f : nz;
    switch (s.kind) {
    case PaintKind::solid:
        // Both windings switch at the same sums: drawing starts at 128 and copying at 32641, whose
        // double is 65282. At 32640 the double is 65280, so opaque paint is still blended.
        rule.drawn = s.evenOdd ? f >= 128 : rule.cov >= 256;
        rule.copied = opaque && (s.evenOdd ? f >= 32641 : rule.cov >= 65281);
        rule.runFormula = true;
        break;
    case PaintKind::linear:
    case PaintKind::elliptical:
        // These two kinds have no lower threshold and are never copied, so even an opaque gradient
        // at full coverage goes through the blend.
        rule.drawn = s.evenOdd ? f != 0 : v != 0;
        break;
    case PaintKind::angular:
        rule.drawn = s.evenOdd ? f > 127 : rule.cov > 254;
        // The limits match those of solid paint, but a run that is not copied keeps the formula of
        // the edge chunks, as runFormula stays false.
        rule.copied = opaque && (s.evenOdd ? rule.cov >= 65281 : rule.cov > 65280);
        break;
    }
    return rule;
}

/// Chunks [from, to), none of them marked, at the coverage sum `v`.
void drawRun(Scene& s, const Row& row, std::vector<RGBA>& pixels, int y, int from, int to,
             std::int32_t v) {
    const RunRule rule = runRule(s, v);
    if (!rule.drawn)
        return;
    for (int x = 4 * from; x < 4 * to; ++x) {
        // The test has to come before the pixel is touched: the chunks can reach up to three
        // pixels past clipRight, where the vector ends.
        if (!inClip(row, x))
            continue;
        const RGBA c = referenceColor(s, x, y);
        pixels[x] = rule.copied ? c : perChannel(pixels[x], c, rule.cov, rule.runFormula);
    }
}

/// Chunk `chunk` pixel by pixel, adding its deltas to the running sum `acc` and clearing them.
void drawEdgeChunk(Scene& s, Row& row, std::vector<RGBA>& pixels, int y, int chunk,
                   std::int32_t& acc) {
    for (int i = 0; i < 4; ++i) {
        const int x = 4 * chunk + i;
        // The delta is added and cleared even outside the clip, because pixels further right
        // depend on the sum.
        acc += std::exchange(row.deltas[x], 0);
        // The cap of 32767 makes full coverage 65534 here, one less than in a run, so the two
        // differ slightly even for the same shape.
        const std::uint32_t cov =
            s.evenOdd ? 2 * folded(acc) : 2 * std::min<std::uint32_t>(magnitude(acc), 32767);
        if (inClip(row, x))
            pixels[x] = perChannel(pixels[x], referenceColor(s, x, y), cov, false);
    }
}

bool hasDeltas(const Row& row, int chunk) {
    // The end pointer for the last chunk is still an element of the vector, thanks to the four
    // spare deltas behind x1.
    return std::any_of(&row.deltas[4 * chunk], &row.deltas[4 * chunk + 4],
                       [](std::int32_t d) { return d != 0; });
}

// The row is taken by value, so clearing its deltas leaves the caller's row intact for the real
// blit. The walk alternates between a run up to the next marked chunk and a stretch of edge
// chunks. With chunks 0 and 2 of four marked, it goes edge, run, edge, run.
void referenceBlit(Scene& s, Row row, std::vector<RGBA>& pixels, int y) {
    std::int32_t acc = 0;
    int c = row.x0 / 4;
    const int end = row.x1 / 4;
    while (c < end) {
        int m = c;
        while (m < end && !row.marked(m))
            ++m;
        // The first delta counts for the run but is neither cleared nor added to `acc`. In rows
        // from randomRow it is zero here, since a spill follows a marked chunk and is taken by the
        // loop below.
        if (m > c)
            drawRun(s, row, pixels, y, c, m, acc + row.deltas[4 * c]);
        c = m;
        if (c == end)
            break;
        // A marked chunk, and after it every chunk that an edge spills into.
        do {
            drawEdgeChunk(s, row, pixels, y, c, acc);
            ++c;
        } while (c < end && hasDeltas(row, c));
    }
}

RGBA randomColor(std::mt19937& random) {
    // The alpha is opaque or zero about a third of the time each, so that copying and invisible
    // paint both come up often.
    std::uniform_int_distribution<int> byte(0, 255);
    const int alphaChoice = byte(random) % 3;
    const int a = alphaChoice == 0 ? 255 : alphaChoice == 1 ? 0 : byte(random);
    return {std::uint8_t(byte(random)), std::uint8_t(byte(random)), std::uint8_t(byte(random)),
            std::uint8_t(a)};
}

/// Deltas in marked chunks, sometimes spilling into the chunk after, with running sums that
/// land on the thresholds of the run rules.
Row randomRow(std::mt19937& random) {
    std::uniform_int_distribution<int> width(1, 90);
    Row row;
    row.clipRight = width(random);
    row.clipLeft = std::uniform_int_distribution<int>(0, row.clipRight)(random);
    // Rounding outwards gives whole chunks: a clip of 5..10 becomes x0 = 4 and x1 = 12. The clip
    // can also be empty, as 6..6, which still leaves one chunk whose deltas must be consumed.
    row.x0 = row.clipLeft & ~3;
    row.x1 = (row.clipRight + 3) & ~3;
    row.deltas.assign(std::size_t(row.x1) + 4, 0);
    row.mask.assign(std::size_t(row.x1) / 256 + 2, 0);

    // The values sit on both sides of the limits for drawing (127, 128) and copying (32640,
    // 32641), and at whole numbers of layers, where the even-odd rule folds to nothing or to full
    // coverage.
    static constexpr std::int32_t levels[] = {0,     127,    128,   -127,   -128,   16384,
                                              32640, 32641,  32767, 32768,  -32768, -32641,
                                              65536, -65536, 98304, 1 << 30};
    std::uniform_int_distribution<std::int32_t> delta(-40000, 40000);
    std::uniform_real_distribution<double> chance(0, 1);
    std::int32_t acc = 0;
    for (int chunk = row.x0 / 4; chunk < row.x1 / 4; ++chunk) {
        if (chance(random) > 0.35)
            continue;
        row.mask[chunk >> 6] |= std::uint64_t(1) << (chunk & 63);
        // Added rather than assigned, because the chunk before may have spilled into the first
        // delta.
        for (int i = 0; i < 4; ++i)
            row.deltas[4 * chunk + i] += delta(random);
        if (chance(random) < 0.6) {
            const std::int32_t target = levels[random() % std::size(levels)];
            // `acc` does not include this chunk yet. With acc = 100, deltas 10, 20, 30, 40 and a
            // target of 128, the last delta gets 128 - 200 = -72 and becomes -32, so the chunk
            // ends at 128.
            row.deltas[4 * chunk + 3] +=
                target - (acc + row.deltas[4 * chunk] + row.deltas[4 * chunk + 1] +
                          row.deltas[4 * chunk + 2] + row.deltas[4 * chunk + 3]);
        }
        if (chunk + 1 < row.x1 / 4 && chance(random) < 0.2)
            row.deltas[4 * chunk + 4] += delta(random); // the remainder of an edge
        for (int i = 0; i < 4; ++i)
            acc += row.deltas[4 * chunk + i];
    }
    return row;
}

void randomScene(Scene& s, std::mt19937& random) {
    std::uniform_real_distribution<float> position(-30, 120);
    std::uniform_real_distribution<float> step(-8, 8);
    s.evenOdd = random() % 2;
    s.kind = PaintKind(random() % 4);
    s.color = ColorBlit(randomColor(random));
    // The scene is reused between trials, so the stops of the last one have to go. There may be no
    // stops at all, and offsets can fall outside 0..1.
    s.gradient.reset();
    const int stops = int(random() % 4);
    for (int i = 0; i < stops; ++i)
        s.gradient.addStop(std::uniform_real_distribution<float>(-0.2f, 1.2f)(random),
                           packRGBA(randomColor(random)));
    if (random() % 3 == 0) // opaque stops, so that angular runs may be copied
        s.gradient.addStop(0.5f, packRGBA({9, 8, 7, 255}));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // About one scene in ten gets a NaN coefficient and nearly as many get 1e30, which exercises
    // the clamping of the table index.
    const float odd = random() % 10 == 0 ? nan : random() % 10 == 0 ? 1e30f : step(random);
    s.linear = {&s.gradient, position(random), position(random), step(random), odd};
    s.elliptical = {&s.gradient, position(random), position(random), step(random), step(random),
                    odd,         step(random)};
    s.angular = {&s.gradient,      position(random), position(random),
                 step(random) / 8, step(random) / 8, odd,
                 step(random) / 8};
}

TEST(SpanBlitters, EveryBlitMatchesThePerPixelRules) {
    // The seed is fixed, so a trial number in a failure message leads back to the same case on the
    // same library.
    std::mt19937 random(5);
    Scene scene;
    for (int trial = 0; trial < 20000; ++trial) {
        randomScene(scene, random);
        Row row = randomRow(random);
        const int y = int(random() % 50) - 10;
        std::vector<RGBA> background(std::size_t(row.clipRight));
        for (RGBA& p : background)
            p = randomColor(random);

        std::vector<RGBA> expected = background;
        referenceBlit(scene, row, expected, y);

        // The row holds exactly the pixels up to the clip's right side, so a write past it is
        // caught by the address sanitizer.
        std::vector<RGBA> actual = background;
        // The blit works on a copy because it clears the deltas. All of them up to x1 must be zero
        // afterwards, including those outside the clip.
        Row consumed = row;
        scene.function()(scene.data(), {actual.data(), consumed.deltas.data(), consumed.mask.data(),
                                        row.x0, row.x1, row.clipLeft, row.clipRight, y});
        ASSERT_TRUE(std::all_of(consumed.deltas.begin(), consumed.deltas.begin() + row.x1,
                                [](std::int32_t d) { return d == 0; }))
            << "trial " << trial;
        for (int x = 0; x < row.clipRight; ++x) {
            ASSERT_EQ(actual[x], expected[x])
                << "trial " << trial << " kind " << int(scene.kind) << " evenOdd " << scene.evenOdd
                << " x " << x << " clip " << row.clipLeft << ".." << row.clipRight;
        }
    }
}

/// Four chunks of 16 pixels, white over black; `deltas` give the cells, `marked` the mask.
std::vector<RGBA> blitWhite(std::vector<std::int32_t>& deltas, std::uint64_t marked,
                            RGBA background = {0, 0, 0, 255}) {
    std::vector<RGBA> pixels(16, background);
    ColorBlit white(RGBA{255, 255, 255, 255});
    // Sixteen pixels plus four spare deltas. The vector is the caller's own, so a test can inspect
    // what the blit left in it.
    deltas.resize(20, 0);
    doBlit_ColorBlit_NonZero(&white, {pixels.data(), deltas.data(), &marked, 0, 16, 0, 16, 0});
    return pixels;
}

TEST(SpanBlitters, FullCoverageIsExactInRunsAndAlmostInChunks) {
    // Chunk 0 holds the left side of a shape; chunk 1 is a run inside it; the right side
    // ends it in chunk 2. t = (65534 x 65280) >> 16 = 65278 and (255 x 65278) >> 16 = 253.
    std::vector<std::int32_t> deltas(16, 0);
    deltas[0] = -32768;
    deltas[10] = 32768;
    // Chunk 1 carries -32768; the sign does not matter to the non-zero rule, so its coverage is
    // 65535 and opaque white is copied. In chunk 2 the sum returns to 0 at pixel 10, and chunk 3
    // is a run at 0 that is not drawn.
    const std::vector<RGBA> pixels = blitWhite(deltas, 0b101);
    const RGBA grey{253, 253, 253, 255}; // alpha: 255 + 253 - ((65278 x 255) >> 16)
    const RGBA white{255, 255, 255, 255};
    const RGBA black{0, 0, 0, 255};
    const std::vector<RGBA> expected = {grey, grey, grey,  grey,  white, white, white, white,
                                        grey, grey, black, black, black, black, black, black};
    EXPECT_EQ(pixels, expected);
}

TEST(SpanBlitters, RunsBelowHalfAStepAreNotDrawn) {
    // A run at |sum| = 127 has coverage 254 and is skipped; at 128 it is blended:
    // t = (256 x 65280) >> 16 = 255 and (200 x 65280) >> 16 = 199.
    for (const auto& [sum, expected] :
         {std::pair{127, 200}, std::pair{128, 199}, std::pair{-128, 199}}) {
        std::vector<std::int32_t> deltas(16, 0);
        // Placed in the last pixel of the marked chunk, the delta makes pixels 4..15 one run at
        // that sum. Pixel 3 is left out of the check because it follows the edge formula.
        deltas[3] = sum;
        const std::vector<RGBA> pixels = blitWhite(deltas, 0b1, {200, 200, 200, 200});
        for (int x = 4; x < 16; ++x)
            EXPECT_EQ(pixels[x].r, expected) << sum << " at " << x;
    }
}

TEST(SpanBlitters, AChunkAfterAnEmptyUnmarkedOneIsStillConsumed) {
    // An edge can leave area in the first cell of a chunk two after the last one it marked.
    // Here chunk 2 closes what chunk 0 opened: the shape covers pixels 0..7 only, and no delta
    // is left over for the next row.
    std::vector<std::int32_t> deltas(16, 0);
    deltas[0] = -32768;
    deltas[8] = 32768;
    const std::vector<RGBA> pixels = blitWhite(deltas, 0b1);
    // Pixels 0..3 are in an edge chunk and reach 253, and 4..7 are a copied run. From 8 on the sum
    // is 0, although the mask does not mark chunk 2.
    for (int x = 0; x < 16; ++x)
        EXPECT_EQ(pixels[x].r, x < 4 ? 253 : x < 8 ? 255 : 0) << x;
    EXPECT_TRUE(std::all_of(deltas.begin(), deltas.end(), [](std::int32_t d) { return d == 0; }));
}

} // namespace
} // namespace varno
