/*
 * Compares the decoder with the external tools cjpeg, djpeg and jpegtran on synthetic pictures.
 * The first test compresses a picture, decodes the same file with both decoders and allows a small
 * difference per sample. The second rewrites a file with jpegtran and requires our decoder to give
 * identical samples for the source and the copy. The fixture passes data to the tools through
 * files in a scratch folder that SetUp prepares, and the tests are skipped when a tool they need
 * is absent.
 */
#include "image/core/io_stream.h"
#include "image/jpeg/jpeg_format.h"
#include "reference_tools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

// Our decoder against the reference tools: files from the encoder, pixels from its decoder.

namespace {

using test::Raster;

// Neither side is a multiple of 8 or 16, so the last blocks and MCUs are only partly used: 150 = 9
// * 16 + 6 and 97 = 6 * 16 + 1. This brings the cropping at the right and lower edges into every
// comparison.
constexpr int pictureWidth = 150;
constexpr int pictureHeight = 97;

// The helpers wrap one tool run each: write the input file, run the tool, read the result back.
// Their checks are EXPECT_ macros because the ASSERT_ ones cannot be used in functions that return
// a value, so a failed run is recorded and the helper still returns.
class JpegAgainstReference : public ::testing::Test {
protected:
    void SetUp() override {
        // The skip returns from SetUp, and the test body is then not run. jpegtran is left out
        // here because only one test needs it and checks for it itself.
        if (test::cjpegPath().empty() || test::djpegPath().empty())
            GTEST_SKIP() << "cjpeg or djpeg was not found when the build was configured";
        folder = test::scratchFolder();
    }

    std::vector<std::uint8_t> compress(const Raster& picture, const std::string& options) {
        const auto source = folder / (picture.channels == 1 ? "source.pgm" : "source.ppm");
        const auto output = folder / "compressed.jpg";
        test::writePnm(source, picture);
        EXPECT_TRUE(test::runTool(test::cjpegPath(), options + " -outfile '" + output.string() +
                                                         "' '" + source.string() + "'"));
        return test::readFile(output);
    }

    // Rearranges an existing JPEG without decoding it to pixels. Call it only when jpegtranPath is
    // not empty.
    std::vector<std::uint8_t> transcode(const std::vector<std::uint8_t>& jpeg,
                                        const std::string& options) {
        const auto source = folder / "baseline.jpg";
        const auto output = folder / "transcoded.jpg";
        test::writeFile(source, jpeg);
        EXPECT_TRUE(test::runTool(test::jpegtranPath(), options + " -outfile '" + output.string() +
                                                            "' '" + source.string() + "'"));
        return test::readFile(output);
    }

    Raster reference(const std::vector<std::uint8_t>& jpeg, const std::string& options) {
        const auto source = folder / "reference.jpg";
        const auto output = folder / "reference.pnm";
        test::writeFile(source, jpeg);
        EXPECT_TRUE(test::runTool(test::djpegPath(), options + " -pnm -outfile '" +
                                                         output.string() + "' '" + source.string() +
                                                         "'"));
        // An unreadable result becomes an empty raster of width 0, which expectSameShape then
        // reports.
        return test::readPnm(output).value_or(Raster{});
    }

    static Raster ours(const std::vector<std::uint8_t>& jpeg, int channels) {
        ocrin::Image image;
        auto stream = ocrin::MemoryStreamState::over(jpeg);
        // Grey files are loaded as they are. Colour asks for RGB without alpha, so that a pixel
        // has 3 bytes as in the PPM that djpeg writes.
        const int flags = channels == 1 ? 0 : ocrin::loadAsRgb | ocrin::loadWithoutAlpha;
        ocrin::loadJPEG(image, ocrin::memoryStream, &stream, 0, flags, nullptr);
        if (image.error)
            return {};
        Raster raster{image.width, image.height, channels, {}};
        for (int y = 0; y < image.height; ++y) {
            // Rows start `pitch` bytes apart, which need not equal the bytes used. Copying only
            // width * channels of each row packs the samples as readPnm does, so the two can be
            // compared index by index.
            const std::uint8_t* row = image.data + static_cast<std::ptrdiff_t>(y) * image.pitch;
            raster.samples.insert(raster.samples.end(), row, row + image.width * channels);
        }
        return raster;
    }

    // Set by SetUp. The helpers reuse fixed file names in it, so their calls must run one after
    // another within a test.
    std::filesystem::path folder;
};

/// The largest difference of two samples at the same place.
int largestDifference(const Raster& a, const Raster& b) {
    // Both rasters must hold the same number of samples, as the loop runs over the size of `a`.
    // The samples are promoted to int before subtracting, so 3 - 250 gives -247 and not a wrapped
    // byte.
    int largest = 0;
    for (std::size_t i = 0; i < a.samples.size(); ++i)
        largest = std::max(largest, std::abs(a.samples[i] - b.samples[i]));
    return largest;
}

void expectSameShape(const Raster& decoded, const Raster& expected) {
    // The fixed size is checked first. Comparing only with each other would let two empty rasters,
    // from two failed decodes, pass as equal.
    ASSERT_EQ(decoded.width, pictureWidth);
    ASSERT_EQ(decoded.height, pictureHeight);
    ASSERT_EQ(decoded.width, expected.width);
    ASSERT_EQ(decoded.height, expected.height);
    ASSERT_EQ(decoded.channels, expected.channels);
    ASSERT_EQ(decoded.samples.size(), expected.samples.size());
}

TEST_F(JpegAgainstReference, DecodesTheEncodersFilesAsItsDecoderDoes) {
    // Makes djpeg use its accurate integer DCT and plain repetition of chroma samples. The 4:2:0
    // rows pass no options, which leaves its smooth chroma upsampling on; they use pictures
    // without fine detail and a wider tolerance.
    constexpr const char* accurate = "-dct int -nosmooth";
    const struct {
        const char* name;
        const char* options;
        int channels;
        bool detail;
        const char* reference;
        // The largest difference allowed for a single sample, not an average: 1 for grey, 3 for
        // colour without smoothing and 8 for smoothed 4:2:0.
        int tolerance;
    } cases[] = {
        {"grey", "-grayscale -quality 75", 1, true, accurate, 1},
        {"grey, finest quantisation", "-grayscale -quality 100 -optimize", 1, true, accurate, 1},
        {"grey, progressive", "-grayscale -quality 80 -progressive", 1, true, accurate, 1},
        {"grey, restart every MCU", "-grayscale -restart 1B", 1, true, accurate, 1},
        {"4:4:4", "-sample 1x1 -quality 90", 3, true, accurate, 3},
        {"4:4:4, coarse", "-sample 1x1 -quality 30 -optimize", 3, true, accurate, 3},
        {"4:4:4, progressive", "-sample 1x1 -quality 85 -progressive", 3, true, accurate, 3},
        {"4:2:2", "-sample 2x1 -quality 75", 3, true, accurate, 3},
        {"4:2:2, restart every row", "-sample 2x1 -quality 95 -restart 1", 3, true, accurate, 3},
        {"4:2:2, progressive", "-sample 2x1 -progressive -optimize", 3, true, accurate, 3},
        {"4:4:0", "-sample 1x2 -quality 50", 3, true, accurate, 3},
        {"4:4:0, restart every 3 MCUs", "-sample 1x2 -restart 3B", 3, true, accurate, 3},
        {"4:4:0, progressive", "-sample 1x2 -quality 92 -progressive", 3, true, accurate, 3},
        {"4:2:0, smooth", "-sample 2x2 -quality 85", 3, false, "", 8},
        {"4:2:0, smooth, finest", "-sample 2x2 -quality 100 -optimize", 3, false, "", 8},
        {"4:2:0, smooth, restart", "-sample 2x2 -quality 60 -restart 2B", 3, false, "", 8},
        {"4:2:0, smooth, progressive", "-sample 2x2 -progressive", 3, false, "", 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Raster picture =
            test::makeTestPicture(pictureWidth, pictureHeight, c.channels, c.detail);
        // Both decoders get these same bytes, and neither result is compared with `picture`. What
        // the encoder loses therefore does not count against the tolerance.
        const std::vector<std::uint8_t> jpeg = compress(picture, c.options);
        const Raster decoded = ours(jpeg, c.channels);
        const Raster expected = reference(jpeg, c.reference);
        expectSameShape(decoded, expected);
        EXPECT_LE(largestDifference(decoded, expected), c.tolerance);
    }
}

// jpegtran keeps the quantised coefficients and changes only how they are coded, so the samples
// must match exactly. As our decoder is compared with itself, even 4:2:0 can use the detailed
// picture.
TEST_F(JpegAgainstReference, ProgressiveAndRestartCopiesDecodeExactlyAsTheirSource) {
    if (test::jpegtranPath().empty())
        GTEST_SKIP() << "jpegtran was not found when the build was configured";
    const struct {
        const char* name;
        const char* options;
        int channels;
    } sources[] = {
        {"grey", "-grayscale -quality 90", 1},
        {"4:4:4", "-sample 1x1 -quality 75", 3},
        {"4:2:2", "-sample 2x1 -quality 85 -optimize", 3},
        {"4:4:0", "-sample 1x2 -quality 70", 3},
        {"4:2:0", "-sample 2x2 -quality 80", 3},
    };
    // A restart interval is given in MCU rows, or in single MCUs with the suffix B. Progressive
    // copies and restart intervals are tried alone and together.
    const char* copies[] = {
        "-progressive",
        "-restart 1",
        "-restart 1B",
        "-progressive -restart 3B",
        "-progressive -optimize -restart 1",
    };
    for (const auto& source : sources) {
        const Raster picture =
            test::makeTestPicture(pictureWidth, pictureHeight, source.channels, true);
        const std::vector<std::uint8_t> baseline = compress(picture, source.options);
        const Raster expected = ours(baseline, source.channels);
        // Stops the test if the source itself does not decode, since the copies would then have
        // nothing to be measured against.
        ASSERT_FALSE(expected.samples.empty()) << source.name;
        for (const char* copy : copies) {
            SCOPED_TRACE(std::string(source.name) + ", jpegtran " + copy);
            const Raster decoded = ours(transcode(baseline, copy), source.channels);
            expectSameShape(decoded, expected);
            EXPECT_EQ(decoded.samples, expected.samples);
        }
    }
}

} // namespace
