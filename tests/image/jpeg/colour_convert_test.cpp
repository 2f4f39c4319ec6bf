/*
 * Checks the conversion of decoded JPEG samples to RGBA, from one pixel up to whole lines.
 * convertPixel is first held against values known from the JFIF formulas and then serves as the
 * reference for the line converters, which must find the right samples in a buffer of 64-byte
 * blocks grouped by MCU. Tables have to be filled by fillColourTables before a converter uses
 * them; grey and expanded lines take none.
 */
#include "image/jpeg/colour_convert.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using ocrin::jpeg::ColourTables;

ColourTables tables() {
    ColourTables result;
    ocrin::jpeg::fillColourTables(result);
    return result;
}

std::array<int, 4> pixel(int y, int cb, int cr) {
    std::array<std::uint8_t, 4> out{};
    ocrin::jpeg::convertPixel(tables(), y, cb, cr, out.data());
    return {out[0], out[1], out[2], out[3]};
}

// For (0, 0, 0), green is 0.344 x 128 + 0.714 x 128 = 135.5, stored as 135, while red and blue
// fall below 0 and are clamped. Pure red comes back as 254 because its YCbCr values were already
// rounded.
TEST(JpegColour, YCbCrTurnsIntoRgbAsJfifDefinesIt) {
    const struct {
        int y, cb, cr;
        std::array<int, 4> rgba;
    } cases[] = {
        {128, 128, 128, {128, 128, 128, 255}}, {0, 128, 128, {0, 0, 0, 255}},
        {255, 128, 128, {255, 255, 255, 255}}, {0, 0, 0, {0, 135, 0, 255}},
        {255, 255, 255, {255, 121, 255, 255}}, {76, 85, 255, {254, 0, 0, 255}},
        {149, 43, 21, {0, 255, 0, 255}},       {29, 255, 107, {0, 0, 254, 255}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pixel(c.y, c.cb, c.cr), c.rgba) << c.y << ", " << c.cb << ", " << c.cr;
}

TEST(JpegColour, ExpandedLinesMatchTheTablesForEverySample) {
    // One MCU row of 256 MCUs: MCU m has Cb = m in every sample, and Cr runs through 0..255
    // along its lines; luma takes each value of `lumas` in turn.
    constexpr int mcus = 256;
    constexpr int blockBytes = 64;
    const ColourTables colour = tables();
    // Each MCU holds four blocks of luma, four of Cb and four of Cr, 12 x 64 = 768 bytes. Together
    // the MCUs cover all 65,536 chroma pairs for each luma.
    std::vector<std::uint8_t> samples(mcus * 12 * blockBytes);
    std::vector<std::uint8_t> line(mcus * 16 * 4);
    const int lumas[] = {0, 1, 17, 60, 100, 128, 160, 200, 230, 254, 255};
    for (const int luma : lumas) {
        for (int m = 0; m < mcus; ++m) {
            std::uint8_t* mcu = samples.data() + m * 12 * blockBytes;
            for (int i = 0; i < 4 * blockBytes; ++i) {
                mcu[i] = static_cast<std::uint8_t>(luma);
                mcu[4 * blockBytes + i] = static_cast<std::uint8_t>(m);
                mcu[8 * blockBytes + i] = static_cast<std::uint8_t>((i / blockBytes) * 64 + i % 64);
            }
        }
        for (int row = 0; row < 16; ++row) {
            ocrin::jpeg::convertExpandedLine(samples.data(), mcus, row, line.data());
            for (int m = 0; m < mcus; ++m) {
                for (int x = 0; x < 16; ++x) {
                    // Blocks lie left to right, then top to bottom. Row 9, x 12 is in quadrant 3,
                    // so its Cr is 3 x 64 + 1 x 8 + 4 = 204, the value written at that index
                    // above.
                    const int quadrant = 2 * (row >> 3) + (x >> 3);
                    const int cr = quadrant * 64 + (row & 7) * 8 + (x & 7);
                    std::array<std::uint8_t, 4> expected{};
                    ocrin::jpeg::convertPixel(colour, luma, m, cr, expected.data());
                    const std::uint8_t* got = line.data() + (m * 16 + x) * 4;
                    ASSERT_TRUE(std::equal(expected.begin(), expected.end(), got))
                        << "y " << luma << " cb " << m << " cr " << cr;
                }
            }
        }
    }
}

/// Samples that differ from their neighbours, so that a sample taken from the wrong place shows.
std::vector<std::uint8_t> numberedSamples(int blocks) {
    std::vector<std::uint8_t> samples(blocks * 64);
    // 251 is prime, so values repeat only every 251 samples, a distance that does not match a step
    // between blocks or lines.
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::uint8_t>(i * 7 % 251);
    return samples;
}

TEST(JpegColour, EachLayoutTakesChromaFromTheSamplesItCovers) {
    // Two MCUs per row. Offsets are of the sample buffer: block b of MCU m at (m x blocks + b)
    // x 64, line r of a block at r x 8.
    const ColourTables colour = tables();
    // The arguments y, cb and cr are positions in the sample buffer, not sample values.
    const auto expectPixel = [&](const std::uint8_t* out, const std::vector<std::uint8_t>& s, int y,
                                 int cb, int cr, const char* what) {
        std::array<std::uint8_t, 4> expected{};
        ocrin::jpeg::convertPixel(colour, s[y], s[cb], s[cr], expected.data());
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), out)) << what;
    };

    {
        const auto s = numberedSamples(2 * 3);
        std::vector<std::uint8_t> out(16 * 4);
        ocrin::jpeg::convertH1V1Line(colour, s.data(), 2, 5, out.data());
        for (int x = 0; x < 16; ++x) {
            // Three blocks per MCU, in the order Y, Cb, Cr: x = 11 reads luma at 192 + 40 + 3 =
            // 235 and chroma at 299 and 363.
            const int base = (x / 8) * 3 * 64 + 5 * 8 + x % 8;
            expectPixel(&out[x * 4], s, base, base + 64, base + 128, "1x1");
        }
    }
    {
        const auto s = numberedSamples(2 * 4);
        std::vector<std::uint8_t> out(32 * 4);
        ocrin::jpeg::convertH2V1Line(colour, s.data(), 2, 3, out.data());
        for (int x = 0; x < 32; ++x) {
            const int mcu = (x / 16) * 4 * 64;
            const int luma = mcu + ((x % 16) / 8) * 64 + 3 * 8 + x % 8;
            // Two luma blocks come before Cb and Cr, hence the offsets 128 and 192. Chroma runs
            // across both luma blocks, so pixel 13 takes column 6.
            const int chroma = mcu + 3 * 8 + (x % 16) / 2; // pixels 2j and 2j + 1 share j
            expectPixel(&out[x * 4], s, luma, chroma + 128, chroma + 192, "2x1");
        }
    }
    {
        const auto s = numberedSamples(2 * 4);
        std::vector<std::uint8_t> out0(16 * 4);
        std::vector<std::uint8_t> out1(16 * 4);
        for (const int row : {0, 6, 8, 14}) {
            ocrin::jpeg::convertH1V2Lines(colour, s.data(), 2, row, out0.data(), out1.data());
            for (int x = 0; x < 16; ++x) {
                const int mcu = (x / 8) * 4 * 64;
                const int luma = mcu + (row / 8) * 64 + (row % 8) * 8 + x % 8;
                const int chroma = mcu + (row / 2) * 8 + x % 8; // lines 2j and 2j + 1 share j
                expectPixel(&out0[x * 4], s, luma, chroma + 128, chroma + 192, "1x2, even");
                expectPixel(&out1[x * 4], s, luma + 8, chroma + 128, chroma + 192, "1x2, odd");
            }
        }
    }
    {
        // A grey MCU is a single block and gives one byte per pixel, so the line is 16 bytes long
        // and samples are copied unchanged.
        const auto s = numberedSamples(2);
        std::vector<std::uint8_t> out(16);
        ocrin::jpeg::convertGreyLine(s.data(), 2, 7, out.data());
        for (int x = 0; x < 16; ++x)
            EXPECT_EQ(out[x], s[(x / 8) * 64 + 7 * 8 + x % 8]) << "grey";
    }
}

} // namespace
