/*
 * Follows a file from its first bytes to the loader that handles it. The table g_plugins has one
 * row per format, indexed by the ImageFormat value, with functions to detect, load and save.
 * Identification runs detectors on the stream, and each has to put the cursor back so that the
 * next detector and finally the loader start from the same place. loadFromMemory then uses the row
 * it found, or reports that the format is unknown or that its row has no loader.
 */
#include "image/format_detectors.h"
#include "image/format_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace ocrin {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes bytesOf(const std::string& text) {
    return {text.begin(), text.end()};
}

/// A "BM" file whose information header claims `headerSize` bytes.
Bytes bitmapFile(std::uint32_t headerSize) {
    Bytes file(54, 0);
    file[0] = 'B';
    file[1] = 'M';
    // Stores the size with its low byte first from offset 14, right after BMP's 14-byte file
    // header: 124 becomes 124, 0, 0, 0. The file's 54 bytes are that header plus an information
    // header of 40.
    for (int i = 0; i < 4; ++i)
        file[14 + i] = static_cast<std::uint8_t>(headerSize >> (8 * i));
    return file;
}

TEST(FormatTable, ListsTheFormatsInTheOrderOfTheirNumbers) {
    const struct {
        ImageFormat format;
        const char* name;
        const char* extensions;
        bool loads;
    } rows[] = {
        {ImageFormat::jpeg, "JPEG", "jpg,jpeg,jif,jfif", true},
        {ImageFormat::png, "PNG", "png", true},
        {ImageFormat::qoi, "QOI", "qoi", true},
        {ImageFormat::qoix, "QOIX", "qoix", true},
        {ImageFormat::dds, "DDS", "dds", false},
        {ImageFormat::tga, "TGA", "tga", false},
        {ImageFormat::gif, "GIF", "gif", false},
        {ImageFormat::bmp, "BMP", "bmp,dib", false},
        {ImageFormat::jpegXL, "JPEG XL", "jxl", false},
        {ImageFormat::sqz, "SQZ", "sqz", true},
    };
    for (const auto& row : rows) {
        // The enumeration's value is the index, so inserting a format in one place but not in the
        // other would pair names with the wrong functions.
        const ImageFormatPlugin& plugin = g_plugins[static_cast<std::size_t>(row.format)];
        EXPECT_STREQ(plugin.name, row.name);
        EXPECT_STREQ(plugin.extensions, row.extensions);
        // A row without a loader is allowed: the format can still be named, and loading it gives
        // its own error. PNG is the one format in this list with a save function.
        EXPECT_EQ(plugin.load != nullptr, row.loads) << row.name;
        EXPECT_EQ(plugin.save != nullptr, row.format == ImageFormat::png) << row.name;
        EXPECT_NE(plugin.detect, nullptr) << row.name;
    }
}

TEST(FormatDetection, TheFirstMatchingSignatureWins) {
    // Signatures have to be complete: seven of PNG's eight bytes are not enough, and "DDS" lacks
    // the space that belongs to it. BMP needs more than its two letters, since the header size
    // must also be a known one, so 40 and 124 pass, 41 fails, and a file cut before that field
    // fails too. A TGA file has a detector in the table but still comes out as unidentified here.
    const struct {
        Bytes file;
        ImageFormat expected;
    } cases[] = {
        {{}, ImageFormat::unidentified},
        {bytesOf("hello, world"), ImageFormat::unidentified},
        {{0xFF, 0xD8, 0x89, 'P', 'N', 'G'}, ImageFormat::jpeg},
        {{0xFF}, ImageFormat::unidentified},
        {{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}, ImageFormat::png},
        {{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A}, ImageFormat::unidentified},
        {bytesOf("qoif"), ImageFormat::qoi},
        {bytesOf("qoix"), ImageFormat::qoix},
        {bytesOf("DDS |"), ImageFormat::dds},
        {bytesOf("DDS"), ImageFormat::unidentified},
        {bytesOf("GIF87a"), ImageFormat::gif},
        {bytesOf("GIF89a"), ImageFormat::gif},
        {bytesOf("GIF88a"), ImageFormat::unidentified},
        {bitmapFile(40), ImageFormat::bmp},
        {bitmapFile(124), ImageFormat::bmp},
        {bitmapFile(41), ImageFormat::unidentified},
        {{'B', 'M', 0, 0}, ImageFormat::unidentified},
        {{0xFF, 0x0A, 0}, ImageFormat::jpegXL},
        {{0xA5}, ImageFormat::sqz},
        {{0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 1, 0, 24, 0}, ImageFormat::unidentified}, // TGA
    };
    for (const auto& c : cases) {
        MemoryStreamState state = MemoryStreamState::over(c.file);
        EXPECT_EQ(Image::identifyFormatFromStream(memoryStream, &state), c.expected)
            << std::string(c.file.begin(), c.file.end());
        // Holds for files that match nothing as well, when the stream has been through the failed
        // attempts.
        EXPECT_EQ(state.cursor, 0u);
    }
}

TEST(FormatDetection, ABitmapTestThatFailsGoesBackToWhereItStarted) {
    // "BM" with 41: refused after reading the header size; the next test must see "BM" again.
    Bytes file = bitmapFile(41);
    file.insert(file.begin(), 'x');
    // The three files fail at different depths: after the header size, at the end of the stream
    // while looking for that size, and on the second letter. The leading 'x' and the cursor of 1
    // reveal a detector that goes back to 0 instead of to its starting point.
    for (const Bytes& bytes : {file, Bytes{'x', 'B', 'M'}, Bytes{'x', 'B', 'x'}}) {
        MemoryStreamState state = MemoryStreamState::over(bytes);
        state.cursor = 1;
        EXPECT_FALSE(detectBMP(memoryStream, &state));
        EXPECT_EQ(state.cursor, 1u);
    }
    // The inserted 'x' has moved the low byte of the header size from 14 to 15. Changing 41 to 40
    // makes the same file a match, so the refusals above were not caused by the offset.
    file[15] = 40;
    MemoryStreamState state = MemoryStreamState::over(file);
    state.cursor = 1;
    EXPECT_TRUE(detectBMP(memoryStream, &state));
    EXPECT_EQ(state.cursor, 1u);
}

TEST(ImageLoading, SaysWhyAFileCannotBeLoaded) {
    // There are three stages of failure: no signature matches, the format has no loader, or the
    // loader gives up. In the last stage most formats here share one text, while SQZ reports a cut
    // header as an I/O failure. The JPEG row is claimed by its first two bytes, and the PNG
    // signature behind them makes no difference.
    const struct {
        Bytes file;
        const char* error;
    } cases[] = {
        {{}, "Unidentified image format"},
        {bytesOf("not a picture"), "Unidentified image format"},
        {bytesOf("GIF89a...."), "Cannot decode this image format in this build"},
        {bitmapFile(40), "Cannot decode this image format in this build"},
        {bytesOf("DDS ...."), "Cannot decode this image format in this build"},
        {{0xFF, 0x0A}, "Cannot decode this image format in this build"},
        {bytesOf("qoif, short"), "Image decoding failed"},
        {{0xA5}, "I/O failure while decoding image"}, // SQZ's own text for a cut header
        {{0xFF, 0xD8, 0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}, "Image decoding failed"},
        {bytesOf("qoix, short"), "Image decoding failed"},
    };
    for (const auto& c : cases) {
        Image image;
        EXPECT_FALSE(image.loadFromMemory(c.file, 0));
        EXPECT_STREQ(image.error, c.error) << std::string(c.file.begin(), c.file.end());
        EXPECT_EQ(image.type, PixelType::none);
        EXPECT_EQ(image.data, nullptr);
    }
}

TEST(ImageLoading, AFailedLoadReleasesTheEarlierPixels) {
    // A QOI file of one white pixel: header, QOI_OP_RGB, end marker.
    const Bytes qoi = {'q', 'o',  'i', 'f', 0,   0, 0, 1, 0, 0, 0, 1, 3,
                       0,   0xFE, 255, 255, 255, 0, 0, 0, 0, 0, 0, 0, 1};
    Image image;
    ASSERT_TRUE(image.loadFromMemory(qoi, 0)) << image.error;
    EXPECT_EQ(image.type, PixelType::rgbU8);
    // The same image is used again, and one byte matches no format. Even though no loader gets to
    // run, the pixel from the first load must be gone and the width back at 0, so old pixels
    // cannot be mistaken for the new file's.
    EXPECT_FALSE(image.loadFromMemory(bytesOf("?"), 0));
    EXPECT_EQ(image.ownedBlock, nullptr);
    EXPECT_EQ(image.width, 0);
}

} // namespace
} // namespace ocrin
