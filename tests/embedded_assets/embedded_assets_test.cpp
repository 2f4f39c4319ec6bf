/*
 * Checks the data built into the program against the files it was made from, then makes sure it
 * can be used. The first two tests compare bytes; the others decode the pictures and lay out text
 * with the font. The sizes expected of the logo and the skybox are read from the files' own
 * headers by pngSize and jpegSize, so they do not depend on the decoder being tested. The paths
 * come from macros that the build has to define.
 */
#include "embedded_assets/embedded_assets.h"

#include "graphics/font.h"
#include "image/core/image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

namespace {

using Bytes = std::span<const std::uint8_t>;

// The committed file `name` in assets/.
std::string asset(const char* name) {
    return std::string(VELMORA_ASSET_DIR) + "/" + name;
}

// A file that cannot be opened gives an empty vector, not an error, which is why the byte
// comparisons first assert that the result is not empty.
std::vector<std::uint8_t> readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    // Stream buffer iterators take each byte as it is; formatted ones would skip whitespace.
    return {std::istreambuf_iterator<char>(file), {}};
}

int bigEndian16(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    // The caller has to make sure that both bytes exist. For example, 0x04 and 0xE4 give 1252.
    return bytes[at] << 8 | bytes[at + 1];
}

int bigEndian32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return bigEndian16(bytes, at) << 16 | bigEndian16(bytes, at + 2);
}

struct Size {
    int width = 0;
    int height = 0;
};

// The size that a PNG's header states.
Size pngSize(const std::vector<std::uint8_t>& png) {
    // The eight-byte signature and the header chunk's length and type fill the first 16 bytes;
    // width and height follow with four bytes each, so 24 are needed. A shorter file gives 0 by 0.
    if (png.size() < 24)
        return {};
    return {bigEndian32(png, 16), bigEndian32(png, 20)};
}

// The size in a JPEG's first start-of-frame segment, found by walking the segments.
Size jpegSize(const std::vector<std::uint8_t>& jpeg) {
    std::size_t at = 2; // past the start-of-image marker
    // Nine bytes reach to the end of the width in a frame segment: marker 2, length 2, precision
    // 1, height 2, width 2. If the walk runs out of bytes or does not land on a marker, the size
    // stays 0 by 0.
    while (at + 9 <= jpeg.size() && jpeg[at] == 0xFF) {
        const int marker = jpeg[at + 1];
        // 0xC4, 0xC8 and 0xCC lie in the same range but do not start a frame: they are Huffman
        // tables, a reserved code and arithmetic coding conditions.
        const bool startOfFrame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (startOfFrame)
            return {bigEndian16(jpeg, at + 7), bigEndian16(jpeg, at + 5)};
        // The stored length counts its own two bytes but not the marker's two: a segment at 2 with
        // length 16 is followed by one at 20.
        at += 2 + static_cast<std::size_t>(bigEndian16(jpeg, at + 2));
    }
    return {};
}

TEST(EmbeddedAssets, EachIsItsFileByteForByteAndAligned) {
    const struct {
        const char* name;
        Bytes embedded;
        std::string path;
    } cases[] = {
        {"diffuse", velmora::assets::diffuseMap(), asset("diffuse.sqz")},
        {"emissive", velmora::assets::emissiveMap(), asset("emissive.qoix")},
        {"material", velmora::assets::materialMap(), asset("material.qoix")},
        {"depth", velmora::assets::depthMap(), asset("depth.qoix")},
        {"skybox", velmora::assets::skybox(), asset("skybox.jpg")},
        {"logo", velmora::assets::logo(), asset("logo.png")},
        {"font", velmora::assets::font(), VELMORA_FONT_PATH},
        {"font licence", velmora::assets::fontLicence(), VELMORA_FONT_LICENCE_PATH},
    };
    for (const auto& c : cases) {
        const std::vector<std::uint8_t> file = readFile(c.path);
        ASSERT_FALSE(file.empty()) << c.path;
        // Has to stop the test on a difference, because std::mismatch below reads as many embedded
        // bytes as the file has.
        ASSERT_EQ(c.embedded.size(), file.size()) << c.name;
        const auto [fromFile, embedded] =
            std::mismatch(file.begin(), file.end(), c.embedded.begin());
        // Without a difference, fromFile is the end of the file, so the offset equals the size;
        // otherwise the failure prints where the first one is.
        EXPECT_EQ(fromFile - file.begin(), std::ssize(file)) << c.name << ": first differing byte";
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(c.embedded.data()) % 64, 0u) << c.name;
    }
}

TEST(EmbeddedAssets, TheConsoleScreensAreTheirFilesByNumber) {
    for (int n = 1; n <= 7; ++n) {
        const std::string number = std::to_string(n);
        // Pairs each embedded screen with its path up to the number, so that n = 3 is checked
        // against boot3.xp and menu3.xp.
        for (const auto& [embedded, path] :
             {std::pair{velmora::assets::consoleBootScreen(n), asset("console/boot")},
              std::pair{velmora::assets::consoleMenuScreen(n), asset("console/menu")}}) {
            const std::vector<std::uint8_t> file = readFile(path + number + ".xp");
            ASSERT_FALSE(file.empty()) << path << number;
            EXPECT_TRUE(std::ranges::equal(embedded, file)) << path << number;
        }
    }
    // The numbers just outside 1 to 7, and a negative one, have to give an empty span.
    for (const int outside : {0, 8, -1}) {
        EXPECT_TRUE(velmora::assets::consoleBootScreen(outside).empty()) << outside;
        EXPECT_TRUE(velmora::assets::consoleMenuScreen(outside).empty()) << outside;
    }
}

TEST(EmbeddedAssets, PicturesDecodeToTheSizeTheEditorDrawsThem) {
    constexpr Size mapSize{1252, 974}; // the editor's authored size
    const struct {
        const char* name;
        Bytes embedded;
        Size expected;
    } cases[] = {
        {"diffuse", velmora::assets::diffuseMap(), mapSize},
        {"emissive", velmora::assets::emissiveMap(), mapSize},
        {"material", velmora::assets::materialMap(), mapSize},
        {"depth", velmora::assets::depthMap(), mapSize},
        {"skybox", velmora::assets::skybox(), jpegSize(readFile(asset("skybox.jpg")))},
        {"logo", velmora::assets::logo(), pngSize(readFile(asset("logo.png")))},
    };
    for (const auto& c : cases) {
        // A width of 0 means that the header reader found no size, so there would be nothing to
        // compare with.
        ASSERT_GT(c.expected.width, 0) << c.name;
        ocrin::Image image;
        ASSERT_TRUE(image.loadFromMemory(c.embedded, 0)) << c.name << ": " << image.error;
        EXPECT_EQ(image.width, c.expected.width) << c.name;
        EXPECT_EQ(image.height, c.expected.height) << c.name;
    }
}

TEST(EmbeddedAssets, FontParsesAndLaysOutText) {
    // The constructor stops the program for bytes that are not a font.
    const varno::Font font(velmora::assets::font());
    EXPECT_GT(font.ascent(), 0);
    // The descent is counted downwards from the baseline as a negative number.
    EXPECT_LT(font.descent(), 0);
    const varno::box2i box = font.measureText("Velmora", 20.0f, 0.0f);
    // Loose lower limits for seven letters at size 20: they catch missing or empty glyphs without
    // fixing the font's exact measures.
    EXPECT_GT(box.width(), 40);
    EXPECT_GT(box.height(), 10);
}

} // namespace
